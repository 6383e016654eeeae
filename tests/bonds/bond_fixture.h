// The bond windows over the demo company: group SBG-BNI (IDR, collateral of 2,000,000,000 IDR
// and 50,000 USD), bond SB-001 entered, SB-002 disbursed, SB-003 disbursed and received. CLERK
// holds every right of the bond windows but Restrict Ignore.
#pragma once

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "bonds/bonds.h"
#include "platform/access/access.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_bonds.h"
#include "platform/db/bond_routines.h"
#include "platform/db/suite_routines.h"
#include "platform/runtime/date_time.h"
#include "platform/schema/demo.h"
#include "support/fixtures/temp_database.h"
#include "support/harness/harness.h"

namespace cb::test {

using Texts = std::vector<std::string>;

// Prepares a demo database, a logged-in clerk and the global state that the bond windows read,
// then offers helpers to query the result. SetUp registers the routines, creates the data, adds
// the user with its rights and logs in, and finally fills the globals and clears the record
// buffers. A derived fixture calls it before adding rows of its own. Tests load a group or bond
// into its buffer, run a form through the harness, and compare the stored rows as text.
class BondTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ds_SetPath(cb::access::kDataLocation, "", "");
        cb::access::Logout();
        // The request, the response and the buffers cleared at the end are globals that outlive a
        // test, so they are reset to keep one test from steering the next.
        GlobalRequest = 0;
        GlobalResponse = 0;
        // The login is passed as a function, so it is read when a routine asks for it; the value
        // assigned further down is therefore seen.
        cb::db::RegisterSuiteRoutines([] { return GLO.CURRENTLOGIN.str(); });
        cb::db::RegisterBondRoutines();
        ASSERT_TRUE(cb::db::CreateDemoData(db_.db(), {{"CLERK", "BOSS"}}).ok());
        ASSERT_TRUE(
            cb::access::AddUser(db_.db(), {"CLERK", "Carl", "Clerk", 1, 0}, "clerk-pw").ok());
        for (const auto& [name, mask] :
             std::vector<std::pair<std::string, std::uint32_t>>{{"TCABondGroup", 0x3F},
                                                                {"MM_BondGroupForm", 0x1F},
                                                                {"MM_BondCollateralForm", 0x1},
                                                                {"MM_Bond", 0x3F},
                                                                {"MM_BondForm", 0x3},
                                                                {"MP_BondBankOut", 0x3},
                                                                {"MP_VoidBondBankOut", 0x1},
                                                                {"TEmpployee", 0xF},
                                                                {"BankReceipt", 0x1FFFF}})
            ASSERT_TRUE(cb::access::SetRights(db_.db(), name, "CLERK", mask).ok());
        ASSERT_EQ(cb::access::Login("CLERK", "clerk-pw"), cb::access::LoginResult::Accepted);
        const cb::Date today = cb::Date::Today();
        year_ = today.Year();
        GLO.CURRENTLOGIN = "CLERK";
        // Counts months from the year 2000: March 2024 gives 24 * 12 + 3 = 291.
        GLO.CURRENTPERIOD = (today.Year() - 2000) * 12 + today.Month();
        GLO.CURRENTSITEID = "JKT";
        GLO.CURRENTENTITYID = "E01";
        GLO.CCY1 = "IDR";
        GLO.CCY2 = "USD";
        // The rate period uses another form, two digits of the year followed by the month, so
        // March 2024 gives 2403.
        GLO.CACURRENTXRPERIOD = (today.Year() % 100) * 100 + today.Month();
        GLO.SITEID1 = "";
        GLO.SITEID2 = "ZZZZZZZZZZ";
        GLO.ENTITY1 = "";
        GLO.ENTITY2 = "ZZZZZZZZZZ";
        CAG.Clear();
        CAO.Clear();
        CAR.Clear();
    }
    void TearDown() override { cb::access::Logout(); }

    // A failed ASSERT leaves this helper but not the test that called it, which runs on with the
    // failure recorded.
    void Exec(const std::string& sql) { ASSERT_TRUE(db_.db().Exec(sql).ok()) << sql; }
    // Gives one text per row with its columns joined by a bar, so a whole row can be compared at
    // once, as in "1000|1000".
    Texts Query(const std::string& sql) {
        cb::db::Rows rows;
        const cb::db::Status status = db_.db().Query(sql, {}, rows);
        EXPECT_TRUE(status.ok()) << sql << ": " << status.message;
        Texts out;
        for (const auto& r : rows.rows) {
            std::string line;
            for (const auto& v : r) {
                if (!line.empty()) line += "|";
                if (const auto* s = std::get_if<std::string>(&v)) line += Plain(*s);
                if (const auto* i = std::get_if<std::int64_t>(&v)) line += std::to_string(*i);
                if (const auto* d = std::get_if<double>(&v)) {
                    // The conversion writes six decimals, which are cut back: 2.5 goes from
                    // "2.500000" to "2.5", and 3 ends as "3" once the bare point is dropped, equal
                    // to the same number read as an integer.
                    std::string t = std::to_string(*d);
                    while (!t.empty() && t.back() == '0') t.pop_back();
                    if (!t.empty() && t.back() == '.') t.pop_back();
                    line += t;
                }
                if (std::holds_alternative<std::monostate>(v)) line += "<null>";
            }
            out.push_back(line);
        }
        return out;
    }
    // A number as SQLite writes it: the server's numeric keeps its four places.
    static std::string Plain(std::string s) {
        static const std::regex number("-?[0-9]+\\.[0-9]+");
        // Text without a decimal point is returned untouched, so "2000000000" keeps its zeros.
        // "12.5000" becomes "12.5", and "100.0000" stops at the point and becomes "100".
        if (!std::regex_match(s, number)) return s;
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
        return s;
    }
    std::string One(const std::string& sql) {
        const Texts t = Query(sql);
        return t.empty() ? "<none>" : t.front();
    }
    // The group (and bond) into the buffers, as the lists leave them for the forms.
    static void LoadGroup(const std::string& id = "SBG-BNI") {
        // Clearing first removes the fields of an earlier record; the key must then be set before
        // the read that uses it.
        CAG.Clear();
        CAG.BondGroupID = id;
        Access::CABONDGROUP.GetByKey(CABONDGROUP_Record::CABONDGROUP);
    }
    static void LoadBond(const std::string& id) {
        CAO.Clear();
        CAO.BondID = id;
        Access::CABOND.GetByKey(CABOND_Record::CABOND);
    }
    // The month comes first in the arguments but second in the text: Day(3, 7) in 2024 gives
    // "07-03-2024".
    std::string Day(int month, int day) const {
        char text[16];
        std::snprintf(text, sizeof text, "%02d-%02d-%04d", day, month, year_);
        return text;
    }

    // Members are destroyed in reverse order, so the harness goes before the database its windows
    // used.
    cb::testing::TempDatabase db_;
    Harness h_;
    int year_ = 0;
};

}  // namespace cb::test
