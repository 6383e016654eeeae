// What the five check wizards' windows share: the table of the wizards (captions, window
// descriptions, process type, the kind of date limit, the source voucher of their checks) and
// the one set of conditions by which a check qualifies for a wizard. The session list's
// filter, its count and totals, the purge of invalid rows, the session check form's test, the
// check pick list and the create window's count all take their conditions from here, so they
// agree with each other and with what the database makes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/runtime/date_time.h"

namespace cb::checks::wizard {

// The state a check must be in and the voucher that must hold its latest check row.
enum class Source {
    Issued,     // issued, open; an approved issue-checks voucher (kind "8", row 2)
    Received,   // received, neither cleared nor cancelled; a receive voucher ("5", rows 1, 7)
    Deposited,  // received and cleared, not cancelled; a deposit voucher ("6", row 5)
};

struct Kind {
    int number;         // 1..5
    int process_type;   // ProcessType of the session rows
    const char* radio;  // the entry window's radio caption
    const char* list;   // the session list's procedure
    const char* list_title;
    const char* list_module;
    const char* form;  // the session check form's procedure
    const char* form_module;
    const char* pick;  // the check pick list's procedure
    const char* pick_module;
    const char* create;  // the create window's procedure
    const char* create_title;
    const char* create_module;
    int date_kind;         // CA_DateLimitCheck's kind: 0 effective date, 1 date issued
    const char* doc_type;  // the document kind of the vouchers the wizard makes
    Source source;
};

// Wizard `number` (1..5).
const Kind& KindOf(int number);

// The conditions under which the check `chk` (an alias of CACHECKS, e.g. "CAC2" or "b")
// qualifies for the wizard on `date` in the current site and entity: the very conditions the
// database's fill and voucher procedures apply, so what a window shows or counts is what is
// made. Every value enters as a quoted literal.
std::string Qualifies(const Kind& kind, const std::string& chk, Date date);

// The session rows of the wizard in `session` (alias a, their check b) and of those the ones
// whose check qualifies on `date`: the count, the totals, the create check and the create
// window's count ask over these.
std::string SessionRows(const Kind& kind, std::int32_t session);
std::string QualifyingSessionRows(const Kind& kind, std::int32_t session, Date date);
// The delete of the session rows of the wizard whose check no longer qualifies on `date`.
std::string PurgeInvalid(const Kind& kind, std::int32_t session, Date date);
// Whether the session has rows whose check no longer qualifies on `date` (1) or not (0).
std::string HasInvalid(const Kind& kind, std::int32_t session, Date date);

// A date as the boxes show it: 15-08-2017.
std::string ShownDate(Date date);

// The session `session` is one an entry window reserved and has not yet released.
bool SessionReserved(std::int32_t session);

// A one-value query through the carrier; nullopt after the driver's message was shown.
std::optional<std::int64_t> AskInt(const std::string& sql);

// The database's wizard routines put into its registry (once per program).
void RegisterWizardRoutines();
// A new session drawn and held by its marker until ReleaseSession; nullopt after the driver's
// message was shown.
std::optional<std::int32_t> ReserveSession();
// The session's rows and its marker removed; a failure shows the driver's message.
void ReleaseSession(std::int32_t session);

// The wizard's windows by number (1..5).
void OpenSessionList(int number, std::int32_t session, Date date);
void OpenSessionForm(int number, std::int32_t session);
void OpenCheckPick(int number, std::int32_t session);
void OpenCreateWindow(int number, std::int32_t session, Date date);

}  // namespace cb::checks::wizard
