// Two workstations on one voucher: the cash receipt list driven as a user would, and another
// workstation on a connection of its own sending what its list sends. Whoever acts second
// changes nothing and is told why; the list's row then shows the voucher as stored. Runs on
// the engine under test (an SQLite file, or the test server).
#include <cctype>
#include <memory>
#include <optional>
#include <ostream>

#include "common/voucher_change_rules.h"
#include "platform/db/quote.h"
#include "platform/db/routines.h"
#include "platform/runtime/message.h"
#include "voucher_list_fixture.h"
#include "vouchers/mt_cash_in.h"

namespace cb::test {
namespace {

using cb::db::VoucherChange;
using cb::vouchers::RefusalText;
using cb::vouchers::VoucherAction;

// The other workstation's statements run inside Check callbacks of the scripted window, so a test
// fixes the moment of the rival change by where it puts the Check, with no threads or timing
// involved.
class VoucherRace : public VoucherListTest {
  protected:
    // The other workstation: its own connection, its own login.
    cb::db::Connection& Other() {
        // Opened on first use and kept for the rest of the test, so repeated actions of the other
        // workstation share one connection.
        if (!other_) other_ = db_.OpenSecond();
        return *other_;
    }
    // The other workstation's list sends `sql` (one of the state changes) and tells its user
    // what the database found; "" when the change was made.
    std::string OtherDoes(VoucherAction action, const std::string& sql) {
        cb::db::Rows rows;
        // The routine answers with one number in the first column of the first row, and
        // RefusalText turns that number into the text a user would read for this action.
        const cb::db::Status status = cb::db::RunOriginalSql(Other(), sql, &rows);
        EXPECT_TRUE(status.ok()) << sql << ": " << status.message;
        // Expectations are used because ASSERT cannot return from a function with a result. The
        // bracketed texts differ from "", so a broken call cannot pass as a change that was made.
        if (!status.ok() || rows.rows.empty()) return "<failed>";
        const auto* found = std::get_if<std::int64_t>(&rows.rows.front().front());
        if (found == nullptr) return "<no result>";
        return RefusalText(action, static_cast<VoucherChange>(*found));
    }
    // Gives step 1 as CLERK, the login the list itself works under, so approve against approve is
    // one step given twice and not two different steps.
    std::string OtherApproves(int sys) {
        return OtherDoes(VoucherAction::Approve, "Select DBA.CA_ApproveStep('JKT'," +
                                                     std::to_string(sys) + ",1,'CLERK'," +
                                                     cb::db::SqlDate(cb::Date::Today()) + ")");
    }
    // Voids as BOSS, which lets ChangeLoginID tell afterwards which side's void was stored.
    std::string OtherVoids(int sys) {
        return OtherDoes(VoucherAction::Void,
                         "Select DBA.CA_VoidVoucher('JKT'," + std::to_string(sys) + ",'BOSS')");
    }
    // For statements whose outcome is not read as a refusal. A failed ASSERT leaves only this
    // helper: the failure is recorded, but the calling script goes on.
    void OtherRuns(const std::string& sql) {
        const cb::db::Status status = cb::db::RunOriginalSql(Other(), sql, nullptr);
        ASSERT_TRUE(status.ok()) << sql << ": " << status.message;
    }

    std::unique_ptr<cb::db::Connection> other_;
};

// --- Approve and void, from both sides, in every order ------------------------------------

enum class When {
    ListFirst,       // the list acts, then the other workstation
    OtherFirst,      // the other acts while the list shows the row as it was
    DuringQuestion,  // the other acts while the list's void question is open
};

// One side wins in each case: either list_messages is empty and other_message holds a refusal, or
// the list is refused and other_message is "". Likewise exactly one of void_ and approved is "1",
// as the second action must not add to the first.
struct RaceCase {
    const char* what;
    VoucherAction list;   // Approve or Void
    VoucherAction other;  // Approve or Void
    When when;
    std::vector<std::string> list_messages;  // after the void question, if one was asked
    std::string other_message;               // "" when the other's change was made
    const char* void_;                       // stored afterwards
    const char* approved;
};

// These texts are compared word for word with the list's message boxes and with RefusalText, so a
// change of wording has to be made here too. They must stay above kRaceCases, which copies them
// during initialisation in order of definition.
const std::string kVoidedNotApproved = "The voucher was voided meanwhile; it is not approved.";
const std::string kApprovedNotVoided =
    "The voucher was approved or posted meanwhile; it is not voided.";
const std::string kVoidedElsewhere =
    "The voucher was voided meanwhile at another workstation; nothing was changed.";
const std::string kApprovedElsewhere =
    "This approval was given meanwhile at another workstation; nothing was changed.";

// DuringQuestion appears only where the list voids, because approving puts no question that could
// be left open.
const RaceCase kRaceCases[] = {
    // Approve against void.
    {"list approves then other voids",
     VoucherAction::Approve,
     VoucherAction::Void,
     When::ListFirst,
     {},
     kApprovedNotVoided,
     "0",
     "1"},
    {"other voids then list approves",
     VoucherAction::Approve,
     VoucherAction::Void,
     When::OtherFirst,
     {kVoidedNotApproved},
     "",
     "1",
     "0"},
    {"list voids then other approves",
     VoucherAction::Void,
     VoucherAction::Approve,
     When::ListFirst,
     {},
     kVoidedNotApproved,
     "1",
     "0"},
    {"other approves then list voids",
     VoucherAction::Void,
     VoucherAction::Approve,
     When::OtherFirst,
     {kApprovedNotVoided},
     "",
     "0",
     "1"},
    {"other approves while the list asks to void",
     VoucherAction::Void,
     VoucherAction::Approve,
     When::DuringQuestion,
     {kApprovedNotVoided},
     "",
     "0",
     "1"},
    // Void against void.
    {"list voids then other voids",
     VoucherAction::Void,
     VoucherAction::Void,
     When::ListFirst,
     {},
     kVoidedElsewhere,
     "1",
     "0"},
    {"other voids then list voids",
     VoucherAction::Void,
     VoucherAction::Void,
     When::OtherFirst,
     {kVoidedElsewhere},
     "",
     "1",
     "0"},
    {"other voids while the list asks to void",
     VoucherAction::Void,
     VoucherAction::Void,
     When::DuringQuestion,
     {kVoidedElsewhere},
     "",
     "1",
     "0"},
    // Approve against approve: the same login's step at two workstations.
    {"list approves then other approves",
     VoucherAction::Approve,
     VoucherAction::Approve,
     When::ListFirst,
     {},
     kApprovedElsewhere,
     "0",
     "1"},
    {"other approves then list approves",
     VoucherAction::Approve,
     VoucherAction::Approve,
     When::OtherFirst,
     {kApprovedElsewhere},
     "",
     "0",
     "1"},
};

// GoogleTest finds this by argument-dependent lookup and names the case in a failure by its
// sentence instead of dumping its bytes.
void PrintTo(const RaceCase& c, std::ostream* os) {
    *os << c.what;
}

class VoucherRaceTable : public VoucherRace, public ::testing::WithParamInterface<RaceCase> {};

// The whole script is laid down first and plays when h_.Run opens the window. The lambdas hold
// references to the locals here, which therefore have to live until Run returns.
TEST_P(VoucherRaceTable, TheSecondChangesNothingAndIsToldWhy) {
    const RaceCase& c = GetParam();
    // Stays empty until the other side has acted, which keeps "never ran" apart from "", the
    // answer for a change that was made.
    std::optional<std::string> other_message;
    auto other_acts = [&](const WindowView&) {
        other_message = c.other == VoucherAction::Approve ? OtherApproves(1) : OtherVoids(1);
    };
    // A void question is expected only if the voucher is still unchanged when the button is
    // pressed. After OtherFirst the refusal comes at once: "other voids then list voids" shows
    // kVoidedElsewhere and no question.
    const bool asks = c.list == VoucherAction::Void && c.when != When::OtherFirst;
    auto list = h_.On("MT_CashIn");
    list.ChooseRow("?LIST", 1).Check([](const WindowView& w) {
        // Voucher 1 is new: both actions are offered.
        EXPECT_TRUE(w.Enabled("?APPROVE"));
        EXPECT_TRUE(w.Enabled("?VOID"));
    });
    // Of the three conditions on c.when exactly one holds, so the other side acts once. Its place
    // among the list's steps is what makes the order of the race.
    if (c.when == When::OtherFirst) list.Check(other_acts);
    list.Press(c.list == VoucherAction::Approve ? "?APPROVE" : "?VOID");
    // Between the press and the Yes the question is still open, so the list has to look at the
    // stored voucher again after the answer.
    if (c.when == When::DuringQuestion) list.Check(other_acts);
    if (asks) list.Answer(cb::kButtonYes);
    // Each expected refusal is a message box that needs its own OK before the script can go on.
    for (std::size_t i = 0; i < c.list_messages.size(); ++i) list.Answer(cb::kButtonOk);
    if (c.when == When::ListFirst) list.Check(other_acts);
    // The list's row shows what is stored (for the list acting first, as it stood after its
    // own change, which the other's refusal left alone).
    list.Check([&](const WindowView& w) {
            // Cell 0 carries icon 2 for a void voucher and cell 3 carries icon 3 for an approved
            // one. For "list approves then other voids" the row must show 0 and 3.
            const auto& cells = w.Control("?LIST").rows.at(0).cells;
            EXPECT_EQ(cells.at(0).icon, std::string(c.void_) == "1" ? 2 : 0);
            EXPECT_EQ(cells.at(3).icon, std::string(c.approved) == "1" ? 3 : 0);
            // Whichever side won, the voucher is now void or approved, and neither state leaves
            // approving or voiding on offer.
            EXPECT_TRUE(w.Disabled("?APPROVE"));
            EXPECT_TRUE(w.Disabled("?VOID"));
            // Posting is offered for the approved outcome only, so this also tells the two end
            // states apart.
            EXPECT_EQ(w.Enabled("?POSTED"), std::string(c.approved) == "1");
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_CashIn));
    std::vector<std::string> shown = h_.MessageTexts();
    // The question is the first message when there is one. It is checked and removed so that the
    // remainder can be compared with list_messages as a whole.
    if (asks) {
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(
            shown.front(),
            "Are you sure you want to void this record ?|Voided records can not be restored.");
        shown.erase(shown.begin());
    }
    EXPECT_EQ(shown, c.list_messages);
    // Must come before the dereference below; it fails if the script never reached the other
    // side's step.
    ASSERT_TRUE(other_message.has_value());
    EXPECT_EQ(*other_message, c.other_message);
    EXPECT_EQ(Header(1, "Void_"), c.void_);
    EXPECT_EQ(Header(1, "Approved"), c.approved);
    // Approval is held in the header and in the step's own row. Both are read, so a change that
    // reached only one of them shows up.
    EXPECT_EQ(One("SELECT Approved FROM CATRHDRAPPROVAL WHERE SiteID = 'JKT' AND CATRSys = 1"),
              c.approved);
    // Whoever voided stamped the voucher.
    if (std::string(c.void_) == "1") {
        // The list voided only if that was its action and it met no refusal. "list voids then
        // other voids" therefore expects CLERK, while "other voids while the list asks to void"
        // expects BOSS.
        const bool list_voided = c.list == VoucherAction::Void && c.list_messages.empty();
        EXPECT_EQ(Header(1, "ChangeLoginID"), list_voided ? "CLERK" : "BOSS");
    }
}

INSTANTIATE_TEST_SUITE_P(WhoActsFirst, VoucherRaceTable, ::testing::ValuesIn(kRaceCases),
                         [](const ::testing::TestParamInfo<RaceCase>& info) {
                             // GoogleTest allows no spaces in a case name, so only letters and
                             // digits are kept: "list voids then other voids" becomes
                             // "listvoidsthenothervoids". Two cases must not shrink to the same
                             // name. The cast matters because isalnum is undefined for negative
                             // values.
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p) {
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             }
                             return name;
                         });

// --- Other actions on a row older than the voucher ----------------------------------------

TEST_F(VoucherRace, PostOfARowPostedMeanwhileSaysSoAndShowsUnpost) {
    Exec("INSERT INTO GLBATCH (BatchID, Description) VALUES ('B1', 'Daily batch')");
    Exec("INSERT INTO GLBATCHUSERS (BatchID, LoginID) VALUES ('B1', 'CLERK')");
    // The Check after ChooseRow proves the row still offers "&Post" before the other workstation
    // posts voucher 3, so the press really works from an outdated row.
    h_.On("MT_CashIn")
        .ChooseRow("?LIST", 3)
        .Check([](const WindowView& w) { EXPECT_EQ(w.Text("?POSTED"), "&Post"); })
        .Check([this](const WindowView&) {
            OtherRuns("NoResultCall DBA.CA_ManualPost('JKT',3,'BOSS','B1')");
        })
        .Press("?POSTED")
        .Answer(cb::kButtonOk)
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Text("?POSTED"), "&Unpost");
            // ChooseRow counts rows from 1 and rows.at from 0, so this is the same third row.
            EXPECT_EQ(w.Control("?LIST").rows.at(2).cells.at(1).icon, 3);
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_CashIn));
    // No batch window: the voucher was not offered for posting again.
    EXPECT_EQ(h_.MessageTexts(),
              std::vector<std::string>{
                  "The voucher was posted meanwhile at another workstation; nothing was changed."});
    // A second posting would leave another ledger header for the voucher.
    EXPECT_EQ(One("SELECT count(*) FROM GLTRHDR WHERE SiteID = 'JKT' AND CATRSys = 3"), "1");
    // The refused action must not stamp its own login over that of the workstation that posted.
    EXPECT_EQ(Header(3, "LastLoginID"), "BOSS");
}

// Here the voucher is still unposted when the button is pressed, so a check at that moment finds
// nothing wrong. The rival posting comes after the batch is picked and before OK, and only a check
// made with the posting itself can catch it.
TEST_F(VoucherRace, PostedWhileTheBatchIsChosenIsNotPostedTwice) {
    Exec("INSERT INTO GLBATCH (BatchID, Description) VALUES ('B1', 'Daily batch')");
    Exec("INSERT INTO GLBATCHUSERS (BatchID, LoginID) VALUES ('B1', 'CLERK')");
    auto list = h_.On("MT_CashIn");
    list.ChooseRow("?LIST", 3).Press("?POSTED");
    // Steps for the second window are scripted separately; the list's own script resumes once that
    // window has closed.
    h_.On("MT_Posting")
        .ChooseRow("?BATCHIDSTR", 1)
        .Check([this](const WindowView&) {
            OtherRuns("NoResultCall DBA.CA_ManualPost('JKT',3,'BOSS','B1')");
        })
        .Press("?OK")
        .Answer(cb::kButtonOk);
    list.Check([](const WindowView& w) { EXPECT_EQ(w.Text("?POSTED"), "&Unpost"); }).Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_CashIn));
    EXPECT_EQ(h_.MessageTexts(),
              std::vector<std::string>{
                  "The voucher was posted meanwhile at another workstation; nothing was changed."});
    EXPECT_EQ(One("SELECT count(*) FROM GLTRHDR WHERE SiteID = 'JKT' AND CATRSys = 3"), "1");
    EXPECT_EQ(Header(3, "LastLoginID"), "BOSS");
}

// The same button is first expected to be enabled, then pressed, and optionally expected to be
// disabled once the row has been refreshed.
struct StaleCase {
    const char* what;
    int sys;            // also its row in the list
    const char* other;  // what the other workstation did after the list showed the row
    const char* button;
    const char* message;
    const char* column;  // what the voucher holds afterwards ("TrNo" "<none>": it is gone)
    const char* stored;
    // False means no check is made, not that the button must be enabled. After the unpost case,
    // for example, the button stays in use as "&Post".
    bool button_disabled_after;  // the refreshed row no longer offers the action
};

const StaleCase kStaleCases[] = {
    {"post of a voucher unapproved meanwhile", 3,
     "UPDATE CATRHDRAPPROVAL SET Approved = 0 WHERE SiteID = 'JKT' AND CATRSys = 3", "?POSTED",
     "The voucher was unapproved meanwhile; it is not posted.", "Posted", "0", true},
    {"unpost of a voucher unposted meanwhile", 4,
     "NoResultCall DBA.CA_ManualUnpost('JKT',4,'BOSS')", "?POSTED",
     "The voucher was unposted meanwhile at another workstation; nothing was changed.", "Posted",
     "0", false},
    {"approve of a voucher posted meanwhile", 2,
     "UPDATE CATRHDR SET Posted = 1 WHERE SiteID = 'JKT' AND CATRSys = 2", "?APPROVE",
     "The voucher was posted meanwhile; it is not approved.", "Approved", "0", true},
    {"void of a voucher deleted meanwhile", 1,
     "DELETE FROM CATRHDR WHERE SiteID = 'JKT' AND CATRSys = 1", "?VOID",
     "The voucher was deleted meanwhile; it is not voided.", "TrNo", "<none>", false},
    {"approve of a voucher deleted meanwhile", 1,
     "DELETE FROM CATRHDR WHERE SiteID = 'JKT' AND CATRSys = 1", "?APPROVE",
     "The voucher was deleted meanwhile; it is not approved.", "TrNo", "<none>", false},
};

void PrintTo(const StaleCase& c, std::ostream* os) {
    *os << c.what;
}

class VoucherStaleRow : public VoucherRace, public ::testing::WithParamInterface<StaleCase> {};

// The change by the other workstation falls between the check that the button is enabled and the
// press, so each case starts from a row that still offers the action.
TEST_P(VoucherStaleRow, TheActionSaysWhyItDidNothingAndTheRowIsShownAsStored) {
    const StaleCase& c = GetParam();
    h_.On("MT_CashIn")
        .ChooseRow("?LIST", c.sys)
        .Check([&](const WindowView& w) { EXPECT_TRUE(w.Enabled(c.button)); })
        .Check([&](const WindowView&) { OtherRuns(c.other); })
        .Press(c.button)
        .Answer(cb::kButtonOk)
        .Check([&](const WindowView& w) {
            if (c.button_disabled_after) {
                EXPECT_TRUE(w.Disabled(c.button));
            }
            // Both cases on the posting button end with Posted "0", so its caption must read
            // "&Post", also for voucher 4, which was posted when the list showed it.
            if (std::string(c.button) == "?POSTED" && std::string(c.column) == "Posted") {
                EXPECT_EQ(w.Text("?POSTED"), "&Post");
            }
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_CashIn));
    // Exactly one message is allowed, so voiding a deleted voucher must be refused without the
    // void question coming first.
    EXPECT_EQ(h_.MessageTexts(), std::vector<std::string>{c.message});
    EXPECT_EQ(Header(c.sys, c.column), c.stored);
}

INSTANTIATE_TEST_SUITE_P(Cases, VoucherStaleRow, ::testing::ValuesIn(kStaleCases),
                         [](const ::testing::TestParamInfo<StaleCase>& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p) {
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             }
                             return name;
                         });

// The void arrives after the new remark has been typed and before OK, so the remark window has to
// judge the voucher as stored when it saves, not as it was when the window opened.
TEST_F(VoucherRace, RemarkOfAVoucherVoidedMeanwhileIsKept) {
    // Read before the window runs, so the comparisons below do not depend on the fixture's
    // wording.
    const std::string before = Header(1, "HdrRemarks");
    auto list = h_.On("MT_CashIn");
    list.ChooseRow("?LIST", 1).Press("?REMARKS");
    // The void is expected to return "": had it been refused, the voucher would still be open to
    // change and the test would prove nothing.
    h_.On("MT_ChangeRemark")
        .Set("?REMARK", "Changed at the first workstation")
        .Check([this](const WindowView&) { EXPECT_EQ(OtherVoids(1), ""); })
        .Press("?OKBUTTON")
        .Answer(cb::kButtonOk);
    list.Check([&](const WindowView& w) {
            // The list must show the old remark together with the void icon, which proves the row
            // was read again although the edit was refused.
            EXPECT_EQ(w.Rows("?LIST").at(0).at(12), before);
            EXPECT_EQ(w.Control("?LIST").rows.at(0).cells.at(0).icon, 2);
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_CashIn));
    EXPECT_EQ(h_.MessageTexts(), std::vector<std::string>{
                                     "The remark of a posted or void voucher cannot be changed."});
    EXPECT_EQ(h_.Messages().at(0).request.title, "Change Remark in Header");
    // The stored remark is checked as well as the displayed one, since a refusal message alone
    // would not show that nothing was written.
    EXPECT_EQ(Header(1, "HdrRemarks"), before);
}

}  // namespace
}  // namespace cb::test
