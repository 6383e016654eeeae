// Every list that only selects (the pick lists that forms and other lists open, and the
// lookups of the global library) changes no row, whatever the user presses: its Insert,
// Change and Delete buttons are hidden or missing, and the Insert, Enter and Delete keys on
// its list do nothing. Run over the demo company, where each of them shows rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "lists/account_pick.h"
#include "lists/contra_fixture.h"
#include "lists/mm_approval_set.h"
#include "lists/mm_contra_account_select.h"
#include "lists/mm_list_ap_type1.h"
#include "lists/mm_list_ap_type2.h"
#include "lists/mm_list_ar_type1.h"
#include "lists/mm_list_ar_type2.h"
#include "lists/mm_list_ca_type.h"
#include "lists/ms_bank_account_select.h"
#include "lists/ms_cash_account_select.h"
#include "lists/ms_list_bank.h"
#include "lists/ms_list_contra1.h"
#include "lists/ms_list_contra2.h"
#include "lists/mt_customer_bank.h"
#include "lists/mt_employee_browse.h"
#include "lists/mt_list_cal2.h"
#include "lists/mt_list_cal3.h"
#include "lists/mt_list_contra.h"
#include "lists/mt_list_customer.h"
#include "lists/mt_list_project.h"
#include "lists/mt_list_supplier.h"
#include "lists/mt_list_type2.h"
#include "lists/mt_rate_period.h"
#include "lists/select_ca_cash_account.h"
#include "lists/select_cal_detail3.h"
#include "lists/select_cal_free.h"
#include "lists/select_xr_rate_date.h"
#include "master/ms_bank_account.h"
#include "master/ms_contra_account.h"
#include "master/tloginentities.h"
#include "master/tqyformset.h"
#include "platform/access/access.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/table_decl.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/gl.h"
#include "platform/db/suite_routines.h"
#include "platform/runtime/keycodes.h"
#include "platform/schema/demo.h"
#include "support/fixtures/query_texts.h"
#include "support/fixtures/temp_database.h"
#include "support/harness/harness.h"

namespace {

using cb::test::Harness;
using cb::test::WindowView;

struct PickList {
    const char* name;
    std::function<void()> call;
    const char* exit = "?EXIT";
};

// Every stored row of every table, sorted: what a list must leave as it found it.
std::vector<std::string> AllRows(cb::db::Connection& db) {
    std::vector<std::string> rows;
    std::vector<std::string> seen;
    for (const cb::bruma::TableDecl* t : cb::bruma::RegisteredTables()) {
        if (t->kind != cb::bruma::TableKind::Table) continue;
        if (std::find(seen.begin(), seen.end(), t->sql_table) != seen.end()) continue;
        seen.push_back(t->sql_table);
        for (std::string& r :
             cb::testing::QueryTexts(db, "SELECT * FROM " + t->sql_table, "NULL")) {
            rows.push_back(t->sql_table + ": " + r);
        }
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// A partner list opened from a line whose account is the demo company's E01 account
// `coaid` (BCA 1111; receivable 1201, deferred 1202, advance 1203; payables 1301..1303).
std::function<void()> OnLine(std::int32_t coaid, void (*list)()) {
    return [coaid, list] {
        CAT2.Clear();
        CAT2.COAID = coaid;
        GLC7.EntityID = "E01";
        list();
    };
}

// A list opened from a voucher of document kind `kind` (and transaction type `type`).
std::function<void()> OnVoucher(const char* kind, const char* type, void (*list)()) {
    return [kind, type, list] {
        CAT4.DocType = kind;
        CAT4.TrType = type;
        list();
        CAT4.DocType = "1";
        CAT4.TrType = "";
    };
}

class SelectOnlyLists : public ::testing::Test {
  protected:
    void SetUp() override {
        cb::db::RegisterSuiteRoutines([] { return GLO.CURRENTLOGIN.str(); });
        ASSERT_TRUE(cb::db::CreateDemoData(db_.db()).ok());
        ds_SetPath(cb::access::kDataLocation, "", "");
        cb::access::Logout();
        ASSERT_TRUE(
            cb::access::AddUser(db_.db(), {"CLERK", "Carl", "Clerk", 1, 0}, "clerk-pw").ok());
        // Every right the employee pick list knows: the keys must do nothing even so.
        ASSERT_TRUE(cb::access::SetRights(db_.db(), "TEmpployee", "CLERK", 0x0Fu).ok());
        ASSERT_EQ(cb::access::Login("CLERK", "clerk-pw"), cb::access::LoginResult::Accepted);
        GLO.CURRENTLOGIN = "CLERK";
        GLO.CURRENTENTITYID = "E01";
        GLO.CURRENTSITEID = "JKT";
        GLO.DOCTYPE = "1";
        GLO.ENTITY1 = "";
        GLO.ENTITY2 = "ZZZZZZZZZZ";
        GLO.SITEID1 = "";
        GLO.SITEID2 = "ZZZZZZZZZZ";
        const cb::Date today = cb::Date::Today();
        GLO.CURRENTPERIOD = (today.Year() - 2000) * 12 + today.Month();
        // A cash receipt of today in E01, as the line forms that open these lists have it.
        CAT4.Clear();
        CAT4.SiteID = "JKT";
        CAT4.DocType = "1";
        CAT4.EntityID = "E01";
        CAT4.TrDate = today;
        CAT4.PeriodID = GLO.CURRENTPERIOD;
    }
    void TearDown() override { cb::access::Logout(); }

    cb::testing::TempDatabase db_;
};

TEST_F(SelectOnlyLists, InsertChangeAndDeleteChangeNoRow) {
    const cb::Date today = cb::Date::Today();
    const std::vector<PickList> lists = {
        {"MS_ContraAccount", MS_ContraAccount},
        {"MS_BankAccount", MS_BankAccount},
        {"MM_ListCOAID", [] { MM_ListCOAID(0); }},
        {"MT_ListCOAID2", OnVoucher("2", "", [] { MT_ListCOAID2(0); })},
        {"MT_ListCOAID3", MT_ListCOAID3},
        {"MT_ListCustomer", OnLine(1202, MT_ListCustomer)},
        {"MT_ListCustomer2", OnLine(1201, MT_ListCustomer2)},
        {"MT_ListCustomer3", MT_ListCustomer3},
        {"MT_ListCustomer4", OnLine(1203, MT_ListCustomer4)},
        {"MT_ListSupplier", OnLine(1302, MT_ListSupplier)},
        {"MT_ListSupplier2", OnLine(1301, MT_ListSupplier2)},
        {"MT_ListSupplier3", MT_ListSupplier3},
        {"MT_ListSupplier4", OnLine(1303, MT_ListSupplier4)},
        {"MT_ListCAL2", OnVoucher("4", "BD", MT_ListCAL2)},  // couple lists of a BCA disbursement
        {"MT_ListCAL3", MT_ListCAL3},
        {"Select_CAL_Free", Select_CAL_Free},
        {"MT_ListContra1", OnVoucher("5", "", MT_ListContra1)},
        {"MT_ListContra2", OnVoucher("5", "", MT_ListContra2)},
        {"MM_ListCAType", MM_ListCAType},
        {"MT_ListType2", OnLine(1111, MT_ListType2)},  // the system type of BCA
        {"MM_ListARType1", MM_ListARType1},
        {"MM_ListAPType1", MM_ListAPType1},
        {"MM_ListARType2", MM_ListARType2},
        {"MM_ListAPType2", MM_ListAPType2},
        {"MS_ListBank", MS_ListBank},
        {"MT_RatePeriod", MT_RatePeriod},
        {"MT_EmployeeBrowse", [] { MT_EmployeeBrowse("E01"); }},
        {"MT_ListProject", [] { MT_ListProject(1141); }},
        {"SelectXRRate_Date", [today] { SelectXRRate_Date(today); }},
        {"SelectCACashAccount", SelectCACashAccount},
        {"MS_CashAccountSelect", [] { MS_CashAccountSelect("1"); }},
        {"MS_BankAccountSelect", MS_BankAccountSelect},
        {"MT_CustomerBank", [] { MT_CustomerBank("C001"); }},
        {"MM_ContraAccountSelect", MM_ContraAccountSelect},
        {"Select_CAL_Detail3", Select_CAL_Detail3},
        {"MS_ListContra1", MS_ListContra1},
        {"MS_ListContra2", MS_ListContra2},
        {"MM_ApprovalSet", MM_ApprovalSet, "?Close"},
        {"TLOGINENTITIES", TLOGINENTITIES},
        {"TQYFORMSET", TQYFORMSET},
    };
    const std::vector<std::string> before = AllRows(db_.db());
    ASSERT_FALSE(before.empty());
    for (const PickList& list : lists) {
        SCOPED_TRACE(list.name);
        Harness h;
        h.On(list.name)
            .Check([](const WindowView& w) {
                // A row to act on, and no button that could change it.
                EXPECT_FALSE(w.Rows("?LIST").empty());
                for (const char* button : {"?INSERT", "?CHANGE", "?DELETE"}) {
                    if (w.Has(button)) {
                        EXPECT_FALSE(w.Visible(button)) << button;
                    }
                }
            })
            .ChooseRow("?LIST", 1)
            .Key("?LIST", cb::kInsertKey)
            .Key("?LIST", cb::kEnterKey)
            .Key("?LIST", cb::kDeleteKey)
            .Check([](const WindowView& w) { EXPECT_FALSE(w.Box().has_value()); })
            .Press(list.exit);
        GlobalRequest = cb::bruma::SelectRecord;
        ASSERT_TRUE(h.Run(list.call));
        EXPECT_EQ(GlobalResponse, cb::bruma::RequestCancelled);
        EXPECT_EQ(AllRows(db_.db()), before);
    }
}

}  // namespace
