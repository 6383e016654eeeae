// A small set of customers and suppliers for the partner pick lists: two entities, their
// accounts, GL groups with rows in one or both entities, and one partner per reason a list
// does or does not offer it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/connection.h"

namespace cb::testing {

inline void Sql(db::Connection& db, const std::string& statement,
                std::vector<db::SqlValue> values = {}) {
    ASSERT_TRUE(db.Exec(statement, values).ok()) << statement;
}

// Accounts per entity: E1 201 receivable, 202 deferred, 203 advance; E2 211, 212, 213. The
// payables use 301.. and 311.. the same way. GL group G1 has rows in E1 and E2, G2 only in E2.
// The login ANN may work in E1 only.
inline void AddPartnerAccounts(db::Connection& db) {
    for (int n : {201, 202, 203, 301, 302, 303}) {
        Sql(db,
            "INSERT INTO GLCOA (COAID, Code, LongDesc, EntityID, Blocked) VALUES (?1, ?2, 'A', "
            "'E1', 0)",
            {std::int64_t{n}, std::to_string(n)});
        Sql(db,
            "INSERT INTO GLCOA (COAID, Code, LongDesc, EntityID, Blocked) VALUES (?1, ?2, 'A', "
            "'E2', 0)",
            {std::int64_t{n + 10}, std::to_string(n + 10)});
    }
    Sql(db, "INSERT INTO LOGINENTITIES (LoginID, EntityID) VALUES ('ANN', 'E1')");
}

// Customers: A1 (G1), A2 (G2), B1 (G1, blocked), N1 (G1, block NULL), S1 (G1, orders blocked,
// credit doubtful, limit ignored). Groups A: 1 "North", 2 "South".
inline void AddCustomerFixture(db::Connection& db) {
    AddPartnerAccounts(db);
    Sql(db,
        "INSERT INTO ARTABLENAMES (ID, CheckToReceivable_, GroupACaption, GroupBCaption, "
        "GroupCCaption, "
        "GroupDCaption) VALUES (1, 0, 'Region', 'Segment', '', 'Size')");
    Sql(db,
        "INSERT INTO ARCUSTOMERGROUPA (GroupA_ID, Description) VALUES (1, 'North'), (2, 'South')");
    Sql(db,
        "INSERT INTO ARGLGROUP (ID, Description) VALUES ('G1', 'Group one'), ('G2', 'Group two')");
    Sql(db,
        "INSERT INTO ARGLGROUPDTL (ID, EntityID, AR_Acc, AR_Advance, AR_DeferredPmt) VALUES "
        "('G1', 'E1', 201, 203, 202), ('G1', 'E2', 211, 213, 212), ('G2', 'E2', 211, 213, 212)");
    const char* insert =
        "INSERT INTO ARCUSTOMER (CustID, CustName, Address, GL_GroupID, GroupA_ID, BlockAR_, "
        "BlockSO_, "
        "CreditStatus, IgnoreCL_) VALUES (?1, ?2, 'Street', ?3, ?4, ?5, ?6, ?7, ?8)";
    auto add = [&](const char* id, const char* group, int group_a, db::SqlValue block, int block_so,
                   int status, int ignore) {
        Sql(db, insert,
            {std::string(id), std::string("Customer ") + id, std::string(group),
             std::int64_t{group_a}, block, std::int64_t{block_so}, std::int64_t{status},
             std::int64_t{ignore}});
    };
    add("A1", "G1", 1, std::int64_t{0}, 0, 1, 0);
    add("A2", "G2", 2, std::int64_t{0}, 0, 3, 0);
    add("B1", "G1", 1, std::int64_t{1}, 0, 1, 0);
    add("N1", "G1", 1, db::SqlValue{}, 0, 1, 0);
    add("S1", "G1", 2, std::int64_t{0}, 1, 2, 1);
}

// Suppliers: P1 (G1, group A 0), P2 (G2, group 1), PB (G1, group 0, blocked), PO (G1, group 2,
// orders blocked, doubtful). Accounts: E1 301 payable, 302 deferred, 303 advance; E2 311..313.
inline void AddSupplierFixture(db::Connection& db) {
    AddPartnerAccounts(db);
    Sql(db,
        "INSERT INTO APTABLENAMES (ID, GroupACaption, GroupBCaption, CheckToPayable_) VALUES (1, "
        "'Category', '', 0)");
    Sql(db,
        "INSERT INTO APSUPPLIERGROUPA (GroupA_ID, Description) VALUES (0, 'General'), (1, "
        "'Import'), (2, 'Tools')");
    Sql(db,
        "INSERT INTO APGLGROUP (ID, Description) VALUES ('G1', 'Group one'), ('G2', 'Group two')");
    Sql(db,
        "INSERT INTO APGLGROUPDTL (ID, EntityID, AP_Acc, AP_Advance, AP_DeferredPmt) VALUES "
        "('G1', 'E1', 301, 303, 302), ('G1', 'E2', 311, 313, 312), ('G2', 'E2', 311, 313, 312)");
    const char* insert =
        "INSERT INTO APSUPPLIER (SuppID, SuppName, Address, GL_GroupID, GroupA_ID, BlockAP_, "
        "BlockPO_, "
        "CreditStatus, IgnoreCL_) VALUES (?1, ?2, 'Street', ?3, ?4, ?5, ?6, ?7, 0)";
    auto add = [&](const char* id, const char* group, int group_a, int block, int block_po,
                   int status) {
        Sql(db, insert,
            {std::string(id), std::string("Supplier ") + id, std::string(group),
             std::int64_t{group_a}, std::int64_t{block}, std::int64_t{block_po},
             std::int64_t{status}});
    };
    add("P1", "G1", 0, 0, 0, 1);
    add("P2", "G2", 1, 0, 0, 1);
    add("PB", "G1", 0, 1, 0, 1);
    add("PO", "G1", 2, 0, 1, 2);
}

// Contra lists by their receivables and payables switches (PostAR_, PostARAdv_, PostAP_,
// PostAPAdv_): NONE 0000, AR 1000, ARADV 0100, BOTH 1100, AR2 2000 (2 counts as off), AP
// 0010, APADV 0001, APBOTH 0011.
inline void AddPostingLists(db::Connection& db) {
    struct L {
        const char* id;
        int ar, ar_adv, ap, ap_adv;
    };
    for (const L& l : {L{"NONE", 0, 0, 0, 0}, L{"AR", 1, 0, 0, 0}, L{"ARADV", 0, 1, 0, 0},
                       L{"BOTH", 1, 1, 0, 0}, L{"AR2", 2, 0, 2, 0}, L{"AP", 0, 0, 1, 0},
                       L{"APADV", 0, 0, 0, 1}, L{"APBOTH", 0, 0, 1, 1}}) {
        Sql(db,
            "INSERT INTO CACONTRAACCLIST (ListID, COAID, Description, ConnType, Blocked_, PostAR_, "
            "PostARAdv_, "
            "PostAP_, PostAPAdv_) VALUES (?1, 201, 'L', 0, 0, ?2, ?3, ?4, ?5)",
            {std::string(l.id), std::int64_t{l.ar}, std::int64_t{l.ar_adv}, std::int64_t{l.ap},
             std::int64_t{l.ap_adv}});
    }
}

}  // namespace cb::testing
