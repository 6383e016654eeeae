// The database's side of the check wizards: the session of a run in the work table
// CACHECKSTOPROCESS, the fills that put the checks a wizard can process into a session, the
// two functions the wizards' lists and forms ask inside their SQL, and the procedures that make
// the vouchers of a session. docs/checks.md ("The check wizards' routines") gives the calls.
//
//   CA_WizNewSession() -> a session number from 1 to 900,000,000 that no row of the work table
//     bears, reserved by the session's marker row (ProcessType 0, ChkNo empty) in the same
//     transaction: two draws never share a number, and no list, count or total sees the marker.
//   CACreateProcessChecks1..5(session, date, site, entity): a row per check that wizard 1..5
//     can process on `date` in the site and entity and that the session does not hold yet.
//   CADeleteProcessChecks(session): the session's rows and its marker removed.
//   CA_DateLimitCheck(check, kind) -> kind 0 the check's Date_Effective, kind 1 its
//     Date_Issued; NULL for another kind or no such check.
//   CA_IsLastTransCheck(check, site, voucher) -> 1 when the voucher holds a row of the check,
//     is not void, and no other voucher that is not void holds a later one (by date, then by
//     voucher number within the day); else 0.
//   CA_WizClearIssue, CA_WizDeposite, CA_WizRejected(session, date, type, rate, rate period,
//     entity, period, site, login, currency 1), CA_WizDepositeOtherBank(the same, bank account)
//     and CA_WizCancelIssue, CA_WizCancelReceive(the same ten, list, account): one voucher per
//     session check of the wizard's process type that still qualifies; the answer is the number
//     of vouchers made. A refusal (rate period 0, no list, no number, a refused write) makes none.
//
// Rule (a trigger on both engines): a check row is written only into a session that a draw
// reserved, so no window works on a number it made up.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/connection.h"

namespace cb::db {

// What each of the five wizards (1 clear issued, 2 deposit, 3 cancel issued, 4 cancel
// received, 5 receive rejected) takes and makes.
struct WizardKind {
    int wizard = 0;
    int process_type = 0;           // the session rows' ProcessType
    const char* state = "";         // the check's state, over the alias CHECK
    const char* source_doc = "";    // the document kind of the voucher the check comes from
    const char* source_trans = "";  // the TransIDs of its row there ("2", "1, 7")
    int limit_kind = 0;             // CA_DateLimitCheck's kind
    const char* voucher_doc = "";   // the document kind of the vouchers made
    int voucher_trans = 0;          // the TransID of their check rows
    const char* procedure = "";
};

// The wizard's row (1..5); nullptr for another number.
const WizardKind* WizardOf(int wizard);

// The condition under which the check `check` (an alias of CACHECKS) qualifies for the wizard:
// its state, the site and entity, its date limit on or before the date, and a row of the
// starting kind on an approved voucher that is not void, dated on or before the date, which is
// still the check's last transaction. `date`, `site` and `entity` are SQL values (literals
// from quote.h, or parameters). The fills, the voucher procedures and the wizards' lists and
// forms all use it, so what a list shows is what is made.
std::string WizardCheckQualifies(int wizard, std::string_view check, const std::string& date,
                                 const std::string& site, const std::string& entity);

// The check's last transaction as SQL: 1 or 0 for the check, site and voucher expressions.
std::string IsLastTransSql(const std::string& check, const std::string& site,
                           const std::string& voucher);

// The draw's numbers come from `source` (a test's fixed sequence); an empty function restores
// the random draw. Safe from any thread.
void SetWizardSessionSource(std::function<std::int64_t()> source);

// Registers the routines (once; later calls do nothing), with the voucher routines they call.
void RegisterWizardRoutines();

// The rule's statements for the engine (run by schema creation).
std::vector<std::string> WizardSchemaStatements(Engine engine);

// The indexes the qualifying condition and the pick lists are read by (run by schema creation;
// "if not exists", so an existing database gets them on its next start and keeps them after).
std::vector<std::string> WizardIndexStatements(Engine engine);

}  // namespace cb::db
