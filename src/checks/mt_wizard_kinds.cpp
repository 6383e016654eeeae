// The wizards' table and the one set of conditions a check qualifies by. The texts are SQL
// in the original dialect (the carrier and the list kit translate them); every value that a
// user or a global gives enters only through the quoting helpers.
#include "checks/mt_wizard_kinds.h"

#include <stdexcept>

#include "checks/mt_wizard.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/db/quote.h"
#include "platform/db/wizard_routines.h"
#include "platform/runtime/picture.h"
#include "platform/runtime/text.h"
#include "platform/runtime/value.h"

namespace cb::checks {

// Supplies the wizard windows with their per-thread values, their table of kinds, their SQL texts
// and their dispatch by number. KindOf gives the table entry, and the text builders combine its
// process type with the conditions from Qualifies. AskInt runs the one-value queries, on which
// reserving a session and testing a reservation rest. A session is reserved first, its windows are
// opened with its number, and ReleaseSession ends it. The Open functions turn a wizard number into
// a call of the matching window procedure.
std::string& WizardDocType() {
    thread_local std::string doc_type;
    return doc_type;
}

// Returns a reference, so callers both read and set the value through it. It keeps its content
// between calls, but a value set on one thread is not seen on another.
std::string& WizardEntityID() {
    thread_local std::string entity;
    return entity;
}

// Starts at 0 on each thread and then keeps the last bank assigned through the reference.
std::int32_t& WizardListBank() {
    thread_local std::int32_t bank = 0;
    return bank;
}

}  // namespace cb::checks

namespace cb::checks::wizard {

namespace {

// The order matters: KindOf finds an entry by position, so wizard n must stand at index n-1. The
// second value is the process type, which differs from the wizard number in each entry (wizard 1
// has 6, wizard 5 has 7), so the two must not be swapped in queries. The values are matched to
// Kind's members by position alone.
constexpr Kind kKinds[] = {
    {1, 6, "Process/Clear Issued Checks", "MT_Wizard1", "Clear Issued Checks Wizard",
     "telbu$telbu095", "MT_Wizard1_Form", "telbu$MT_Wizard1_Form", "MT_Wizard1_ListCheck",
     "telbu$telbu126", "MT_Wizard1_Create", "Create Clear Issued Checks", "telbu$telbu059", 0, "7",
     Source::Issued},
    {2, 5, "Deposit Received Checks", "MT_Wizard2", "Deposit Received Checks Wizard",
     "telbu$telbu096", "MT_Wizard2_Form", "telbu$MT_Wizard2_Form", "MT_Wizard2_ListCheck",
     "telbu$telbu128", "MT_Wizard2_Create", "Create Deposit Received Checks", "telbu$telbu102", 0,
     "6", Source::Received},
    {3, 4, "Cancel  Issue Checks", "MT_Wizard3", "Cancel Issued Checks Wizard", "telbu$telbu098",
     "MT_Wizard3_Form", "telbu$MT_Wizard3_Form", "MT_Wizard3_ListCheck", "telbu$telbu130",
     "MT_Wizard3_Create", "Create Cancel Issued Checks", "telbu$telbu100", 1, "7", Source::Issued},
    {4, 3, "Cancel Received Checks", "MT_Wizard4", "Cancel Received Checks Wizard",
     "telbu$telbu097", "MT_Wizard4_Form", "telbu$MT_Wizard4_Form", "MT_Wizard4_ListCheck",
     "telbu$telbu132", "MT_Wizard4_Create", "Create Cancel Received Checks", "telbu$telbu101", 1,
     "6", Source::Received},
    {5, 7, "Receive Rejected Checks", "MT_Wizard5", "Receive Rejected Checks Wizard",
     "telbu$telbu099", "MT_Wizard5_Form", "telbu$MT_Wizard5_Form", "MT_Wizard5_ListCheck",
     "telbu$telbu040", "MT_Wizard5_Create", "Create Receive Rejected Checks", "telbu$telbu152", 0,
     "5", Source::Deposited},
};

}  // namespace

const Kind& KindOf(int number) {
    // Guards the index below: 3 gives kKinds[2], while 0 or 6 throws instead of reading outside
    // the table.
    if (number < 1 || number > 5) throw std::out_of_range("no such wizard");
    return kKinds[number - 1];
}

// Site and entity are read from the globals when the text is built, so a text kept across a change
// of site still asks for the old one. The alias must be the one the surrounding query gives to
// CAChecks.
std::string Qualifies(const Kind& kind, const std::string& chk, Date date) {
    return db::WizardCheckQualifies(kind.number, chk, db::SqlDate(date),
                                    db::SqlText(Clip(GLO.CURRENTSITEID.str())),
                                    db::SqlText(Clip(GLO.CURRENTENTITYID.str())));
}

// Starts after the word from and ends inside the where clause, so a caller puts its select list in
// front and can append further conditions with and. The inner join drops session rows whose check
// does not exist.
std::string SessionRows(const Kind& kind, std::int32_t session) {
    return "DBA.CAChecksToProcess a join DBA.CAChecks b on a.ChkNo=b.ChkNo where a.ProcessType=" +
           db::SqlInt(kind.process_type) + " and a.SessionID=" + db::SqlInt(session);
}

std::string QualifyingSessionRows(const Kind& kind, std::int32_t session, Date date) {
    return SessionRows(kind, session) + " and " + Qualifies(kind, "b", date);
}

// Using not exists also removes rows whose check is gone altogether, which a join to CAChecks
// would miss. The reservation marker survives because it has ProcessType 0, which no wizard uses;
// without the type condition the purge would end the reservation.
std::string PurgeInvalid(const Kind& kind, std::int32_t session, Date date) {
    return "delete DBA.CAChecksToProcess where ProcessType=" + db::SqlInt(kind.process_type) +
           " and SessionID=" + db::SqlInt(session) +
           " and not exists(select 1 from DBA.CAChecks b where b.ChkNo=CAChecksToProcess.ChkNo "
           "and " +
           Qualifies(kind, "b", date) + ")";
}

// Tests the same conditions as PurgeInvalid, so 1 means that the purge would delete something. The
// if expression yields a single value, as AskInt expects.
std::string HasInvalid(const Kind& kind, std::int32_t session, Date date) {
    return "select if exists (select 1 from DBA.CAChecksToProcess a where a.ProcessType=" +
           db::SqlInt(kind.process_type) + " and a.SessionID=" + db::SqlInt(session) +
           " and not exists(select 1 from DBA.CAChecks b where b.ChkNo=a.ChkNo and " +
           Qualifies(kind, "b", date) + ")) then 1 else 0 endif";
}

std::string ShownDate(Date date) {
    return FormatPicture(Value(date), "@d6-");
}

std::optional<std::int64_t> AskInt(const std::string& sql) {
    // The view delivers its result into the shared DUM record, so the value is copied out before
    // another query can replace it.
    bruma::SqlCarrierView view(bruma::kSlotInt, 0, bruma::SqlReaction::StopBox);
    if (view.Run(sql, bruma::SqlReaction::StopBox) != 0) return std::nullopt;
    // Keeps an empty result apart from a failure: no row without an error gives 0, while a driver
    // error gives nullopt.
    if (view.Next() != 0) return view.ErrorCode() != 0 ? std::nullopt : std::optional(0);
    return DUM.IntSlot;
}

void RegisterWizardRoutines() {
    // The db qualifier is needed: without it this function would call itself.
    db::RegisterWizardRoutines();
}

std::optional<std::int32_t> ReserveSession() {
    const std::optional<std::int64_t> session = AskInt("select DBA.CA_WizNewSession()");
    // Zero and negative numbers are refused too, which covers the 0 that AskInt gives when no row
    // comes back.
    if (!session || *session <= 0) return std::nullopt;
    return static_cast<std::int32_t>(*session);
}

// Returns nothing, so a caller cannot tell from it whether the rows were removed.
void ReleaseSession(std::int32_t session) {
    bruma::CarrierStatement("NoResultCall DBA.CADeleteProcessChecks(" + db::SqlInt(session) + ")",
                            bruma::SqlReaction::FileError);
}

bool SessionReserved(std::int32_t session) {
    const std::optional<std::int64_t> held =
        AskInt("select count(*) from DBA.CAChecksToProcess where SessionID=" + db::SqlInt(session) +
               " and ProcessType=0 and ChkNo=''");
    // A failed query counts as not reserved, so the session check form then disables its OK
    // button.
    return held && *held == 1;
}

void OpenSessionList(int number, std::int32_t session, Date date) {
    void (*const lists[])(std::int32_t, Date) = {MT_Wizard1, MT_Wizard2, MT_Wizard3, MT_Wizard4,
                                                 MT_Wizard5};
    // Going through KindOf checks the range before the array is indexed: 5 selects the last entry
    // and 6 throws. The array must stay in wizard order.
    lists[KindOf(number).number - 1](session, date);
}

void OpenSessionForm(int number, std::int32_t session) {
    void (*const forms[])(std::int32_t) = {MT_Wizard1_Form, MT_Wizard2_Form, MT_Wizard3_Form,
                                           MT_Wizard4_Form, MT_Wizard5_Form};
    forms[KindOf(number).number - 1](session);
}

// Called by the session check form's lookup. It takes no date, because the pick list reads
// GLO.DATE itself.
void OpenCheckPick(int number, std::int32_t session) {
    void (*const picks[])(std::int32_t) = {MT_Wizard1_ListCheck, MT_Wizard2_ListCheck,
                                           MT_Wizard3_ListCheck, MT_Wizard4_ListCheck,
                                           MT_Wizard5_ListCheck};
    picks[KindOf(number).number - 1](session);
}

// Takes the date as an argument, as OpenSessionList does, unlike the form and the pick list.
void OpenCreateWindow(int number, std::int32_t session, Date date) {
    void (*const creates[])(std::int32_t, Date) = {MT_Wizard1_Create, MT_Wizard2_Create,
                                                   MT_Wizard3_Create, MT_Wizard4_Create,
                                                   MT_Wizard5_Create};
    creates[KindOf(number).number - 1](session, date);
}

}  // namespace cb::checks::wizard
