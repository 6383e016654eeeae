// The book's voucher view driven as a user drives it: the header's texts (type, rate type,
// employee of an advance), the lines with their totals and partner, the buttons a line allows,
// the approval rows and the rule texts of the set in force for the total, and nothing saved.
#include "reports/book_voucher.h"

#include <gtest/gtest.h>

#include "allocation/mt_allocation.h"
#include "books_fixture.h"
#include "platform/runtime/keycodes.h"

namespace {

using cb::test::RowTexts;
using cb::test::WindowView;

constexpr const char* kVouchers = R"sql(
UPDATE CATRTYPE SET Description = 'Bank receipt BCA with a long name', AppSetID = 'S1'
  WHERE TrType = 'BR';
INSERT INTO QYAPPROVALSET (AppSetID, Description) VALUES ('S1', 'Two levels');
INSERT INTO QYAPPROVALSETDTL (PK, AppSetID, Module, AmountFrom, AmountTo, Sequential_, Group_,
  Partial_, Minimal_) VALUES (1, 'S1', 'CA', 0, 100, 0, 0, 0, 0),
  (2, 'S1', 'CA', 100.0001, 0, 1, 0, 1, 2);
INSERT INTO QYXRTYPE (XRType, Description) VALUES ('BI', 'Bank Indonesia');
INSERT INTO QYXRPERIOD (XRPeriod, Date1, Date2, XRType) VALUES (7, '2026-02-01', '2026-02-28', 'BI');
INSERT INTO QYEMPLOYEE (EmployeeID, EmpName) VALUES ('EMP1', 'Ann Employee');
INSERT INTO APSUPPLIER (SuppID, SuppName) VALUES ('S1', 'Supplier One');
INSERT INTO ARCUSTOMER (CustID, CustName) VALUES ('C1', 'Customer One');
INSERT INTO CACONTRAACCLIST (ListID, COAID, Description, PmtAlloc_) VALUES
  ('L1', 5001, 'Sales', 1), ('L2', 5002, 'Fees', 0);
INSERT INTO GLCOA (COAID, Code, LongDesc, CurrencyID, EntityID) VALUES
  (5001, '4100.01', 'Sales', 'IDR', 'E01'), (5002, '6100.01', 'Fees', 'IDR', 'E01');
INSERT INTO CATRHDR (SiteID, CATRSys, TrNo, ManualRef, TrDate, TrType, PeriodID, EntityID,
  Approved, Void_, Reconciled, BankDate, XRPeriod, XRStdRate, Advance_, EmployeeID, HdrRemarks)
  VALUES ('JKT', 20, 'BR-20', 'REF-20', '2026-02-10', 'BR', 314, 'E01', 0, 0, 1, '2026-02-12', 7,
  1.5, 0, '', 'two lines'),
  ('JKT', 21, 'BR-21', '', '2026-02-11', 'BR', 314, 'E01', 0, 0, 0, NULL, 7, 1, 1, 'EMP1', ''),
  ('JKT', 22, 'BR-22', '', '2026-02-11', 'BR', 314, 'E01', 0, 0, 0, NULL, 7, 1, 0, '', '');
INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, COAID, ListID, DC, Amount, AmountCA, Amount1,
  Amount2, CurrencyID, SupplierID, CustomerID, Remarks) VALUES
  ('JKT', 20, 1, 5001, 'L1', 'C', 100, 100, 100, 10, 'IDR', 'S1', 'C1', 'first'),
  ('JKT', 20, 2, 5002, 'L2', 'C', 50.5, 50.5, 50.5, 5.05, 'IDR', 'S1', '', 'second'),
  ('JKT', 21, 1, 5002, 'L2', 'C', 30, 30, 30, 3, 'IDR', '', '', 'advance');
INSERT INTO GLCOSTCENTERNAMES (No_, Description) VALUES (1, 'Department');
INSERT INTO GLCOSTCENTER (CC_No, CC_ID, Description, Closed) VALUES (1, 'D1', 'Sales dept', 0),
  (1, 'D2', 'Admin dept', 0);
INSERT INTO GLCOACC (COAID, CC_No) VALUES (5001, 1);
INSERT INTO CATRHDRAPPROVAL (SiteID, CATRSys, ApproverNo, ApproverID, Approved, GroupNo) VALUES
  ('JKT', 20, 1, 'BOSS', 1, 0), ('JKT', 20, 2, 'CHIEF', 0, 0);
)sql";

class BookVoucherView : public cb::test::BookFixture {
  protected:
    void SetUp() override {
        BookFixture::SetUp();
        Exec(kVouchers);
        cb::RegisterAllocationWindows();
        GLO.CCY1 = "IDR";
        GLO.CCY2 = "USD";
    }
};

TEST_F(BookVoucherView, ShowsTheVoucherItsLinesAndTheRuleInForce) {
    const auto before = Query("SELECT * FROM CATRHDR ORDER BY CATRSys");
    h_.On("MR_BookVoucher")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Update File");
            EXPECT_EQ(w.Value("?CAT4:TrNo"), "BR-20");
            EXPECT_EQ(w.Value("?CAT4:ManualRef"), "REF-20");
            EXPECT_EQ(w.Value("?CAT4:TrDate"), "10-02-2026");
            EXPECT_EQ(w.Value("?LOC:TypeDesc"), "Bank receipt BCA wit");
            EXPECT_EQ(w.Value("?LOC:RateType"), "BI");
            EXPECT_EQ(w.Value("?LOC:RateDesc"), "Bank Indonesia");
            EXPECT_EQ(w.Value("?CAT4:BankDate"), "12-02-2026");
            EXPECT_TRUE(w.Hidden("?EMPLOYEEPROMPT"));
            EXPECT_EQ(w.Value("?LOC:EmpName"), "");
            // No, list, code, contra list, remarks, amount, cash-account amount.
            EXPECT_EQ(RowTexts(w, "?LIST", {0, 1, 2, 3, 4, 6, 8}),
                      (std::vector<std::string>{"1|L1|4100.01|Sales|first|100.00|100.00",
                                                "2|L2|6100.01|Fees|second|50.50|50.50"}));
            const auto& columns = w.Control("?LIST").format.columns;
            EXPECT_EQ(columns.at(8).header, "IDR");
            EXPECT_EQ(columns.at(10).header, "USD");
            EXPECT_EQ(w.Value("?LOC:TAmountCA"), "150.50");
            EXPECT_EQ(w.Value("?LOC:TAmount2"), "15.05");
            // The total 150.50 puts the second row in force.
            EXPECT_EQ(w.Value("?LOC:SetDesc"), "Two levels");
            EXPECT_EQ(w.Value("?LOC:Sequential"), "Sequential");
            EXPECT_EQ(w.Value("?LOC:Partial"), "Partial, Minimal = 2");
            EXPECT_EQ(RowTexts(w, "?LIST:2", {1, 2}),
                      (std::vector<std::string>{"BOSS|1", "CHIEF|2"}));
            // The approved row carries the tick, the other none.
            const auto& approvals = w.Control("?LIST:2").rows;
            ASSERT_EQ(approvals.size(), 2u);
            EXPECT_EQ(approvals[0].cells.at(0).icon, 1);
            EXPECT_EQ(approvals[1].cells.at(0).icon, 0);
            // Nothing to save or edit.
            for (const char* c : {"?OK", "?INSERT", "?CHANGE", "?DELETE"})
                EXPECT_TRUE(w.Hidden(c)) << c;
            // A line with a supplier and a customer names the customer.
            EXPECT_EQ(w.Value("?LOC:Partner"), "Customer One");
            EXPECT_FALSE(w.Disabled("?PMTALLOC"));
            // A type without checks; an account that requires a split.
            EXPECT_TRUE(w.Disabled("?CHECKS"));
            EXPECT_FALSE(w.Disabled("?COSTCENTER"));
        })
        .ChooseRow("?LIST", 2)
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Value("?LOC:Partner"), "Supplier One");
            EXPECT_TRUE(w.Disabled("?PMTALLOC"));    // its contra list allocates nothing
            EXPECT_TRUE(w.Disabled("?COSTCENTER"));  // its account needs no split
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run([] { MR_BookVoucher("JKT", 20); }));
    EXPECT_EQ(Query("SELECT * FROM CATRHDR ORDER BY CATRSys"), before);
}

TEST_F(BookVoucherView, AnAdvanceNamesItsEmployeeAndASmallTotalItsOwnRule) {
    h_.On("MR_BookVoucher")
        .Check([](const WindowView& w) {
            EXPECT_FALSE(w.Hidden("?EMPLOYEEPROMPT"));
            EXPECT_EQ(w.Value("?LOC:EmpName"), "Ann Employee");
            EXPECT_EQ(w.Value("?LOC:Sequential"), "Not Sequential");
            EXPECT_EQ(w.Value("?LOC:Partial"), "Not Partial");
            EXPECT_EQ(w.Value("?LOC:Partner"), "");
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run([] { MR_BookVoucher("JKT", 21); }));
    // A voucher without lines: an empty list, the line buttons off.
    h_.On("MR_BookVoucher")
        .Check([](const WindowView& w) {
            EXPECT_TRUE(w.Rows("?LIST").empty());
            EXPECT_TRUE(w.Disabled("?PMTALLOC"));
            EXPECT_TRUE(w.Disabled("?COSTCENTER"));
        })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run([] { MR_BookVoucher("JKT", 22); }));
    EXPECT_TRUE(h_.MessageTexts().empty()) << h_.MessageTexts().front();
}

// The cost centres of the highlighted line, on the line's own account: a split that is 0.0001
// short keeps the window open on an unapproved voucher; once whole it closes.
TEST_F(BookVoucherView, TheLinesCostCentresOnItsOwnAccount) {
    Exec(
        "INSERT INTO CATRCCDTL (SiteID, CATRSys, CA_DetSys, CC_No, CC_ID, Pct_, Pct, Amount, "
        "AmountCA, Amount1, Amount2) VALUES ('JKT', 20, 1, 1, 'D1', 0, 60, 60, 60, 60, 6), "
        "('JKT', 20, 1, 1, 'D2', 0, 40, 39.9999, 39.9999, 39.9999, 4)");
    auto view = h_.On("MR_BookVoucher");
    view.Press("?COSTCENTER");
    h_.On("MR_BookVoucherCostCenter")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Cost Center Allocation");
            EXPECT_EQ(w.Value("?GLC7:Code"), "4100.01");  // the line's account, not the bank's
            EXPECT_EQ(RowTexts(w, "?List", {0, 1}),
                      (std::vector<std::string>{"D1|Sales dept", "D2|Admin dept"}));
            EXPECT_EQ(w.Value("?LOC:TotalAmount"), "99.9999");
            EXPECT_TRUE(w.Hidden("?ShowAll"));
        })
        .Press("?EXIT")
        .Answer(cb::kButtonOk)
        .Check([this](const WindowView&) {
            Exec("UPDATE CATRCCDTL SET Amount = 40 WHERE CC_ID = 'D2' AND CATRSys = 20");
        })
        .Press("?EXIT");
    view.Check([](const WindowView& w) { EXPECT_EQ(w.Value("?CAT4:TrNo"), "BR-20"); })
        .Press("?EXIT");
    ASSERT_TRUE(h_.Run([] { MR_BookVoucher("JKT", 20); }));
    EXPECT_EQ(h_.MessageTexts().size(), 1u);
}

// A template in the book's cost-centre window, on a voucher that may still change and on one
// that is approved: Yes replaces the line's split by the template's rows (adding up to the
// line's amount), No leaves it; on the approved voucher the template box is not offered. The
// database after each.
TEST_F(BookVoucherView, TheLinesCostCentresTakeATemplateOnlyWhileTheVoucherMayChange) {
    Exec(
        "INSERT INTO CATRHDR (SiteID, CATRSys, TrNo, TrDate, TrType, PeriodID, EntityID, Approved,"
        " Void_) VALUES ('JKT', 23, 'BR-23', '2026-02-12', 'BR', 314, 'E01', 0, 0);"
        "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, COAID, ListID, DC, Amount, AmountCA,"
        " Amount1, Amount2, CurrencyID) VALUES ('JKT', 23, 1, 5001, 'L1', 'C', 100, 100, 100, 10,"
        " 'IDR');"
        "INSERT INTO CATRCCDTL (SiteID, CATRSys, CA_DetSys, CC_No, CC_ID, Pct_, Pct, Amount,"
        " AmountCA, Amount1, Amount2) VALUES ('JKT', 23, 1, 1, 'D2', 0, 100, 100, 100, 100, 10);"
        "INSERT INTO QYCCTPL (TemplateID, Description, COAID) VALUES ('DEPT', 'Departments', 5001);"
        "INSERT INTO QYCCTPLDTL (TemplateID, LineNo, CC_No, CC_ID, Pct, COAID) VALUES"
        " ('DEPT', 1, 1, 'D1', 33.3333, 5001), ('DEPT', 2, 1, 'D2', 66.6667, 5001);");
    const std::string split =
        "SELECT CC_ID, Pct, Amount FROM CATRCCDTL WHERE CATRSys = 23 ORDER BY CC_ID";
    struct Case {
        const char* what;
        bool approved;
        int answer;  // to "Change the template ?"; 0 when the box is not offered
        std::vector<std::string> rows;
    } cases[] = {
        {"declined", false, cb::kButtonNo, {"D2|100|100"}},
        // A third and two thirds of 100, the remainder on one row: 100 exactly.
        {"accepted", false, cb::kButtonYes, {"D1|33.333|33.333", "D2|66.667|66.667"}},
        {"approved", true, 0, {"D1|33.333|33.333", "D2|66.667|66.667"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Exec(std::string("UPDATE CATRHDR SET Approved = ") + (c.approved ? "1" : "0") +
             " WHERE CATRSys = 23");
        auto view = h_.On("MR_BookVoucher");
        view.Press("?COSTCENTER");
        auto window = h_.On("MR_BookVoucherCostCenter");
        window.Check(
            [&c](const WindowView& w) { EXPECT_EQ(w.Enabled("?LOC:UseTemplate"), c.answer != 0); });
        if (c.answer != 0) {
            window.Press("?LOC:UseTemplate").Set("?LOC:TemplateID", "dept").Answer(c.answer);
        }
        window.Press("?EXIT");
        view.Press("?EXIT");
        ASSERT_TRUE(h_.Run([] { MR_BookVoucher("JKT", 23); }));
        EXPECT_EQ(Query(split), c.rows);
    }
    EXPECT_EQ(Query("SELECT count(*) FROM CATRCCDTL WHERE CATRSys = 20"),
              (std::vector<std::string>{"0"}));
}

// The checks of a check voucher's line: listed with their total; on an approved voucher
// Insert and Delete are refused, Change still opens the form.
TEST_F(BookVoucherView, TheLinesChecksFollowTheVouchersState) {
    Exec(
        "UPDATE CATRTYPE SET Checks_ = 1 WHERE TrType = 'CK';"
        "INSERT INTO CATRHDR (SiteID, CATRSys, TrNo, TrDate, TrType, DocType, PeriodID, EntityID,"
        " Approved, Void_) VALUES ('JKT', 30, 'CK-30', '2026-02-11', 'CK', '5', 314, 'E01', 1, 0);"
        "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, COAID, ListID, DC, Amount, AmountCA,"
        " Amount1, Amount2, CurrencyID) VALUES ('JKT', 30, 1, 5002, 'L2', 'C', 75, 75, 75, 7.5,"
        " 'IDR');"
        "INSERT INTO CACHECKDTL (SiteID, CATRSys, CA_DetSys, ChkNo, TransID, Amount, EntityID,"
        " Date_Effective) VALUES ('JKT', 30, 1, 'K-1', 1, 25, 'E01', '2026-02-20'),"
        " ('JKT', 30, 1, 'K-2', 1, 50.25, 'E01', '2026-02-21');");
    auto view = h_.On("MR_BookVoucher");
    view.Check([](const WindowView& w) { EXPECT_FALSE(w.Disabled("?CHECKS")); }).Press("?CHECKS");
    h_.On("MR_BookVoucherCheck")
        .Check([](const WindowView& w) {
            EXPECT_EQ(w.Title(), "Browse Checks Records");
            EXPECT_EQ(RowTexts(w, "?LIST", {1, 3}),
                      (std::vector<std::string>{"K-1|25.00", "K-2|50.25"}));
            EXPECT_EQ(w.Value("?LOC:Total"), "75.25");
            EXPECT_EQ(w.Value("?LOC:ListID"), "L2");
            EXPECT_TRUE(w.Disabled("?INSERT"));
            EXPECT_TRUE(w.Disabled("?DELETE"));
            EXPECT_FALSE(w.Disabled("?CHANGE"));
        })
        .Key("?LIST", cb::kDeleteKey)
        .Press("?EXIT");
    view.Press("?EXIT");
    ASSERT_TRUE(h_.Run([] { MR_BookVoucher("JKT", 30); }));
    EXPECT_EQ(Query("SELECT count(*) FROM CACHECKDTL WHERE CATRSys = 30"),
              (std::vector<std::string>{"2"}));
    // Not approved: Insert and Delete are offered.
    Exec("UPDATE CATRHDR SET Approved = 0 WHERE CATRSys = 30");
    auto again = h_.On("MR_BookVoucher");
    again.Press("?CHECKS");
    h_.On("MR_BookVoucherCheck")
        .Check([](const WindowView& w) {
            EXPECT_FALSE(w.Disabled("?INSERT"));
            EXPECT_FALSE(w.Disabled("?DELETE"));
        })
        .Press("?EXIT");
    again.Press("?EXIT");
    ASSERT_TRUE(h_.Run([] { MR_BookVoucher("JKT", 30); }));
}

}  // namespace
