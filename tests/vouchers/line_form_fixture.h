// A small company for the receipt line form: one cash receipt JKT/1 (type CR, entity E1,
// period 1, rate period 1, currency 1 IDR and currency 2 USD at 15000) with lines 1, 2 and 5
// already stored, the accounts and contra lists one per rule of the form, a customer and a
// supplier with their GL groups, and CLERK logged in with the rights it is given.
//   accounts: 1 cash IDR; 201 receivable IDR; 202 other receivable IDR; 5 expense USD (needs
//             a cost-centre split in group 1); 6 fixed-currency IDR; 7 bank loan IDR; 8 blocked;
//             9 of entity E3 outside the login's entities; 10 in currency EUR without a rate
//   lists:    FREE (0, 5), FREE6 (0, 6, fixed account), CUST (2, 201, receivables,
//             allocates), CUSTX (2, 202, receivables), SUPP (1), BOND (3), PROJ (4, 7),
//             BLK (0, 5, blocked), BLKACC (0, 8), OTHER (0, 9), EURO (0, 10)
//   partners: C1 "Andi" (group G1: receivable 201), CB blocked; S1 "Budi" (group 3)
#pragma once

#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "platform/access/access.h"
#include "platform/bruma/globals.h"
#include "support/fixtures/query_texts.h"
#include "support/fixtures/temp_database.h"
#include "support/harness/harness.h"

// The controls a line of a closed period leaves disabled, every line form alike.
inline const std::vector<std::string> kClosedLineControls = {"?CAT2:LISTID",
                                                             "?CALLLOOKUP",
                                                             "?LOC:ACCCODE",
                                                             "?CALLLOOKUP:5",
                                                             "?CAT2:CURRENCYID:4",
                                                             "?CAT2:AMOUNT",
                                                             "?CAT2:AMOUNT1",
                                                             "?CAT2:AMOUNT2",
                                                             "?CAT2:REMARKS",
                                                             "?CAT2:CUSTOMERID",
                                                             "?CALLLOOKUP:3",
                                                             "?CAT2:SUPPLIERID",
                                                             "?CALLLOOKUP:4",
                                                             "?PMA:SCHNO_",
                                                             "?CALLLOOKUP:2",
                                                             "?ALC:TAMOUNT3",
                                                             "?SAVE",
                                                             "?CLEAR",
                                                             "?DELETE",
                                                             "?LOC:USETPL",
                                                             "?LOC:TPL",
                                                             "?CALLLOOKUP:6",
                                                             "?CCI:CC_ID",
                                                             "?CALLLOOKUP:7",
                                                             "?CCI:PCT_",
                                                             "?CCI:PCT",
                                                             "?CCI:AMOUNT",
                                                             "?SAVE:2",
                                                             "?CLEAR:2",
                                                             "?DELETE:2",
                                                             "?SHOWALL",
                                                             "?COSTCENTERDTL"};

namespace cb::test {

// GoogleTest builds a new fixture object for each test, so rows a test changes through db_ don't
// carry over to the next one. SetUp stores the company rows, fills the global settings and logs in
// last. A test then calls LoadHeader and LoadLine to put stored records into the global buffers
// CAT4 and CAT2, acts on a form, and reads the outcome back with Rows.
class LineFormTest : public ::testing::Test {
  public:
    void SetUp() override {
        ds_SetPath(cb::access::kDataLocation, "", "");
        // The login, GLO and the two request variables live outside the fixture object, so they
        // would carry over from an earlier test in the same process. They are cleared before any
        // setup, and the reset has to stay ahead of the GLO assignments further down or it would
        // undo them.
        cb::access::Logout();
        cb::bruma::ResetGlobals();
        GlobalRequest = 0;
        GlobalResponse = 0;
        // E1 is the one entity given to CLERK. Account 9 belongs to E3 and so falls outside the
        // login, and E2, set below as GLO.ENTITY2, has no row here either.
        Exec("INSERT INTO LOGINENTITIES (LoginID, EntityID) VALUES ('CLERK', 'E1')");
        struct Account {
            int coaid;
            const char *code, *entity, *currency;
            int blocked, fixed_ccy;
        };
        // Each row gives id, code, entity, currency, blocked and fixed currency, in the order of
        // the struct's fields. For example {5, "5-010", "E1", "USD", 0, 0} becomes VALUES (5,
        // '5-010', 'Account 5-010', 'E1', 'USD', 0, 0, 0). The last column isn't in the table: it
        // is 6 for account 1 and 0 for the others.
        for (const Account& a : std::vector<Account>{{1, "1-100", "E1", "IDR", 0, 0},
                                                     {201, "2-010", "E1", "IDR", 0, 0},
                                                     {202, "2-020", "E1", "IDR", 0, 0},
                                                     {5, "5-010", "E1", "USD", 0, 0},
                                                     {6, "6-010", "E1", "IDR", 0, 1},
                                                     {7, "7-010", "E1", "IDR", 0, 0},
                                                     {8, "8-010", "E1", "IDR", 1, 0},
                                                     {9, "9-010", "E3", "IDR", 0, 0},
                                                     {10, "10-010", "E1", "EUR", 0, 0}}) {
            Exec(
                "INSERT INTO GLCOA (COAID, Code, LongDesc, EntityID, CurrencyID, Blocked, "
                "FixedCcy, SystemAcc_) "
                "VALUES (" +
                std::to_string(a.coaid) + ", '" + a.code + "', 'Account " + a.code + "', '" +
                a.entity + "', '" + a.currency + "', " + std::to_string(a.blocked) + ", " +
                std::to_string(a.fixed_ccy) + ", " + (a.coaid == 1 ? "6" : "0") + ")");
        }
        // This row ties account 5 to cost-centre group 1. The centres D1 and D2 below carry the
        // same CC_No, so an amount on that account can be split over two centres.
        Exec("INSERT INTO GLCOACC (COAID, CC_No) VALUES (5, 1)");
        Exec("INSERT INTO GLCOSTCENTERNAMES (No_, Description) VALUES (1, 'Department')");
        Exec(
            "INSERT INTO GLCOSTCENTER (CC_No, CC_ID, Description, Closed) VALUES (1, 'D1', "
            "'Sales', 0)");
        Exec(
            "INSERT INTO GLCOSTCENTER (CC_No, CC_ID, Description, Closed) VALUES (1, 'D2', "
            "'Office', 0)");
        struct List {
            const char* id;
            int conn, coaid, post_ar, pmt_alloc, fixed, blocked;
        };
        // The struct holds the connection type before the account, while the INSERT names COAID
        // before ConnType, so the two swap places in the statement. {"CUST", 2, 201, 1, 1, 0, 0}
        // becomes ('CUST', 201, 'List CUST', 2, 1, 1, 0, 0). PROJ has the fixed-account flag set
        // just as FREE6 does.
        for (const List& l : std::vector<List>{{"FREE", 0, 5, 0, 0, 0, 0},
                                               {"FREE6", 0, 6, 0, 0, 1, 0},
                                               {"CUST", 2, 201, 1, 1, 0, 0},
                                               {"CUSTX", 2, 202, 1, 0, 0, 0},
                                               {"SUPP", 1, 5, 0, 0, 0, 0},
                                               {"BOND", 3, 5, 0, 0, 0, 0},
                                               {"PROJ", 4, 7, 0, 0, 1, 0},
                                               {"BLK", 0, 5, 0, 0, 0, 1},
                                               {"BLKACC", 0, 8, 0, 0, 0, 0},
                                               {"OTHER", 0, 9, 0, 0, 0, 0},
                                               {"EURO", 0, 10, 0, 0, 0, 0}}) {
            // The std::string wrapper is needed because the next operand, l.id, is a plain char
            // pointer, and two pointers can't be joined with +.
            Exec(std::string("INSERT INTO CACONTRAACCLIST (ListID, COAID, Description, ConnType, "
                             "PostAR_, PmtAlloc_, "
                             "FixedCOAID, Blocked_) VALUES ('") +
                 l.id + "', " + std::to_string(l.coaid) + ", 'List " + l.id + "', " +
                 std::to_string(l.conn) + ", " + std::to_string(l.post_ar) + ", " +
                 std::to_string(l.pmt_alloc) + ", " + std::to_string(l.fixed) + ", " +
                 std::to_string(l.blocked) + ")");
        }
        Exec(
            "INSERT INTO ARCUSTOMER (CustID, CustName, GL_GroupID, BlockAR_) VALUES ('C1', 'Andi', "
            "'G1', 0)");
        Exec(
            "INSERT INTO ARCUSTOMER (CustID, CustName, GL_GroupID, BlockAR_) VALUES ('CB', "
            "'Blocked', 'G1', 1)");
        // G1 leads to receivable account 201 in entity E1. That is the account of list CUST,
        // whereas CUSTX posts to 202 and so differs from the customer's group.
        Exec(
            "INSERT INTO ARGLGROUPDTL (ID, EntityID, AR_Acc, AR_Advance) VALUES ('G1', 'E1', 201, "
            "0)");
        // The group 3 of this supplier is in GroupA_ID; GL_GroupID holds the separate text H1.
        Exec(
            "INSERT INTO APSUPPLIER (SuppID, SuppName, GL_GroupID, GroupA_ID, BlockAP_) VALUES "
            "('S1', 'Budi', 'H1', 3, 0)");
        Exec(
            "INSERT INTO CATRTYPE (TrType, COAID, DocType, Inflow_, System_) VALUES ('CR', 1, '1', "
            "1, 0)");
        Exec(
            "INSERT INTO CATRTYPE (TrType, COAID, DocType, Inflow_, System_) VALUES ('BR', 1, '3', "
            "1, 0)");
        Exec("INSERT INTO QYPERIOD (PeriodID, CAStatus) VALUES (1, 0)");
        // EUR gets a currency row but no rate row below, which is what makes account 10 and list
        // EURO the case of a known currency without a rate.
        for (const char* currency : {"EUR", "IDR", "USD"}) {
            Exec(std::string("INSERT INTO QYCURRENCY (CurrencyID, Description) VALUES ('") +
                 currency + "', '" + currency + "')");
        }
        // IDR has a rate of 1 against itself, so the base currency has a rate row like USD does.
        // With the USD row, 2 USD come to 30000 IDR. The receipt header below repeats the period 1
        // and the rate 15000, so these values must be changed together.
        Exec("INSERT INTO QYXRATE (XRPeriod, Ccy1, Ccy2, Rate) VALUES (1, 'IDR', 'IDR', 1)");
        Exec("INSERT INTO QYXRATE (XRPeriod, Ccy1, Ccy2, Rate) VALUES (1, 'IDR', 'USD', 15000)");
        Exec(
            "INSERT INTO CATRHDR (SiteID, CATRSys, TrNo, TrType, DocType, PeriodID, EntityID, "
            "XRPeriod, XRStdRate, "
            "TrDate) VALUES ('JKT', 1, 'CR0001', 'CR', '1', 1, 'E1', 1, 15000, '2026-12-01')");
        // The numbers leave a gap on purpose of the data: three lines are stored but the highest
        // is 5, so counting lines would give 4 as the next number while going by the highest gives
        // 6. Each line credits 100 IDR to account 6, 300 in all.
        for (int line : {1, 2, 5}) {
            Exec(
                "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, ListID, COAID, CurrencyID, "
                "Amount, DC) VALUES "
                "('JKT', 1, " +
                std::to_string(line) + ", 'FREE6', 6, 'IDR', 100, 'C')");
        }
        GLO.CCY1 = "IDR";
        GLO.CCY2 = "USD";
        GLO.ENTITY1 = "E1";
        GLO.ENTITY2 = "E2";
        // This must name a ListID stored above; FREE is the unblocked list on account 5 with
        // connection type 0.
        GLO.DEFAULTCONTRAACCLIST = "FREE";
        // The user has to exist before LogIn, which signs in with this same password. A failure
        // here leaves SetUp at once, and GoogleTest then skips the test body.
        ASSERT_TRUE(
            cb::access::AddUser(db_.db(), {"CLERK", "Carl", "Clerk", 1, 0}, "clerk-pw").ok());
        // All 32 bits are set, so a test starts with every right in the mask. One that needs fewer
        // calls LogIn again with a smaller mask.
        LogIn(0xFFFFFFFFu);
    }
    // GoogleTest runs this before the members are destroyed, so the session ends while db_ still
    // exists.
    void TearDown() override { cb::access::Logout(); }

    // Stores the same mask for both the receipt procedure and the line procedure, then signs CLERK
    // in. The rights are written first so that they are already in place when the login happens.
    void LogIn(std::uint32_t mask) {
        ASSERT_TRUE(cb::access::SetRights(db_.db(), "UpdateCAReceipt", "CLERK", mask).ok());
        ASSERT_TRUE(cb::access::SetRights(db_.db(), "UpdateCATRDtl", "CLERK", mask).ok());
        ASSERT_EQ(cb::access::Login("CLERK", "clerk-pw"), cb::access::LoginResult::Accepted);
    }
    // A failing statement is reported with its SQL text. The ASSERT leaves only this helper, so
    // the caller carries on with its next statement; during SetUp the recorded failure still keeps
    // the test body from running.
    void Exec(const std::string& sql) { ASSERT_TRUE(db_.db().Exec(sql).ok()) << sql; }
    // Every row of a one-column-or-more query, the columns joined by "|".
    std::vector<std::string> Rows(const std::string& sql) {
        return cb::testing::QueryTexts(db_.db(), sql, "<null>");
    }
    // The header of JKT/1 into the CAT4 buffer, as the header form leaves it.
    void LoadHeader(int sys = 1);
    // Line `line` of JKT/1 into the CAT2 buffer, as the header form's list leaves it.
    void LoadLine(int line);

    // Members are built in this order and destroyed in reverse, so the database is there before
    // the harness and outlasts it.
    cb::testing::TempDatabase db_;
    Harness h_;
};

}  // namespace cb::test

#include "platform/bruma/tables/ca_vouchers.h"

namespace cb::test {

// The two key fields are set first because GetByKey finds the record through them, and 0 means it
// was found. The default of 1 fits the receipt stored by SetUp; for another number the test must
// first insert a JKT header with it. The body stands below the class, after the include that
// supplies the table declarations, and is inline so that several test sources can include this
// header.
inline void LineFormTest::LoadHeader(int sys) {
    Relate::CATRHDR.OpenTable();
    CAT4.SiteID = "JKT";
    CAT4.CATRSys = sys;
    ASSERT_EQ(Access::CATRHDR.GetByKey(CATRHDR_Record::KEY1), 0);
    Relate::CATRHDR.CloseTable();
}

inline void LineFormTest::LoadLine(int line) {
    Relate::CATRDTL.OpenTable();
    CAT2.SiteID = "JKT";
    CAT2.CATRSys = 1;
    CAT2.CA_DetSys = line;
    ASSERT_EQ(Access::CATRDTL.GetByKey(CATRDTL_Record::KEY1), 0);
    Relate::CATRDTL.CloseTable();
}

}  // namespace cb::test
