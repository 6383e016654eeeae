// The receipt line form's company with the vouchers of every disbursement and check kind: one
// header JKT/10..15 per kind ("2" cash disbursement CD, "4" bank disbursement BD, "5" receive
// checks RC, "6" deposit DP, "7" clear issued checks CL, "8" issue checks IC), each with no
// line yet; the cash, bank and advance accounts 13 (1-110), 11 (1-200) and 12 (1-300); and
// the lists WIZ (free, for the check wizards), ADV (free, on the advance account) and OPEN
// (free, on account 202, which needs no cost-centre split).
#pragma once

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "platform/db/cash_routines.h"
#include "platform/runtime/ini.h"
#include "vouchers/line_form_fixture.h"
#include "vouchers/mt_detail1.h"

namespace cb::test {

struct VoucherKind {
    const char* kind;
    int sys;
    const char* type;
};
inline const std::vector<VoucherKind> kDisbursementKinds = {{"2", 10, "CD"}, {"4", 11, "BD"},
                                                            {"5", 12, "RC"}, {"6", 13, "DP"},
                                                            {"7", 14, "CL"}, {"8", 15, "IC"}};

class DisbursementLineTest : public LineFormTest {
  public:
    void SetUp() override {
        LineFormTest::SetUp();
        cb::db::RegisterCashRoutines();
        // The user's supplier-group range, which the form loads when it opens: groups 1 to 5.
        ASSERT_TRUE(cb::PutIniEntry(".\\ap.ini", "Preserved", "Glo:FromSuppGroup", "1"));
        ASSERT_TRUE(cb::PutIniEntry(".\\ap.ini", "Preserved", "Glo:ToSuppGroup", "5"));
        for (const auto& [coaid, code, cb] : std::vector<std::tuple<int, const char*, int>>{
                 {13, "1-110", 1}, {11, "1-200", 2}, {12, "1-300", 4}}) {
            Exec(
                "INSERT INTO GLCOA (COAID, Code, LongDesc, EntityID, CurrencyID, Blocked, "
                "FixedCcy, SystemAcc_) VALUES (" +
                std::to_string(coaid) + ", '" + code + "', 'Account " + code +
                "', 'E1', 'IDR', 0, 0, 0)");
            Exec("INSERT INTO CACASHACCOUNTS (COAID, Code, CB_) VALUES (" + std::to_string(coaid) +
                 ", '" + code + "', " + std::to_string(cb) + ")");
        }
        for (const auto& [id, coaid, wizard] : std::vector<std::tuple<const char*, int, int>>{
                 {"WIZ", 5, 1}, {"ADV", 12, 0}, {"OPEN", 202, 0}}) {
            Exec(std::string("INSERT INTO CACONTRAACCLIST (ListID, COAID, Description, ConnType, "
                             "PostAR_, PostAP_, PmtAlloc_, PostARAdv_, PostAPAdv_, FixedCOAID, "
                             "Wizard_, Blocked_) VALUES ('") +
                 id + "', " + std::to_string(coaid) + ", 'List " + id + "', 0, 0, 0, 0, 0, 0, 0, " +
                 std::to_string(wizard) + ", 0)");
        }
        for (const VoucherKind& k : kDisbursementKinds) {
            Exec(std::string("INSERT INTO CATRTYPE (TrType, COAID, DocType, Inflow_, System_) "
                             "VALUES ('") +
                 k.type + "', 1, '" + k.kind + "', 0, 0)");
            Exec(std::string("INSERT INTO CATRHDR (SiteID, CATRSys, TrNo, TrType, DocType, "
                             "PeriodID, EntityID, XRPeriod, XRStdRate, TrDate) VALUES ('JKT', ") +
                 std::to_string(k.sys) + ", '" + k.type + "0001', '" + k.type + "', '" + k.kind +
                 "', 1, 'E1', 1, 15000, '2026-12-01')");
        }
    }

    void TearDown() override {
        if (const auto file = cb::ResolveIniFile(".\\ap.ini")) std::filesystem::remove(*file);
        LineFormTest::TearDown();
    }

    int RunForm(int request, int flag = 1) {
        GlobalRequest = request;
        EXPECT_TRUE(h_.Run([flag] { MT_Detail1(static_cast<std::uint8_t>(flag)); }));
        return GlobalResponse;
    }
    // A stored line of voucher `sys`.
    void AddLine(int sys, int line, const std::string& list, int coaid, const std::string& amount,
                 const std::string& more_columns = "", const std::string& more_values = "") {
        Exec(
            "INSERT INTO CATRDTL (SiteID, CATRSys, CA_DetSys, ListID, COAID, CurrencyID, Amount, "
            "DC" +
            more_columns + ") VALUES ('JKT', " + std::to_string(sys) + ", " + std::to_string(line) +
            ", '" + list + "', " + std::to_string(coaid) + ", 'IDR', " + amount + ", 'D'" +
            more_values + ")");
    }
    // Line `line` of voucher `sys` into the CAT2 buffer, as the header form's list leaves it.
    void LoadSysLine(int sys, int line) {
        Relate::CATRDTL.OpenTable();
        CAT2.SiteID = "JKT";
        CAT2.CATRSys = sys;
        CAT2.CA_DetSys = line;
        ASSERT_EQ(Access::CATRDTL.GetByKey(CATRDTL_Record::KEY1), 0);
        Relate::CATRDTL.CloseTable();
    }
    std::vector<std::string> Line(int sys, int line) {
        return Rows(
            "SELECT ListID, COAID, CurrencyID, Amount, AmountCA, Amount1, Amount2, DC, CustomerID, "
            "SupplierID FROM CATRDTL WHERE SiteID = 'JKT' AND CATRSys = " +
            std::to_string(sys) + " AND CA_DetSys = " + std::to_string(line));
    }
};

inline std::string Trimmed(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

}  // namespace cb::test
