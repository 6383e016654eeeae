// MT_CustomerBank: every bank account of the one customer, blocked ones marked by the icon,
// the customer ID without its trailing blanks in filter and caption (a quote in it kept as
// text), the sort button that changes no order, and the pick into ARCB and CAB.
#include "lists/mt_customer_bank.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lists/contra_fixture.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ar.h"
#include "platform/bruma/tables/ca_banks.h"
#include "support/fixtures/temp_database.h"
#include "support/harness/harness.h"

namespace {

using cb::bruma::RequestCancelled;
using cb::bruma::RequestCompleted;
using cb::bruma::SelectRecord;
using cb::test::Harness;
using cb::test::WindowView;
using Texts = std::vector<std::string>;

class CustomerBank : public ::testing::Test {
  protected:
    void SetUp() override {
        Exec(
            "INSERT INTO CABANKS (BankID, Description) VALUES ('BCA', 'Bank Central Asia'), "
            "('BNI', 'Bank BNI')");
        Exec(
            "INSERT INTO ARCUSTOMERBANK (CustID, No, BankName, AccountNo, AccountHolder, Remarks, "
            "Blocked) VALUES "
            "('C001', 1, 'BCA', '555-1', 'PT Maju', '', 0), ('C001', 2, 'BNI', '0099', 'PT Maju', "
            "'Closed', 1), "
            "('C001', 3, 'BCA', '555-3', 'PT Maju', 'Frozen', 7), ('C002', 1, 'BNI', '140-7', 'CV "
            "Sinar', '', 0), "
            "('O''NEIL', 1, 'BCA', '321', 'O''Neil', '', 0), ('', 1, 'BNI', '000', 'Nobody', '', "
            "0)");
        ARCB.Clear();
        CAB.Clear();
    }
    void Exec(const std::string& sql) { ASSERT_TRUE(db_.db().Exec(sql).ok()) << sql; }

    cb::testing::TempDatabase db_;
};

void Pick(const std::string& customer) {
    GlobalRequest = SelectRecord;
    MT_CustomerBank(customer);
}

// Account numbers listed per customer ID as the caller passes it, and the caption.
TEST_F(CustomerBank, ListsEveryAccountOfTheCustomerOnly) {
    struct Case {
        std::string customer;
        Texts accounts;
        std::string shown_id;
    };
    const std::vector<Case> cases = {
        {"C001", {"555-1", "0099", "555-3"}, "C001"},
        {"C001      ", {"555-1", "0099", "555-3"}, "C001"},  // trailing blanks of a fixed field
        {"C002", {"140-7"}, "C002"},
        {"O'NEIL", {"321"}, "O'NEIL"},  // a quote stays text
        {"' or '1'='1", {}, "' or '1'='1"},
        {"", {"000"}, ""},
        {"C009", {}, "C009"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("[" + c.customer + "]");
        Texts accounts;
        std::string title;
        Harness h;
        h.On("MT_CustomerBank")
            .Check([&](const WindowView& w) {
                for (const auto& row : w.Rows("?LIST")) accounts.push_back(row.at(2));
                title = w.Title();
                EXPECT_TRUE(w.Visible("?SELECT"));
            })
            .Press("?EXIT");
        ASSERT_TRUE(h.Run([&c] { Pick(c.customer); }));
        EXPECT_EQ(accounts, c.accounts);
        EXPECT_EQ(title, "Browse Customer Bank for Customer ID = " + c.shown_id);
        EXPECT_EQ(GlobalResponse, RequestCancelled);
    }
}

// Any Blocked value but 0 shows the icon in column "B"; the sort button keeps the order.
TEST_F(CustomerBank, BlockedAccountsShowTheIconAndSortingChangesNothing) {
    std::vector<int> icons;
    std::string icon_file;
    Texts before, after;
    Harness h;
    h.On("MT_CustomerBank")
        .Check([&](const WindowView& w) {
            const cb::ControlState& list = w.Control("?LIST");
            for (const auto& row : list.rows) icons.push_back(row.cells.at(0).icon);
            if (!list.icons.empty()) icon_file = list.icons.at(0);
            for (const auto& row : w.Rows("?LIST")) before.push_back(row.at(2));
        })
        .Press("?SORTBUTTON")
        .Check([&](const WindowView& w) {
            for (const auto& row : w.Rows("?LIST")) after.push_back(row.at(2));
        })
        .Press("?EXIT");
    ASSERT_TRUE(h.Run([] { Pick("C001"); }));
    EXPECT_EQ(icons, (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(icon_file, "~Wizcncl.ico");
    EXPECT_EQ(after, before);
}

// Select leaves the row in ARCB and its bank's ID in CAB.
TEST_F(CustomerBank, APickLeavesTheAccountInTheBuffers) {
    Harness h;
    h.On("MT_CustomerBank").DoubleClick("?LIST", 2);
    ASSERT_TRUE(h.Run([] { Pick("C001"); }));
    EXPECT_EQ(GlobalResponse, RequestCompleted);
    EXPECT_EQ(ARCB.No, 2);
    EXPECT_EQ(ARCB.BankName.str(), "BNI");
    EXPECT_EQ(ARCB.AccountNo.str(), "0099");
    EXPECT_EQ(ARCB.Blocked, 1);
    EXPECT_EQ(CAB.BankID.str(), "BNI");
}

}  // namespace
