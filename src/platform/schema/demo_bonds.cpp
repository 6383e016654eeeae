#include "platform/schema/demo_bonds.h"

#include "platform/db/bond_routines.h"
#include "platform/db/routines.h"
#include "platform/schema/all.h"

namespace cb::db {

namespace {

Decimal Whole(std::int64_t n) {
    return Decimal::FromInt(n);
}

Decimal Pct(std::int64_t hundredths) {
    return Decimal::FromRaw(hundredths * 100);
}

}  // namespace

Status AddBondDemo(Connection& db, demo::Writer& w, Date today,
                   const std::vector<std::string>& logins) {
    RegisterBondRoutines();
    const std::string login = logins.empty() ? std::string("ADMIN") : logins.front();
    const int year = today.Year();
    // E01's accounts: 303 the guarantees, 141 the bank loan (fixed IDR), 202 the deposits.
    struct ListDef {
        const char* id;
        const char* description;
        std::int32_t coaid;
        const char* code;
    };
    const ListDef lists[] = {{"SB-GUAR", "Surety bond guarantees", 1303, "1303.01"},
                             {"SB-LTV", "Surety bond loan to value", 1141, "2141.01"},
                             {"SB-MARGIN", "Surety bond margin deposits", 1202, "1202.01"}};
    for (const ListDef& l : lists) {
        CACONTRAACCLIST_Record list;
        list.ListID = l.id;
        list.COAID = l.coaid;
        list.Description = l.description;
        list.ConnType = 3;
        list.FixedCOAID = 1;
        list.Code = l.code;
        list.RegisterDate_DATE = today;
        list.RegisterDate_TIME = Time::FromHms(8, 0, 0);
        list.InsertLoginID = login;
        w.Add(list);
    }
    CABONDGROUP_Record group;
    group.BondGroupID = "SBG-BNI";
    group.Desc_ = "Surety bonds through BNI";
    group.BondStartDate = Date::FromYmd(year, 1, 1);
    group.BondDueDate = Date::FromYmd(year, 12, 31);
    group.CurrencyID = "IDR";
    group.Address = "Jl. Jend. Sudirman 1, Jakarta";
    group.SuretyBondListID = "SB-GUAR";
    group.LoanToValueListID = "SB-LTV";
    group.MarginDepositListID = "SB-MARGIN";
    group.ProvisionListID = "BANKCHG";
    group.AdminFeeListID = "BANKCHG";
    group.SuretyBondPct = Pct(1000);
    group.LoanToValuePct = Pct(2000);
    group.MarginDepositPct = Pct(500);
    group.ProvisionPct = Pct(100);
    group.AdminFeePct = Pct(50);
    group.ProvisionMinValue = Whole(500'000);
    group.AdminFeeMinValue = Whole(100'000);
    group.OtherCCYCLPct = Pct(5000);
    w.Add(group);
    struct CollateralDef {
        std::int16_t no;
        const char* type;
        std::int64_t amount;
        const char* currency;
        const char* remarks;
    };
    const CollateralDef collateral[] = {{1, "Deposit", 2'000'000'000, "IDR", "Time deposit BNI"},
                                        {2, "BankGuarantee", 50'000, "USD", "Stand-by letter"}};
    for (const CollateralDef& c : collateral) {
        CABONDCOLLATERAL_Record r;
        r.BondGroupID = "SBG-BNI";
        r.No_ = c.no;
        r.Type_ = c.type;
        r.Amount = Whole(c.amount);
        r.Expired = Date::FromYmd(year + 1, 12, 31);
        r.Remarks = c.remarks;
        r.CurrencyID = c.currency;
        w.Add(r);
    }
    struct BondDef {
        const char* id;
        const char* description;
        const char* customer;
        std::int64_t amount;
    };
    const BondDef bonds[] = {{"SB-001", "Bid bond toll road tender", "C001", 100'000'000},
                             {"SB-002", "Performance bond warehouse", "C002", 250'000'000},
                             {"SB-003", "Advance payment bond", "C001", 80'000'000}};
    for (const BondDef& b : bonds) {
        CABOND_Record bond;
        bond.BondID = b.id;
        bond.Desc_ = b.description;
        bond.BondGroupID = "SBG-BNI";
        bond.ContactPerson = "Budi Santoso";
        bond.CustID = b.customer;
        bond.RequiredAmount = Whole(b.amount);
        bond.RequestDocNo = std::string("REQ/") + b.id;
        bond.RequestDate = Date::FromYmd(year, 1, 2);
        bond.AddressedTo = "PT Jasa Marga (Persero)";
        bond.Purpose = b.description;
        bond.CurrencyID = "IDR";
        bond.SelfFinancing = Pct(500);
        bond.BankFinancing = Pct(2000);
        bond.Provisi = Pct(100);
        bond.ValidFromDate = Date::FromYmd(year, 1, 1);
        bond.ValidToDate = Date::FromYmd(year, 12, 31);
        bond.SalesPerson = "EMP001";
        bond.RegisterDate_DATE = today;
        bond.RegisterDate_TIME = Time::FromHms(9, 0, 0);
        bond.SuretyBondPct = Pct(1000);
        bond.AdminFeePct = Pct(50);
        bond.Rate = 1.0;
        w.Add(bond);
    }
    if (!w.status().ok()) return w.status();
    // The vouchers of SB-002 and SB-003 as the bank windows make them, and the credit limit.
    const std::int64_t rate_period = (year % 100) * 100 + today.Month();
    const std::string day = today.ToIso();
    const std::string padded = (login + std::string(12, ' ')).substr(0, 12);
    for (const char* bond : {"SB-002", "SB-003"}) {
        const std::vector<SqlValue> args{std::string("BD   "), day,         std::string("JKT"),
                                         std::string(bond),    rate_period, padded};
        if (Status s = CallRoutine(db, "CA_BondCreateBankOut", args, nullptr); !s.ok()) return s;
    }
    const std::vector<SqlValue> receipt{std::string("BR   "), day, std::string("JKT"),
                                        std::string("SB-003"), padded};
    if (Status s = CallRoutine(db, "CA_BondCreateBankIn", receipt, nullptr); !s.ok()) return s;
    const std::vector<SqlValue> refresh{std::string("SBG-BNI"), rate_period};
    return CallRoutine(db, "CA_BondRefreshCL", refresh, nullptr);
}

}  // namespace cb::db
