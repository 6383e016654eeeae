// The cash and bank disbursement forms driven from their lists as a user would, on the demo
// data: a disbursement entered with a supplier line and a free line, approved, posted and
// unposted, another voided; the date by the TrDate right and the enforced server date; the
// advance flag that follows the lines and the employee it needs; the approval's disbursement
// tests from the form and from both lists; the buttons of both lists by voucher state; the
// settled-advance and reconciled unapprove refusals. The lines are entered in a stand-in of
// the disbursement line form that follows its contract (request in GlobalRequest, the header
// in CATRHDR, the answer in GlobalResponse) and writes the line a user would have entered.
#include <cstdio>
#include <functional>

#include "common/header_forms.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/settings.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/db/suite_routines.h"
#include "platform/report/report_test_support.h"
#include "platform/runtime/message.h"
#include "voucher_list_fixture.h"
#include "vouchers/mt_bank_out.h"
#include "vouchers/mt_bank_out_form.h"
#include "vouchers/mt_cash_out.h"
#include "vouchers/mt_cash_out_form.h"

namespace cb::test {
namespace {

using cb::bruma::RequestCancelled;
using cb::bruma::RequestCompleted;

constexpr std::uint32_t kAllListRights = 0x1FFFF;
constexpr std::uint32_t kAllFormRights = 0x7FF;
constexpr std::uint32_t kTrDateRight = 0x200;
constexpr std::size_t kCashNoColumn = 7;
constexpr std::size_t kBankNoColumn = 8;

// The lines the stand-in line form writes, in the order of its calls.
struct LineDef {
    const char* list;
    int coaid;
    int amount;
    const char* supplier;
    const char* remarks;
};
const LineDef kSupplierLine{"AP", 1301, 400000, "S001", "Paper delivery paid"};
const LineDef kFreeLine{"BANKCHG", 1503, 125000, "", "Stamps"};
const LineDef kAdvanceLine{"ADV-EMP", 1131, 900000, "", "Travel advance"};

class DisbursementForms : public VoucherListTest {
  public:
    explicit DisbursementForms(const char* list_rights = "CashDisbursement")
        : VoucherListTest(list_rights, false) {}
    void SetUp() override {
        VoucherListTest::SetUp();
        LogIn(kAllListRights);
        for (const char* form : {"fCashDisbursement", "fBankDisbursement"})
            ASSERT_TRUE(cb::access::SetRights(db_.db(), form, "CLERK", kAllFormRights).ok());
        ASSERT_TRUE(
            cb::access::SetRights(db_.db(), "BankDisbursement", "CLERK", kAllListRights).ok());
        ASSERT_EQ(cb::access::Login("CLERK", "clerk-pw"), cb::access::LoginResult::Accepted);
        cb::RegisterCashDisbursementForm();
        cb::RegisterBankDisbursementForm();
        cb::db::RegisterSuiteRoutines([] { return GLO.CURRENTLOGIN.str(); });
        const cb::Date today = cb::Date::Today();
        GLO.CURRENTSITEID = "JKT";
        GLO.CURRENTENTITYID = "E01";
        GLO.CCY1 = "IDR";
        GLO.CCY2 = "USD";
        GLO.CACURRENTXRPERIOD = (today.Year() % 100) * 100 + today.Month();
        GLO.CAIMMEDIATEAPPROVE = 0;
        // CLERK alone approves the disbursement types here.
        Exec("UPDATE CATRTYPE SET AppSetID = 'AS1' WHERE TrType IN ('CD', 'BD')");
        // The supplier's invoices are allocated in the allocation windows, not here: the
        // supplier line's list asks for no allocation.
        Exec("UPDATE CACONTRAACCLIST SET PmtAlloc_ = 0 WHERE ListID = 'AP'");
        Exec(
            "INSERT INTO CACONTRAACCLIST (ListID, COAID, Description) VALUES ('ADV-EMP', 1131, "
            "'Employee advances')");
        Exec(
            "INSERT INTO CACONTRAACCLIST (ListID, COAID, Description) VALUES ('TRF-CASH', 1101, "
            "'Transfer to the petty cash')");
        lines_ = {kSupplierLine, kFreeLine};
        cb::RegisterLineForm("MT_Detail1", [this](int flag) {
            EXPECT_EQ(flag, 1);  // the disbursement forms pass the disbursement flag
            if (GlobalRequest == 3) {
                Exec("DELETE FROM CATRDTL WHERE SiteID = 'JKT' AND CATRSys = " +
                     std::to_string(CAT2.CATRSys) +
                     " AND CA_DetSys = " + std::to_string(CAT2.CA_DetSys));
                GlobalResponse = RequestCompleted;
                return;
            }
            if (GlobalRequest != 1 || next_line_ >= lines_.size()) {
                GlobalResponse = RequestCancelled;
                return;
            }
            const LineDef& l = lines_[next_line_++];
            const std::string sys = std::to_string(CAT4.CATRSys);
            const std::string next =
                One("SELECT coalesce(max(CA_DetSys), 0) + 1 FROM CATRDTL WHERE SiteID = 'JKT' AND "
                    "CATRSys = " +
                    sys);
            const std::string a = std::to_string(l.amount);
            Exec(
                "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, ListID, COAID, DC, Amount, "
                "AmountCA, Amount1, Amount2, CurrencyID, SupplierID, Remarks) VALUES ('JKT', " +
                sys + ", " + next + ", '" + l.list + "', " + std::to_string(l.coaid) + ", 'D', " +
                a + ", " + a + ", " + a + ", 25, 'IDR', '" + l.supplier + "', '" + l.remarks +
                "')");
            GlobalResponse = RequestCompleted;
        });
    }
    void TearDown() override {
        cb::RegisterLineForm("MT_Detail1", {});
        cb::RegisterHeaderForm("MT_CashOutForm", {});
        cb::RegisterHeaderForm("MT_BankOutForm", {});
        VoucherListTest::TearDown();
    }
    int NewestSys() {
        return std::stoi(One("SELECT max(CATRSys) FROM CATRHDR WHERE SiteID = 'JKT'"));
    }
    // The row of a voucher on the list's first tab (the system types' vouchers are on the
    // second).
    int Row(const char* doc_type, int sys) {
        return std::stoi(
            One(std::string("SELECT count(*) FROM CATRHDR h JOIN CATRTYPE t ON t.TrType = "
                            "h.TrType WHERE t.System_ = 0 AND h.DocType = '") +
                doc_type + "' AND h.CATRSys <= " + std::to_string(sys)));
    }
    void CallForm(void (*form)(), int request, int sys) {
        CAT4.Clear();
        CAT4.SiteID = "JKT";
        CAT4.CATRSys = sys;
        Access::CATRHDR.GetByKey(CATRHDR_Record::KEY1);
        GlobalRequest = request;
        form();
    }
    // A saved, unapproved disbursement of the kind with the given lines.
    int Saved(const char* doc_type, const char* type, std::vector<LineDef> lines) {
        lines_ = std::move(lines);
        next_line_ = 0;
        Harness h;
        auto form = h.On(doc_type[0] == '2' ? "MT_CashOutForm" : "MT_BankOutForm");
        form.ChooseRow("?TRTYPESTR", 1);
        for (std::size_t i = 0; i < lines_.size(); ++i) form.Press("?INSERT");
        // An advance needs its employee.
        if (lines_.size() == 1 && lines_[0].coaid == 1131) form.Set("?CAT4:EMPLOYEEID", "EMP001");
        form.Press("?OK");
        EXPECT_TRUE(
            h.Run([&] { CallForm(doc_type[0] == '2' ? MT_CashOutForm : MT_BankOutForm, 1, 0); }));
        EXPECT_TRUE(h.Messages().empty()) << h.MessageTexts().front();
        const int sys = NewestSys();
        EXPECT_EQ(Header(sys, "TrType"), type);
        return sys;
    }
    void ApproveAll(int sys) {
        Exec("UPDATE CATRHDRAPPROVAL SET Approved = 1 WHERE SiteID = 'JKT' AND CATRSys = " +
             std::to_string(sys));
        Exec("UPDATE CATRHDR SET Approved = 1 WHERE SiteID = 'JKT' AND CATRSys = " +
             std::to_string(sys));
    }

    std::vector<LineDef> lines_;
    std::size_t next_line_ = 0;
};

// A cash disbursement with a supplier line and a free line: entered, approved, posted and
// unposted from the list; the database after each.
TEST_F(DisbursementForms, ACashDisbursementIsEnteredApprovedPostedAndUnposted) {
    std::string number;
    auto list = h_.On("MT_CashOut");
    list.Check([](const WindowView& w) { EXPECT_EQ(w.Title(), "Cash Disbursement"); })
        .Press("?INSERT");
    h_.On("MT_CashOutForm")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "New Cash Disbursement   (New)");
            EXPECT_FALSE(w.Has("?GROUPTRDATE"));
            EXPECT_TRUE(w.Hidden("?CAT4:EMPLOYEEID"));
            // The cost centres and allocations have no window yet.
            EXPECT_TRUE(w.Disabled("?COSTCENTER"));
            EXPECT_TRUE(w.Disabled("?PMT_ALLOCATION"));
        })
        .ChooseRow("?TRTYPESTR", 1)
        .Check([](const WindowView& w) { EXPECT_EQ(w.Value("?TRTYPESTR"), "Cash disbursement"); })
        .Press("?INSERT")
        .Press("?INSERT")
        .Check([&](const WindowView& w) {
            const auto rows = w.Rows("?LIST");
            ASSERT_EQ(rows.size(), 2u);
            // The Description is the line's contra list.
            EXPECT_EQ(rows[0].at(3), "Supplier payments");
            EXPECT_EQ(rows[1].at(3), "Bank charges");
            // Lines on ordinary accounts: no advance, the box locked.
            EXPECT_EQ(w.Value("?CAT4:ADVANCE_"), "0");
            EXPECT_TRUE(w.Disabled("?CAT4:ADVANCE_"));
        })
        .ChooseTab("?CURRENTTAB", 2)
        .Set("?CAT4:HDRREMARKS", "Paper and stamps")
        .Press("?OK");
    list.Check([&](const WindowView& w) {
            const auto rows = w.Rows("?LIST");
            ASSERT_FALSE(rows.empty());
            number = rows.back().at(kCashNoColumn);
            EXPECT_TRUE(w.Enabled("?APPROVE"));
        })
        .Press("?APPROVE")
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Enabled("?POSTED")); })
        .Press("?POSTED");
    h_.On("MT_Posting").ChooseRow("?BATCHIDSTR", 1).Press("?OK");
    list.Check([&](const WindowView& w) {
            EXPECT_EQ(w.Text("?POSTED"), "&Unpost");
            EXPECT_EQ(One("SELECT Posted FROM CATRHDR WHERE TrNo = '" + number + "'"), "1");
            EXPECT_NE(One("SELECT count(*) FROM GLTRHDR WHERE JournalNo = '" + number + "'"), "0");
        })
        .Press("?POSTED")
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_CashOut));
    EXPECT_TRUE(h_.Messages().empty()) << h_.MessageTexts().front();
    const int sys = NewestSys();
    EXPECT_EQ(Header(sys, "TrNo"), number);
    EXPECT_EQ(number.substr(0, 2), "CD");
    EXPECT_EQ(Header(sys, "DocType"), "2");
    EXPECT_EQ(Header(sys, "Amount"), "525000");
    EXPECT_EQ(Header(sys, "Approved"), "1");
    EXPECT_EQ(Header(sys, "Posted"), "0");
    EXPECT_EQ(Header(sys, "Advance_"), "0");
    EXPECT_EQ(One("SELECT SupplierID FROM CATRDTL WHERE CATRSys = " + std::to_string(sys) +
                  " AND CA_DetSys = 1"),
              "S001");
    EXPECT_EQ(One("SELECT count(*) FROM GLTRHDR WHERE JournalNo = '" + number + "'"), "0");
}

// A bank disbursement is entered, approved and posted; another one is voided.
TEST_F(DisbursementForms, ABankDisbursementIsEnteredApprovedPostedAndAnotherVoided) {
    std::string number;
    auto list = h_.On("MT_BankOut");
    list.Check([](const WindowView& w) { EXPECT_EQ(w.Title(), "Bank Disbursement"); })
        .Press("?INSERT");
    h_.On("MT_BankOutForm")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "New Bank Disbursement  (New)");
            EXPECT_TRUE(w.Focused("?CAT4:TRDATE"));
            EXPECT_TRUE(w.Disabled("?APPROVE"));
            EXPECT_TRUE(w.Disabled("?OK"));
            EXPECT_EQ(w.Value("?CAT4:RECONCILED"), "0");
        })
        .ChooseRow("?TRTYPESTR", 1)
        .Press("?INSERT")
        .Press("?INSERT")
        .Press("?OK");
    list.Check([&](const WindowView& w) {
            const auto rows = w.Rows("?LIST");
            ASSERT_FALSE(rows.empty());
            number = rows.back().at(kBankNoColumn);
        })
        .Press("?APPROVE")
        .Press("?POSTED");
    h_.On("MT_Posting").ChooseRow("?BATCHIDSTR", 1).Press("?OK");
    list.Press("?EXIT");
    ASSERT_TRUE(h_.Run(MT_BankOut));
    EXPECT_TRUE(h_.Messages().empty()) << h_.MessageTexts().front();
    const int sys = NewestSys();
    EXPECT_EQ(Header(sys, "TrNo"), number);
    EXPECT_EQ(number.substr(0, 2), "BD");
    EXPECT_EQ(Header(sys, "DocType"), "4");
    EXPECT_EQ(Header(sys, "Approved"), "1");
    EXPECT_EQ(Header(sys, "Posted"), "1");
    EXPECT_NE(One("SELECT count(*) FROM GLTRHDR WHERE JournalNo = '" + number + "'"), "0");

    const int other = Saved("4", "BD", {kFreeLine});
    Harness h;
    h.On("MT_BankOut")
        .ChooseRow("?LIST", Row("4", other))
        .Press("?VOID")
        .Answer(cb::kButtonYes)
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Disabled("?VOID")); })
        .Press("?EXIT");
    ASSERT_TRUE(h.Run(MT_BankOut));
    EXPECT_EQ(Header(other, "Void_"), "1");
    EXPECT_EQ(Header(other, "Posted"), "0");
}

// The date: editable with TrDate; without it on a new voucher only while the server date is
// not enforced; never on a saved voucher without it; locked on an approved one.
TEST_F(DisbursementForms, TheDateFollowsTheTrDateRightAndTheEnforcedServerDate) {
    const int saved = Saved("2", "CD", {kFreeLine});
    const int approved = Saved("2", "CD", {kFreeLine});
    ApproveAll(approved);
    struct Case {
        bool right;
        const char* enforce;
        const char* voucher;  // "new", "saved", "approved"
        bool editable;
    };
    const Case cases[] = {
        {true, "0", "new", true},       {true, "1", "new", true},
        {false, "0", "new", true},      {false, "1", "new", false},
        {false, "2", "new", false},     {true, "1", "saved", true},
        {false, "0", "saved", false},   {false, "1", "saved", false},
        {true, "0", "approved", false}, {false, "0", "approved", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.right ? "TrDate, " : "no TrDate, ") + "enforce " + c.enforce +
                     ", " + c.voucher);
        ASSERT_TRUE(cb::access::SetRights(db_.db(), "fCashDisbursement", "CLERK",
                                          c.right ? kAllFormRights : kAllFormRights & ~kTrDateRight)
                        .ok());
        ASSERT_EQ(cb::access::Login("CLERK", "clerk-pw"), cb::access::LoginResult::Accepted);
        ASSERT_EQ(cb::bruma::SetConfig("CA_ENFORCE_SERVER_DATE", "G", "G", c.enforce), 0);
        const std::string voucher = c.voucher;
        Harness h;
        auto form = h.On("MT_CashOutForm");
        form.Check([&](const WindowView& w) {
            const bool editable = !w.ReadOnly("?CAT4:TRDATE") && !w.Disabled("?CAT4:TRDATE");
            EXPECT_EQ(editable, c.editable);
            if (voucher == "new") {
                EXPECT_FALSE(w.Value("?CAT4:TRDATE").empty());
            }
        });
        form.Press("?CANCEL");
        ASSERT_TRUE(h.Run([&] {
            CallForm(MT_CashOutForm, voucher == "new" ? 1 : 2,
                     voucher == "new"     ? 0
                     : voucher == "saved" ? saved
                                          : approved);
        }));
        EXPECT_TRUE(h.Messages().empty()) << h.MessageTexts().front();
    }
}

// The advance states: no line, marked by hand, lines without advance, an advance.
TEST_F(DisbursementForms, TheAdvanceFlagFollowsTheLinesAndNeedsItsEmployee) {
    // Marked by hand while there is no line: the employee is asked for, OK refuses silently
    // without it.
    lines_ = {kFreeLine};
    h_.On("MT_CashOutForm")
        .ChooseRow("?TRTYPESTR", 1)
        .Check([](const WindowView& w) {
            EXPECT_TRUE(w.Enabled("?CAT4:ADVANCE_"));
            EXPECT_TRUE(w.Hidden("?CAT4:EMPLOYEEID"));
            EXPECT_TRUE(w.Hidden("?EMPSTR"));
        })
        .Press("?CAT4:ADVANCE_")
        .Check([](const WindowView& w) {
            EXPECT_TRUE(w.Visible("?CAT4:EMPLOYEEID"));
            EXPECT_TRUE(w.Visible("?CALLLOOKUP"));
            EXPECT_TRUE(w.Visible("?EMPSTR"));
        })
        .Press("?OK")
        .Check([](const WindowView& w) {
            EXPECT_TRUE(w.Focused("?CAT4:EMPLOYEEID"));
            EXPECT_EQ(w.Title(), "New Cash Disbursement   (New)");
        })
        // A line on an ordinary account: not an advance, the box locked, the employee hidden.
        .Press("?INSERT")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Value("?CAT4:ADVANCE_"), "0");
            EXPECT_TRUE(w.Disabled("?CAT4:ADVANCE_"));
            EXPECT_TRUE(w.Hidden("?CAT4:EMPLOYEEID"));
            EXPECT_TRUE(w.Hidden("?EMPSTR"));
        })
        .Press("?OK");
    ASSERT_TRUE(h_.Run([&] { CallForm(MT_CashOutForm, 1, 0); }));
    EXPECT_TRUE(h_.Messages().empty()) << h_.MessageTexts().front();
    const int plain = NewestSys();
    EXPECT_EQ(Header(plain, "Advance_"), "0");

    // A line on the advance account makes it an advance: the employee controls show, the
    // focus goes to Employee ID, OK waits for the employee.
    lines_ = {kAdvanceLine};
    next_line_ = 0;
    Harness h;
    h.On("MT_CashOutForm")
        .ChooseRow("?TRTYPESTR", 1)
        .Press("?INSERT")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Value("?CAT4:ADVANCE_"), "1");
            EXPECT_TRUE(w.Disabled("?CAT4:ADVANCE_"));
            EXPECT_TRUE(w.Visible("?CAT4:EMPLOYEEID"));
            EXPECT_TRUE(w.Focused("?CAT4:EMPLOYEEID"));
        })
        .Press("?OK")
        .Check([](const WindowView& w) { EXPECT_TRUE(w.Focused("?CAT4:EMPLOYEEID")); })
        .Set("?CAT4:EMPLOYEEID", "EMP001")
        .Press("?OK");
    ASSERT_TRUE(h.Run([&] { CallForm(MT_CashOutForm, 1, 0); }));
    EXPECT_TRUE(h.Messages().empty()) << h.MessageTexts().front();
    const int advance = NewestSys();
    EXPECT_EQ(Header(advance, "Advance_"), "1");
    EXPECT_EQ(Header(advance, "EmployeeID"), "EMP001");

    // Opening the saved advance: the employee shows; no employee was validated in this window
    // yet, so the focus goes to it.
    Harness again;
    again.On("MT_CashOutForm")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Value("?CAT4:ADVANCE_"), "1");
            EXPECT_TRUE(w.Visible("?CAT4:EMPLOYEEID"));
            EXPECT_TRUE(w.Focused("?CAT4:EMPLOYEEID"));
        })
        .Press("?CANCEL");
    ASSERT_TRUE(again.Run([&] { CallForm(MT_CashOutForm, 2, advance); }));

    // Deleting the advance's last line: the empty list clears the flag, the employee and
    // its name; OK stores them cleared.
    Harness deleting;
    deleting.On("MT_CashOutForm")
        .ChooseRow("?LIST", 1)
        .Press("?DELETE")
        .Check([](const WindowView& w) {
            EXPECT_TRUE(w.Rows("?LIST").empty());
            EXPECT_EQ(w.Value("?CAT4:ADVANCE_"), "0");
            EXPECT_EQ(w.Value("?CAT4:EMPLOYEEID"), "");
            EXPECT_EQ(w.Value("?EMPSTR"), "");
            EXPECT_TRUE(w.Hidden("?CAT4:EMPLOYEEID"));
        })
        .Press("?OK");
    ASSERT_TRUE(deleting.Run([&] { CallForm(MT_CashOutForm, 2, advance); }));
    EXPECT_TRUE(deleting.Messages().empty()) << deleting.MessageTexts().front();
    EXPECT_EQ(Header(advance, "Advance_"), "0");
    EXPECT_EQ(Header(advance, "EmployeeID"), "");

    // A stored flag the lines do not bear out goes: lines without advance clear it, the ID
    // stays in the record.
    Exec("UPDATE CATRHDR SET Advance_ = 1, EmployeeID = 'EMP001' WHERE CATRSys = " +
         std::to_string(plain));
    Harness third;
    third.On("MT_CashOutForm")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Value("?CAT4:ADVANCE_"), "0");
            EXPECT_TRUE(w.Hidden("?CAT4:EMPLOYEEID"));
        })
        .Press("?OK");
    ASSERT_TRUE(third.Run([&] { CallForm(MT_CashOutForm, 2, plain); }));
    EXPECT_EQ(Header(plain, "Advance_"), "0");
    EXPECT_EQ(Header(plain, "EmployeeID"), "EMP001");
}

// The disbursement tests from the form's Approve and from both lists' Approve: the couple
// test refuses a later transfer line without its couple data.
TEST_F(DisbursementForms, TheFormsAndListsRefuseATransferLineWithoutItsCoupleData) {
    Exec("UPDATE QYSETUP SET CoupleInDetail_ = 1 WHERE ID = 1");
    const LineDef transfer{"TRF-BCA", 1111, 50000, "", "To the bank"};
    const char* const couple = "Cannot approve document with empty CoupleTRType or CoupleListID.";
    struct Case {
        const char* doc_type;
        const char* type;
        void (*list)();
        void (*form)();
    };
    const Case cases[] = {{"2", "CD", MT_CashOut, MT_CashOutForm},
                          {"4", "BD", MT_BankOut, MT_BankOutForm}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const int sys = Saved(c.doc_type, c.type, {kFreeLine, transfer});
        Harness h;
        h.On(c.list == MT_CashOut ? "MT_CashOut" : "MT_BankOut")
            .ChooseRow("?LIST", Row(c.doc_type, sys))
            .Press("?APPROVE")
            .Answer(cb::kButtonOk)
            .Press("?EXIT");
        ASSERT_TRUE(h.Run(c.list));
        EXPECT_EQ(h.MessageTexts(), std::vector<std::string>{couple});
        EXPECT_EQ(Header(sys, "Approved"), "0");

        Harness f;
        f.On(c.form == MT_CashOutForm ? "MT_CashOutForm" : "MT_BankOutForm")
            .ChooseTab("?CURRENTTAB", 3)
            .ChooseRow("?LIST:2", 1)
            .Press("?APPROVE")
            .Answer(cb::kButtonOk)
            .Press("?CANCEL");
        ASSERT_TRUE(f.Run([&] { CallForm(c.form, 2, sys); }));
        EXPECT_EQ(f.MessageTexts(), std::vector<std::string>{couple});
        EXPECT_EQ(
            One("SELECT max(Approved) FROM CATRHDRAPPROVAL WHERE CATRSys = " + std::to_string(sys)),
            "0");
    }
}

// A bank disbursement reconciled after the form opened is refused its unapproval; a cash
// advance that a settlement names is refused too.
TEST_F(DisbursementForms, SettledAdvancesAndReconciledBankDisbursementsAreNotUnapproved) {
    const int bank = Saved("4", "BD", {kFreeLine});
    ApproveAll(bank);
    const int cash = Saved("2", "CD", {kAdvanceLine});
    ApproveAll(cash);
    Exec(
        "INSERT INTO CATRHDR (SiteID, CATRSys, TrNo, DocType, TrType, PeriodID, AdvanceNo, Void_) "
        "SELECT 'JKT', 90, 'AS-90', '9', 'AS', PeriodID, TrNo, 0 FROM CATRHDR WHERE CATRSys = " +
        std::to_string(cash));
    struct Case {
        void (*form)();
        const char* name;
        int sys;
        const char* meanwhile;  // a statement run while the form is open
        const char* message;
    };
    const std::string bank_key = " WHERE CATRSys = " + std::to_string(bank);
    const std::string reconcile = "UPDATE CATRHDR SET Reconciled = 1" + bank_key;
    const Case cases[] = {
        {MT_BankOutForm, "MT_BankOutForm", bank, reconcile.c_str(),
         "Cannot unapprove !|This transaction has been reconciled"},
        {MT_CashOutForm, "MT_CashOutForm", cash, "SELECT 1",
         "Cannot unapprove !|This transaction has been settled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.On(c.name)
            .ChooseTab("?CURRENTTAB", 3)
            .ChooseRow("?LIST:2", 1)
            .Check([](const WindowView& w) { EXPECT_EQ(w.Text("?APPROVE"), "Unapprove"); })
            .Check([&](const WindowView&) { Exec(c.meanwhile); })
            .Press("?APPROVE")
            .Answer(cb::kButtonOk)
            .Press("?CANCEL");
        ASSERT_TRUE(h.Run([&] { CallForm(c.form, 2, c.sys); }));
        ASSERT_FALSE(h.MessageTexts().empty());
        EXPECT_EQ(h.MessageTexts().front(), c.message);
        EXPECT_EQ(Header(c.sys, "Approved"), "1");
        EXPECT_EQ(One("SELECT min(Approved) FROM CATRHDRAPPROVAL WHERE CATRSys = " +
                      std::to_string(c.sys)),
                  "1");
    }
    EXPECT_EQ(Header(bank, "Reconciled"), "1");
}

// A bank disbursement's unapprove writes the header as shown: the bank date typed on the
// Remark tab goes with it (the guard asked the stored row, which had none).
TEST_F(DisbursementForms, ABankDisbursementsUnapproveWritesItsHeader) {
    const int bank = Saved("4", "BD", {kFreeLine});
    ApproveAll(bank);
    const cb::Date today = cb::Date::Today();
    char d6[16];
    std::snprintf(d6, sizeof d6, "%02d-%02d-%04d", today.Day(), today.Month(), today.Year());
    Harness h;
    h.On("MT_BankOutForm")
        .ChooseTab("?CURRENTTAB", 2)
        .Set("?CAT4:BANKDATE", d6)
        .ChooseTab("?CURRENTTAB", 3)
        .ChooseRow("?LIST:2", 1)
        .Press("?APPROVE")
        .Press("?CANCEL");
    ASSERT_TRUE(h.Run([&] { CallForm(MT_BankOutForm, 2, bank); }));
    EXPECT_TRUE(h.Messages().empty()) << h.MessageTexts().front();
    EXPECT_EQ(Header(bank, "Approved"), "0");
    EXPECT_EQ(Header(bank, "BankDate"), today.ToIso());
}

// The bank date and the reconciled box a bank disbursement's OK or unapprove writes go to the
// voucher's bank movement in the same transaction; a movement a match holds is not changed,
// and then the header keeps its stored values too.
TEST_F(DisbursementForms, ABankDisbursementsBankDateGoesToItsMovement) {
    const int bank = Saved("4", "BD", {kFreeLine});
    const std::string key = " WHERE SiteID = 'JKT' AND CATRSys = " + std::to_string(bank);
    const cb::Date today = cb::Date::Today();
    char d6[16];
    std::snprintf(d6, sizeof d6, "%02d-%02d-%04d", today.Day(), today.Month(), today.Year());
    const std::string iso = today.ToIso();
    struct Case {
        const char* name;
        int match;          // the movement's FMatch; -1: no movement
        bool unapprove;     // written by the unapprove, else by OK
        bool box_only;      // only Reconciled ticked, no date typed
        const char* after;  // header's Reconciled|BankDate afterwards, the same on the movement
        bool refused;
    };
    const std::string dated = "0|" + iso;
    const Case cases[] = {
        {"OK, no movement", -1, false, false, dated.c_str(), false},
        {"OK, an open movement", 0, false, false, dated.c_str(), false},
        {"OK, the box alone on a ticked movement", 1, false, true, "1|", false},
        {"OK, a matched movement", 2, false, false, "1|2026-01-30", true},
        {"unapprove, an open movement", 0, true, false, dated.c_str(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Exec("DELETE FROM CA_BANKBALANCE");
        const bool matched = c.match >= 2;
        Exec(std::string("UPDATE CATRHDR SET Reconciled = ") + (matched ? "1" : "0") +
             ", BankDate = " + (matched ? "'2026-01-30'" : "NULL") + key);
        if (c.match >= 0) {
            Exec(
                "INSERT INTO CA_BANKBALANCE (SiteID, Sys, EntityID, COAID, PeriodID, TrNo, Debit, "
                "Credit, Reconcile, BankDate, HdrRemarks, FMatch) SELECT SiteID, CATRSys, "
                "EntityID, 1102, PeriodID, TrNo, 0, Amount, Reconciled, BankDate, '', " +
                std::to_string(c.match) + " FROM CATRHDR" + key);
        }
        if (c.unapprove) ApproveAll(bank);
        Harness h;
        auto form = h.On("MT_BankOutForm");
        form.ChooseTab("?CURRENTTAB", 2);
        if (c.box_only) {
            form.Press("?CAT4:RECONCILED");
        } else {
            form.Set("?CAT4:BANKDATE", d6);
        }
        if (c.unapprove) form.ChooseTab("?CURRENTTAB", 3).ChooseRow("?LIST:2", 1).Press("?APPROVE");
        form.Press("?OK");
        if (c.refused) {
            form.Answer(cb::kButtonOk).Press("?CANCEL").Answer(cb::kButtonYes);
        }
        ASSERT_TRUE(h.Run([&] { CallForm(MT_BankOutForm, 2, bank); }));
        if (c.refused) {
            ASSERT_FALSE(h.MessageTexts().empty());
            EXPECT_NE(h.MessageTexts().front().find("matched"), std::string::npos)
                << h.MessageTexts().front();
        } else {
            EXPECT_TRUE(h.Messages().empty()) << h.MessageTexts().front();
        }
        EXPECT_EQ(One("SELECT Reconciled || '|' || coalesce(CAST(BankDate AS TEXT), '') FROM "
                      "CATRHDR" +
                      key),
                  c.after);
        if (c.match >= 0) {
            EXPECT_EQ(One("SELECT Reconcile || '|' || coalesce(CAST(BankDate AS TEXT), '') FROM "
                          "CA_BANKBALANCE WHERE Sys = " +
                          std::to_string(bank)),
                      c.after);
        }
        if (c.unapprove) {
            EXPECT_EQ(Header(bank, "Approved"), "0");
        }
    }
}

// A changed date that moves a voucher with lines into another rate period: the bank form
// takes the period without making it the accepted one, so accepting the period field again
// repeats the rate checks and their notice; the cash form's period is accepted with the date.
TEST_F(DisbursementForms, ABankDisbursementsNewRatePeriodIsCheckedAgainWhenItsFieldIsAccepted) {
    const int cash = Saved("2", "CD", {kFreeLine});
    const int bank = Saved("4", "BD", {kFreeLine});
    const cb::Date today = cb::Date::Today();
    const cb::Date other = today.Day() == 1 ? today.AddDays(1) : today.AddDays(1 - today.Day());
    char d6[16];
    std::snprintf(d6, sizeof d6, "%02d-%02d-%04d", other.Day(), other.Month(), other.Year());
    // A rate period of one day of the types' rate type, numbered before the month's.
    const std::string rate_type = One("SELECT DefaultXRType FROM CATRTYPE WHERE TrType = 'BD'");
    ASSERT_EQ(One("SELECT DefaultXRType FROM CATRTYPE WHERE TrType = 'CD'"), rate_type);
    Exec("INSERT INTO QYXRPERIOD (XRPeriod, Date1, Date2, XRType) VALUES (1, '" + other.ToIso() +
         "', '" + other.ToIso() + "', '" + rate_type + "')");
    Exec(
        "INSERT INTO QYXRATE (XRPeriod, Ccy1, Ccy2, Rate) SELECT 1, Ccy1, Ccy2, Rate FROM QYXRATE "
        "WHERE XRPeriod = " +
        std::to_string(GLO.CACURRENTXRPERIOD));
    // Each form's wording of the notice; the last box is Cancel's question.
    const std::string bank_notice = "Changes will be refreshed after window is reopened.";
    const std::string cash_notice = "Changes will be refreshed after window is reopened";
    const std::string leave = "The record was changed. Leave without saving the changes?";
    struct Case {
        const char* name;
        void (*form)();
        int sys;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"MT_CashOutForm", MT_CashOutForm, cash, {cash_notice, leave}},
        {"MT_BankOutForm", MT_BankOutForm, bank, {bank_notice, bank_notice, leave}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        auto form = h.On(c.name);
        form.Set("?CAT4:TRDATE", d6)
            .Answer(cb::kButtonOk)
            .Check([&](const WindowView& w) { EXPECT_EQ(w.Value("?CAT4:XRPERIOD"), "1"); })
            .Set("?CAT4:XRPERIOD", "1");
        if (c.messages.size() > 2) form.Answer(cb::kButtonOk);
        form.Press("?CANCEL").Answer(cb::kButtonYes);
        ASSERT_TRUE(h.Run([&] { CallForm(c.form, 2, c.sys); }));
        EXPECT_EQ(h.MessageTexts(), c.messages);
    }
}

// Delete of an approved disbursement: each form's refusal.
TEST_F(DisbursementForms, AnApprovedDisbursementIsNotDeleted) {
    struct Case {
        const char* doc_type;
        const char* type;
        void (*form)();
        const char* text;
    };
    const Case cases[] = {{"2", "CD", MT_CashOutForm, "Cannot delete approved record."},
                          {"4", "BD", MT_BankOutForm, "Cannot delete Approved record."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const int sys = Saved(c.doc_type, c.type, {kFreeLine});
        ApproveAll(sys);
        Harness h;
        h.Outside().Answer(cb::kButtonOk);
        ASSERT_TRUE(h.Run([&] { CallForm(c.form, 3, sys); }));
        ASSERT_EQ(h.Messages().size(), 1u);
        EXPECT_EQ(h.Messages()[0].request.text, c.text);
        EXPECT_EQ(h.Messages()[0].request.title, "Warning");
        EXPECT_EQ(Header(sys, "TrNo").empty(), false);
        EXPECT_EQ(One("SELECT count(*) FROM CATRHDR WHERE CATRSys = " + std::to_string(sys)), "1");
    }
}

// The buttons of both lists by the selected voucher's state.
TEST_F(DisbursementForms, TheListsButtonsFollowTheVouchersState) {
    struct State {
        const char* name;
        std::function<void(DisbursementForms&, int)> make;
        bool approve, post, vd;
    };
    const State states[] = {
        {"new", [](DisbursementForms&, int) {}, true, false, true},
        {"approved", [](DisbursementForms& t, int sys) { t.ApproveAll(sys); }, false, true, false},
        {"void",
         [](DisbursementForms& t, int sys) {
             t.Exec("UPDATE CATRHDR SET Void_ = 1 WHERE CATRSys = " + std::to_string(sys));
         },
         false, false, false},
    };
    struct Kind {
        const char* doc_type;
        const char* type;
        void (*list)();
        const char* name;
        const char* remarks;
    };
    const Kind kinds[] = {{"2", "CD", MT_CashOut, "MT_CashOut", "?BUTTON15"},
                          {"4", "BD", MT_BankOut, "MT_BankOut", "?BUTTON15"}};
    for (const Kind& k : kinds) {
        for (const State& s : states) {
            SCOPED_TRACE(std::string(k.type) + " " + s.name);
            const int sys = Saved(k.doc_type, k.type, {kFreeLine});
            s.make(*this, sys);
            Harness h;
            h.On(k.name)
                .ChooseRow("?LIST", Row(k.doc_type, sys))
                .Check([&](const WindowView& w) {
                    EXPECT_EQ(w.Enabled("?APPROVE"), s.approve);
                    EXPECT_EQ(w.Enabled("?POSTED"), s.post);
                    EXPECT_EQ(w.Enabled("?VOID"), s.vd);
                    EXPECT_TRUE(w.Enabled("?PREVIEW"));
                    // The bond windows are not built yet.
                    if (std::string(k.name) == "MT_BankOut") {
                        EXPECT_TRUE(w.Disabled("?BB"));
                        EXPECT_TRUE(w.Disabled("?VOIDBOND"));
                    }
                })
                .Press("?EXIT");
            ASSERT_TRUE(h.Run(k.list));
        }
    }
}

class DisbursementPrint : public DisbursementForms {
  protected:
    void SetUp() override {
        DisbursementForms::SetUp();
        folder_.CopyShipped("2000002.json");
        folder_.CopyShipped("2000004.json");
        folder_.CopyShipped("report_index.json");
    }
    cb::testing::ReportFolder folder_;
};

// Reports 2000002 and 2000004: the voucher's number, its lines and its total; the cash list
// reads the row again after a preview, as after a print.
TEST_F(DisbursementPrint, TheReportsHoldTheNumberTheLinesAndTheTotal) {
    struct Case {
        const char* doc_type;
        const char* type;
        void (*list)();
        const char* name;
        const char* title;
        const char* label;
    };
    const Case cases[] = {
        {"2", "CD", MT_CashOut, "MT_CashOut", "CA Cash Disbursement", "Cash Disbursement"},
        {"4", "BD", MT_BankOut, "MT_BankOut", "CA Bank Disbursement", "Bank Disbursement"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const int sys = Saved(c.doc_type, c.type, {kSupplierLine, kFreeLine});
        const std::string no = Header(sys, "TrNo");
        Harness h;
        h.On(c.name).ChooseRow("?LIST", Row(c.doc_type, sys)).Press("?PRINT").Press("?EXIT");
        ASSERT_TRUE(h.Run(c.list));
        EXPECT_TRUE(h.Messages().empty()) << h.MessageTexts().front();
        EXPECT_EQ(Header(sys, "Printed"), "1");
        const auto printed = h.Printed();
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_EQ(printed[0].document.title, c.title);
        const std::string text =
            cb::testing::PdfBytesText(printed[0].bytes, folder_.out() / c.type);
        for (const std::string& expected :
             {no, std::string(c.label), std::string("Paper delivery paid"), std::string("Stamps"),
              std::string("525,000.00")}) {
            EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
        }
    }
}

TEST_F(DisbursementPrint, TheCashListReadsTheRowAgainAfterAPreview) {
    const int sys = Saved("2", "CD", {kFreeLine});
    const int row = Row("2", sys);
    constexpr std::size_t kRemarksColumn = 12;
    Harness h;
    auto list = h.On("MT_CashOut");
    list.ChooseRow("?LIST", row)
        .Check([&](const WindowView&) {
            Exec("UPDATE CATRHDR SET HdrRemarks = 'Changed meanwhile' WHERE CATRSys = " +
                 std::to_string(sys));
        })
        .Press("?PREVIEW");
    h.On("ReportPreview").Press("?CLOSE");
    list.Check([&](const WindowView& w) {
            EXPECT_EQ(w.Rows("?LIST").at(row - 1).at(kRemarksColumn), "Changed meanwhile");
        })
        .Press("?EXIT");
    ASSERT_TRUE(h.Run(MT_CashOut));
    EXPECT_TRUE(h.Printed().empty());
}

}  // namespace
}  // namespace cb::test
