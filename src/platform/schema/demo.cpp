// The demo company, written through the table declarations: each row is a record of its
// table, so the columns come from the one declaration and the values keep their types
// (amounts as Decimal, dates as Date).
//
// The company: entities E01 (Jakarta) and E02 (Surabaya), sites JKT and SBY, reporting
// currencies IDR and USD, the twelve periods of the current year (only the current one open),
// monthly exchange-rate periods of two rate types, a chart of accounts per entity with cash,
// bank, check, advance and bank-loan accounts and two cost-centre accounts, banks, contra
// lists, transaction types of every document kind, customers, suppliers, employees and
// projects.
#include "platform/schema/demo.h"

#include <map>
#include <string_view>

#include "platform/schema/all.h"
#include "platform/schema/demo_bank_receipts.h"
#include "platform/schema/demo_bonds.h"
#include "platform/schema/demo_books.h"
#include "platform/schema/demo_clear_issue.h"
#include "platform/schema/demo_deposits.h"
#include "platform/schema/demo_employees.h"
#include "platform/schema/demo_issue_checks.h"
#include "platform/schema/demo_receive_checks.h"
#include "platform/schema/demo_reconciliation.h"
#include "platform/schema/demo_settlements.h"
#include "platform/schema/demo_single_entry.h"
#include "platform/schema/demo_system_vouchers.h"
#include "platform/schema/demo_vouchers.h"
#include "platform/schema/demo_wizards.h"
#include "platform/schema/demo_writer.h"

// Rows below name only the fields they set; the others keep their blank values on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace cb::db {

namespace {

using demo::Writer;

// Turns a whole number of currency units into the exact Decimal the amount columns hold. The
// amounts in this file's rows go through here, so Amount(750'000'000) stands for 750 million with
// no fraction and no rounding.
Decimal Amount(std::int64_t whole) {
    return Decimal::FromInt(whole);
}

// Indexed by month - 1, so the order must stay January to December; AddPeriods builds descriptions
// such as "March 2025" from it.
const char* const kMonthNames[] = {"January",   "February", "March",    "April",
                                   "May",       "June",     "July",     "August",
                                   "September", "October",  "November", "December"};

// Accounts of the chart, the same in each entity: COAID = entity number * 1000 + n, code
// "<account>.<entity number>" (codes are unique across the chart).
struct AccountDef {
    // The number the other tables of this file use to name an account; Coaid and CodeOf turn it
    // into the key and the code. It must stay unique in the chart and below 1000.
    int n;
    // The account text without its entity. It can't be worked out from n: 141 is "2141" and 303 is
    // "1303", so look it up with CodeOf.
    const char* account;
    const char* description;
    const char* acc_type;  // A asset, L liability, R revenue, E expense
    const char* currency;
    // The rows with 6 are the same eight accounts that AddAccounts lists in its cash table; an
    // account added here as cash or bank needs a row there too.
    short system_acc;  // 6 = cash or bank account
    // Goes to FixedCcy. It is 1 on the cash, bank, advance and loan accounts, and 0 on the two
    // check accounts and on the rest of the chart.
    short fixed_ccy;
    // 1 on account 599 alone, so each entity has one blocked account to try refusals with.
    short blocked;
};
// Written once for each entity by AddAccounts: 20 accounts for two entities make 40 chart rows.
// The rows are filled by position, so a new field in AccountDef belongs at its end or needs all
// rows edited.
constexpr AccountDef kAccounts[] = {
    {101, "1101", "Cash on Hand IDR", "A", "IDR", 6, 1, 0},
    {102, "1102", "Petty Cash USD", "A", "USD", 6, 1, 0},
    {111, "1111", "Bank BCA IDR", "A", "IDR", 6, 1, 0},
    {112, "1112", "Bank Mandiri USD", "A", "USD", 6, 1, 0},
    {121, "1121", "Checks Received", "A", "IDR", 6, 0, 0},
    {122, "1122", "Checks Issued", "L", "IDR", 6, 0, 0},
    {131, "1131", "Employee Advances", "A", "IDR", 6, 1, 0},
    {141, "2141", "Bank Loan BNI", "L", "IDR", 6, 1, 0},
    {201, "1201", "Accounts Receivable", "A", "IDR", 0, 0, 0},
    {202, "1202", "Checks Receivable Deferred", "A", "IDR", 0, 0, 0},
    {203, "2203", "Customer Advances", "L", "IDR", 0, 0, 0},
    {301, "2301", "Accounts Payable", "L", "IDR", 0, 0, 0},
    {302, "2302", "Checks Payable Deferred", "L", "IDR", 0, 0, 0},
    {303, "1303", "Supplier Advances", "A", "IDR", 0, 0, 0},
    {401, "4101", "Sales Revenue", "R", "IDR", 0, 0, 0},
    {402, "4102", "Interest Income", "R", "IDR", 0, 0, 0},
    {501, "6101", "Office Expenses", "E", "IDR", 0, 0, 0},
    {502, "6102", "Travel Expenses", "E", "IDR", 0, 0, 0},
    {503, "6103", "Bank Charges", "E", "IDR", 0, 0, 0},
    {599, "6199", "Old Expenses (no longer used)", "E", "IDR", 0, 0, 1},
};

// An entity under two keys: the number goes into account keys and codes, the id text into the
// EntityID columns. Both must stay as they are once rows refer to them.
struct Entity {
    int number;
    const char* id;
    const char* description;
};
// Number 1 has a special role: the head-office logins get this entity only, and the checks, most
// contra lists and the projects use its accounts.
constexpr Entity kEntities[] = {{1, "E01", "PT Demo Kas Jakarta"},
                                {2, "E02", "PT Demo Kas Surabaya"}};

// Gives each entity its own block of a thousand keys: Coaid(1, 501) is 1501 and Coaid(2, 501) is
// 2501. An n of 1000 or more would run into the next entity's block.
std::int32_t Coaid(int entity, int n) {
    return entity * 1000 + n;
}
// Code(2, "6101") gives "6101.02". The zero is fixed text, so the entity part has two digits for
// entity numbers 1 to 9 only.
std::string Code(int entity, std::string_view account) {
    return std::string(account) + ".0" + std::to_string(entity);
}
// Finds the account text by a walk through kAccounts and adds the entity: CodeOf(1, 141) gives
// "2141.01". Tables that store both COAID and Code call this with the same entity and n as Coaid,
// which keeps the two columns in agreement.
std::string CodeOf(int entity, int n) {
    for (const AccountDef& a : kAccounts) {
        if (a.n == n) return Code(entity, a.account);
    }
    // An n that is not in the chart gives an empty code and no error, while Coaid still makes a
    // key from it. The tables below must therefore use only numbers listed in kAccounts.
    return {};
}

// 1. Company: setup row, sites, entities, the logins' entities, currencies, countries.
void AddCompany(Writer& w, const DemoOptions& options) {
    // This is the row CreateDemoData looks for to decide that a company exists. It is written in
    // the same transaction as all the rest, so it becomes lasting only together with the complete
    // company.
    w.Add(QYSETUP_Record{.ID = 1, .Column_5 = "1", .CoupleInDetail_ = 0});
    w.Add(QYSITE_Record{.SiteID = "JKT", .Description = "Jakarta Head Office"});
    w.Add(QYSITE_Record{.SiteID = "SBY", .Description = "Surabaya Branch"});
    for (const Entity& e : kEntities) {
        w.Add(QYENTITY_Record{.EntityID = e.id, .Description = e.description});
        // These logins get both entities; the head-office logins below get entity 1 only. That
        // difference is what the rows kept in Surabaya alone, such as the BRANCH groups, are there
        // to show.
        for (const std::string& login : options.logins) {
            w.Add(LOGINENTITIES_Record{.LoginID = login, .EntityID = e.id});
        }
        // Past this point only entity 1 is left. The two login lists are expected to have no login
        // in common, since a shared one would get the same login and entity pair twice.
        if (e.number != 1) continue;
        for (const std::string& login : options.head_office_logins) {
            w.Add(LOGINENTITIES_Record{.LoginID = login, .EntityID = e.id});
        }
    }
    w.Add(QYCURRENCY_Record{.CurrencyID = "IDR", .Description = "Indonesian Rupiah"});
    w.Add(QYCURRENCY_Record{.CurrencyID = "USD", .Description = "US Dollar"});
    w.Add(QYCOUNTRY_Record{.CountryID = "ID", .Name_ = "Indonesia"});
    w.Add(QYCOUNTRY_Record{.CountryID = "SG", .Name_ = "Singapore"});
    // The id FS1 is repeated in each cash account row that AddAccounts writes.
    w.Add(QYFORMSET_Record{.FormSetID = "FS1", .Description = "Standard voucher forms"});
    // AS1 is the set that AddTransactionTypes puts on every transaction type.
    w.Add(QYAPPROVALSET_Record{.AppSetID = "AS1", .Description = "One approver"});
    w.Add(QYAPPROVALSET_Record{.AppSetID = "AS2", .Description = "Two approvers in sequence"});
}

// 2. Periods: PeriodID = (year - 2000) * 12 + month, so consecutive months are consecutive
// numbers across years too. Only the period of today is open for the module.
void AddPeriods(Writer& w, Date today) {
    // Only the calendar year of today gets periods, so a demo row that names a period must fall in
    // this year.
    const int year = today.Year();
    for (int month = 1; month <= 12; ++month) {
        // The end date is derived from the first day, which leaves the length of February to the
        // date class.
        Date first = Date::FromYmd(year, month, 1);
        bool current = month == today.Month();
        // Example for June 2025: PeriodID runs from 301 to 312, June (306) has CAStatus 0 and the
        // others 1, and May has ARStatus 1. ClosingRateID is 2501, 2502, 2503 and 2505 for
        // January, February, March and May, and 0 for April and from June on. Those numbers are
        // the BI rate periods of AddRates. Early in the year the comparisons simply match nothing:
        // in January no month is closed for receivables and none has a closing rate.
        w.Add(QYPERIOD_Record{
            .PeriodID = (year - 2000) * 12 + month,
            .Description = std::string(kMonthNames[month - 1]) + " " + std::to_string(year),
            .Year = static_cast<std::int16_t>(year),
            .Month = static_cast<std::int16_t>(month),
            .StartDate = first,
            .EndDate = first.LastOfMonth(),
            .CAStatus = static_cast<std::int16_t>(current ? 0 : 1),
            // Last month is closed for receivables: an allocation of a line of that period
            // to a customer's invoice is refused.
            .ARStatus = static_cast<std::int16_t>(month == today.Month() - 1 ? 1 : 0),
            .CATransferBalance_ = 1,
            .StartingPeriod_ = static_cast<std::int16_t>(month == 1 ? 1 : 0),
            // A month gone by has had its closing rate (its rate period), so a voucher of
            // the current month can be posted; but the month two back still lacks it, so an
            // invoice of that month cannot be paid from this month yet.
            .ClosingRateID = month < today.Month() && month != today.Month() - 2
                                 ? (year % 100) * 100 + month
                                 : 0});
    }
}

// 3. Exchange rates: a rate period per month of each rate type, with the rates between IDR
// and USD both ways and the identity rates.
void AddRates(Writer& w, Date today) {
    // BI is also the default rate type of every transaction type, so this id and the one in
    // AddTransactionTypes must stay the same.
    w.Add(QYXRTYPE_Record{.XRType = "BI", .Description = "Bank Indonesia"});
    w.Add(QYXRTYPE_Record{.XRType = "TAX", .Description = "Tax rate"});
    const int year = today.Year();
    // One rate type with the two numbers that set it apart; the loop below gives each type twelve
    // periods.
    struct TypeDef {
        const char* type;
        // Keeps the two types' period numbers apart within a year: for 2025 BI uses 2501 to 2512
        // and TAX 2551 to 2562. A further type needs an offset at least 12 away from the others,
        // and the sum of offset and month must stay below 100 so as not to reach the next year.
        int offset;   // XRPeriod = (year % 100) * 100 + offset + month
        double base;  // IDR for one USD in January
    };
    // BI must keep offset 0, because AddPeriods computes ClosingRateID without any offset and so
    // points at the BI periods.
    for (const TypeDef& t : {TypeDef{"BI", 0, 16000.0}, TypeDef{"TAX", 50, 16100.0}}) {
        for (int month = 1; month <= 12; ++month) {
            Date first = Date::FromYmd(year, month, 1);
            // March 2025 gives 2503 for BI and 2553 for TAX. The year takes part with its last two
            // digits only.
            std::int32_t period = (year % 100) * 100 + t.offset + month;
            w.Add(QYXRPERIOD_Record{.XRPeriod = period,
                                    .Date1 = first,
                                    .Date2 = first.LastOfMonth(),
                                    .XRType = t.type});
            // The rate rises by 25 each month, so that rows of different months have different
            // rates: BI goes from 16025 in January to 16300 in December, TAX from 16125 to 16400.
            double usd_idr = t.base + 25.0 * month;
            // Rate: the value of one Ccy2 in Ccy1, so (IDR, USD) is the Rupiah price of a dollar.
            w.Add(
                QYXRATE_Record{.XRPeriod = period, .Ccy1 = "IDR", .Ccy2 = "USD", .Rate = usd_idr});
            // The opposite direction is computed from the same number instead of being typed in,
            // so the two rates stay each other's inverse, apart from floating-point rounding.
            w.Add(QYXRATE_Record{
                .XRPeriod = period, .Ccy1 = "USD", .Ccy2 = "IDR", .Rate = 1.0 / usd_idr});
            // Identity rates let a lookup with the same currency on both sides find a row like any
            // other pair, with the value 1.
            w.Add(QYXRATE_Record{.XRPeriod = period, .Ccy1 = "IDR", .Ccy2 = "IDR", .Rate = 1.0});
            w.Add(QYXRATE_Record{.XRPeriod = period, .Ccy1 = "USD", .Ccy2 = "USD", .Rate = 1.0});
        }
    }
}

// 4. Chart of accounts, cost-centre accounts, banks, and the cash and bank accounts.
void AddAccounts(Writer& w, Date today) {
    // The whole chart is repeated for each entity with its own keys and codes, so an account of
    // one entity is not shared with the other.
    for (const Entity& e : kEntities) {
        for (const AccountDef& a : kAccounts) {
            // COAID and Code come from the same entity and account row; the cash accounts and
            // contra lists below compute the same pair again through Coaid and CodeOf.
            w.Add(GLCOA_Record{.COAID = Coaid(e.number, a.n),
                               .Code = Code(e.number, a.account),
                               .LongDesc = a.description,
                               .AccType = a.acc_type,
                               .CurrencyID = a.currency,
                               .EntityID = e.id,
                               .Blocked = a.blocked,
                               .FixedCcy = a.fixed_ccy,
                               .SystemAcc_ = a.system_acc});
        }
        // Office expenses split by department (group 1); travel by department and project (2).
        w.Add(GLCOACC_Record{.COAID = Coaid(e.number, 501), .CC_No = 1});
        // Account 502 has two rows, one for each cost-centre group, while 501 has only group 1.
        w.Add(GLCOACC_Record{.COAID = Coaid(e.number, 502), .CC_No = 1});
        w.Add(GLCOACC_Record{.COAID = Coaid(e.number, 502), .CC_No = 2});
        // The centres those splits may use: the pending approval window's Cost Center button.
        for (const char* id : {"ADM", "FIN", "OPS"}) {
            // Each row here needs its account and group pair among the GLCOACC rows above. For
            // each entity this makes three centres for 501 and three plus two for 502.
            w.Add(GLCOACCDTL_Record{.COAID = Coaid(e.number, 501), .CC_No = 1, .CC_ID = id});
            w.Add(GLCOACCDTL_Record{.COAID = Coaid(e.number, 502), .CC_No = 1, .CC_ID = id});
        }
        // Group 2 holds projects; the ids are the ProjectIDs that AddEmployeesAndProjects writes
        // later, so both places change together.
        for (const char* id : {"PRJ01", "PRJ02"})
            w.Add(GLCOACCDTL_Record{.COAID = Coaid(e.number, 502), .CC_No = 2, .CC_ID = id});
    }
    // The BankID values are what the cash table below refers to in its bank column.
    w.Add(CABANKS_Record{.BankID = "BCA", .Description = "Bank Central Asia"});
    w.Add(CABANKS_Record{.BankID = "MANDIRI", .Description = "Bank Mandiri"});
    w.Add(CABANKS_Record{.BankID = "BNI", .Description = "Bank Negara Indonesia"});
    w.Add(CABANKS_Record{.BankID = "CITI", .Description = "Citibank N.A."});

    // What a cash or bank account has beyond its chart row. The rows are the same for both
    // entities; only the key, the code and the holder differ.
    struct CashDef {
        // Must be an account of kAccounts, because the key and the code are both derived from it.
        int n;
        // The rows use 1 for cash, 2 for bank, 3 for checks, 4 for advances and 5 for loans. Kinds
        // 2 and 5 get extra fields in the loop below.
        std::int16_t kind;  // CashAccountKind
        const char* print_group;
        // A BankID written above, or an empty text for an account that belongs to no bank.
        const char* bank;
        // Repeats the description of the bank's row by hand, so a renamed bank must be changed in
        // both places.
        const char* bank_name;
        const char* account_no;
    };
    const CashDef cash[] = {
        {101, 1, "CASH", "", "", ""},
        {102, 1, "CASH", "", "", ""},
        {111, 2, "BANK", "BCA", "Bank Central Asia", "123-456-7890"},
        {112, 2, "BANK", "MANDIRI", "Bank Mandiri", "070-000-1122"},
        {121, 3, "CHECKS", "", "", ""},
        {122, 3, "CHECKS", "", "", ""},
        {131, 4, "ADVANCE", "", "", ""},
        {141, 5, "LOAN", "BNI", "Bank Negara Indonesia", "LN-2141-01"},
    };
    const int year = today.Year();
    // Counts on across the entities instead of starting again: the accounts of E01 get 1 to 8 and
    // those of E02 get 9 to 16.
    std::int16_t no = 0;
    for (const Entity& e : kEntities) {
        for (const CashDef& c : cash) {
            // Built as a variable and not passed straight to the writer, because the bank and loan
            // fields are filled in before it is added.
            CACASHACCOUNTS_Record r{.COAID = Coaid(e.number, c.n),
                                    .No_ = ++no,
                                    .CB_ = c.kind,
                                    .PrintGroup = c.print_group,
                                    .BankDescription = c.bank_name,
                                    .BankAccountNo = c.account_no,
                                    .CF_ = 1,
                                    .Code = CodeOf(e.number, c.n),
                                    .FormSetID = "FS1",
                                    .BankID = c.bank};
            // Only bank accounts have an address, a type and a holder. The holder is the entity
            // itself, so the same bank account shows a different company name in each entity.
            if (c.kind == 2) {
                r.BankAddress = "Jl. Jend. Sudirman 1, Jakarta";
                r.BankAccountType = "Current account";
                r.BankAccountHolder = e.description;
            }
            // Only the loan account has a limit and a term; the term covers the whole current
            // year.
            if (c.kind == 5) {
                r.CreditLimit = Amount(1'000'000'000);
                // Copied from the limit, so it must come after the limit is set. The full amount
                // is still available at the start.
                r.CLRemain = r.CreditLimit;
                r.LoanType = 2;
                r.LoanStartDate = Date::FromYmd(year, 1, 1);
                r.LoanDueDate = Date::FromYmd(year, 12, 31);
            }
            w.Add(r);
        }
    }
    // Only the loan of E01 has collateral. It expires at the end of next year, a year after the
    // loan falls due.
    w.Add(CALOANCOLLATERAL_Record{.COAID = Coaid(1, 141),
                                  .No_ = 1,
                                  .Type_ = "Land title",
                                  .CurrencyID = "IDR",
                                  .Amount = Amount(750'000'000),
                                  .Expired = Date::FromYmd(year + 1, 12, 31),
                                  .Remarks = "Warehouse plot",
                                  .Remarks2 = "Cikarang"});
}

// 5. Check kinds and the first check-book numbers of the BCA account of E01.
void AddChecks(Writer& w, Date today) {
    // A kind of check movement. In the rows below exactly one of the two flags is set.
    struct KindDef {
        std::int16_t id;
        const char* description;
        // 1 for the kinds that bring in a check number not registered before: receiving and
        // issuing.
        std::int16_t new_number;
        // 1 for the kinds that work on a check already there: cancel, deposit, clear and receive
        // again.
        std::int16_t existing;
    };
    const KindDef kinds[] = {{1, "Receive", 1, 0},
                             {2, "Issue", 1, 0},
                             {3, "Cancel Received", 0, 1},
                             {4, "Cancel Issued", 0, 1},
                             {5, "Deposit", 0, 1},
                             {6, "Clear Issued", 0, 1},
                             {7, "Re-receive Rejected", 0, 1}};
    // The one English text fills both description columns.
    for (const KindDef& k : kinds) {
        w.Add(CACHKTRTYPE_Record{.TransID = k.id,
                                 .Description = k.description,
                                 .DescriptionEng = k.description,
                                 .NewNumber_ = k.new_number,
                                 .ExistingCheck_ = k.existing});
    }
    for (int i = 1; i <= 10; ++i) {
        // Kept as text because its length decides the number of zeros put in front.
        std::string number = std::to_string(i);
        // The number is padded to six digits: 1 becomes 000001 and 10 becomes 000010 after the
        // prefix. Raising the loop's end is fine up to six digits; with more, the unsigned
        // subtraction would wrap and the string constructor would throw.
        w.Add(CA_CHECKBOOK_Record{.COAID = Coaid(1, 111),
                                  .ChkNo = "BCA" + std::string(6 - number.size(), '0') + number,
                                  .RegisterDate_DATE = today,
                                  .RegisterDate_TIME = Time::FromHms(8, 0, 0),
                                  .Status_ = 0});
    }
}

// 6. Types of the other modules: transaction codes, receivable and payable types, and one
// type of each module a cash type must not clash with.
void AddOtherTypes(Writer& w) {
    // Each code used by the rp table below has its row here, so a receivable or payable type does
    // not point at a missing transaction code.
    const std::pair<std::int16_t, const char*> codes[] = {
        {11, "AP Debit Note"}, {12, "AP Payment"}, {13, "AR Credit Note"},
        {14, "AR Payment"},    {32, "AP Advance"}, {34, "AR Advance"}};
    for (const auto& [code, text] : codes)
        w.Add(QYTRANSCODE_Record{.Code = code, .Desc_Eng = text});
    struct RpDef {
        const char* type;
        const char* description;
        // One of the codes above. AddContraLists repeats the type and its code as a pair, such as
        // "ARP" with 14.
        std::int16_t code;
        // 1 for the receivable side, 0 for the payable side.
        std::int16_t receivable;
    };
    const RpDef rp[] = {{"ARP", "AR Payment", 14, 1},     {"ARA", "AR Advance", 34, 1},
                        {"ARC", "AR Credit Note", 13, 1}, {"APP", "AP Payment", 12, 0},
                        {"APA", "AP Advance", 32, 0},     {"APD", "AP Debit Note", 11, 0}};
    for (const RpDef& t : rp) {
        // All six types are marked as system types and share one numbering.
        w.Add(RPTRTYPE_Record{.TrType = t.type,
                              .Description = t.description,
                              .TransCode = t.code,
                              .RP_ = t.receivable,
                              .System_ = 1,
                              .Numbering = "2"});
    }
    // These ids and the type ids in the rp table are taken: a transaction type added to
    // AddTransactionTypes needs an id different from all of them.
    w.Add(QYTRTYPE_Record{.TrType = "OB", .Description = "Opening Balance"});
    w.Add(GLJOURNALTYPE_Record{.JournalType = "GJ", .Description = "General Journal"});
    w.Add(PRTRTYPE_Record{.TrType = "PR", .Description = "Purchase Request"});
}

// 7. Contra-account lists (all of E01 but one).
void AddContraLists(Writer& w, Date today, const std::string& creator) {
    // One contra list, in the order of the columns it fills. The rows are positional and long, so
    // a field added in the middle would shift the numbers after it, and the compiler would accept
    // many of the shifts.
    struct ListDef {
        const char* id;
        const char* description;
        // Together with n it gives both COAID and Code: entity 2 with 501 becomes 2501 and
        // "6101.02".
        int entity;
        int n;
        // The rows use 0 for a plain account, 1 for suppliers, 2 for customers and 4 for the
        // project loan.
        std::int16_t conn;  // ContraConnectionType
        // Flags of 0 or 1. The post flag that is set decides which type and code pair further on
        // is filled: post_ar goes with ar_type, post_ap_adv with ap_adv_type, and so on.
        std::int16_t post_ar, post_ap, pmt_alloc, post_ar_adv, post_ap_adv, wizard, blocked;
        // From here on four pairs of a type id and its transaction code, as written by
        // AddOtherTypes. A pair that does not apply is an empty text and 0.
        const char* ar_type;
        std::int16_t ar_code;
        const char* ap_type;
        std::int16_t ap_code;
        const char* ar_adv_type;
        std::int16_t ar_adv_code;
        const char* ap_adv_type;
        std::int16_t ap_adv_code;
    };
    // Reading one row: "AR" is account 201 of entity 1 with connection 2, post_ar and pmt_alloc
    // set, and the pair "ARP", 14. "AR-ADV" has the same connection but sets only post_ar_adv, so
    // its pair "ARA", 34 stands in the third place. The blocked list uses account 503, which is
    // open in the chart, so the refusal it shows comes from the list and not from the account.
    const ListDef lists[] = {
        {"EXP-OFF", "Office expenses", 1, 501, 0, 0, 0, 0, 0, 0, 0, 0, "", 0, "", 0, "", 0, "", 0},
        {"EXP-TRV", "Travel expenses", 1, 502, 0, 0, 0, 0, 0, 0, 0, 0, "", 0, "", 0, "", 0, "", 0},
        {"BANKCHG", "Bank charges", 1, 503, 0, 0, 0, 0, 0, 0, 1, 0, "", 0, "", 0, "", 0, "", 0},
        {"REVENUE", "Cash sales", 1, 401, 0, 0, 0, 0, 0, 0, 0, 0, "", 0, "", 0, "", 0, "", 0},
        {"TRF-BCA", "Transfer through BCA", 1, 111, 0, 0, 0, 0, 0, 0, 0, 0, "", 0, "", 0, "", 0, "",
         0},
        {"TRF-KAS", "Transfer through the cash box",
         1,         101,
         0,         0,
         0,         0,
         0,         0,
         0,         0,
         "",        0,
         "",        0,
         "",        0,
         "",        0},
        {"AR", "Customer payments", 1, 201, 2, 1, 0, 1, 0, 0, 0, 0, "ARP", 14, "", 0, "", 0, "", 0},
        {"AR-CHK", "Customer checks", 1, 202, 2, 1, 0, 1, 0, 0, 1, 0, "ARP", 14, "", 0, "", 0, "",
         0},
        {"AR-ADV", "Customer advances", 1, 203, 2, 0, 0, 0, 1, 0, 0, 0, "", 0, "", 0, "ARA", 34, "",
         0},
        {"AP", "Supplier payments", 1, 301, 1, 0, 1, 1, 0, 0, 0, 0, "", 0, "APP", 12, "", 0, "", 0},
        {"AP-ADV", "Supplier advances", 1, 303, 1, 0, 0, 0, 0, 1, 0, 0, "", 0, "", 0, "", 0, "APA",
         32},
        {"PROJECT", "Project loan drawings",
         1,         141,
         4,         0,
         0,         0,
         0,         0,
         0,         0,
         "",        0,
         "",        0,
         "",        0,
         "",        0},
        {"EXP-E2", "Office expenses Surabaya",
         2,        501,
         0,        0,
         0,        0,
         0,        0,
         0,        0,
         "",       0,
         "",       0,
         "",       0,
         "",       0},
        {"OLD-EXP", "Old expenses (blocked)",
         1,         503,
         0,         0,
         0,         0,
         0,         0,
         0,         1,
         "",        0,
         "",        0,
         "",        0,
         "",        0},
    };
    for (const ListDef& l : lists) {
        // FixedCOAID is derived and not typed: any connection other than 0 fixes the account, so
        // the customer, supplier and project lists have it set and the plain ones do not.
        w.Add(CACONTRAACCLIST_Record{.ListID = l.id,
                                     .COAID = Coaid(l.entity, l.n),
                                     .Description = l.description,
                                     .ConnType = l.conn,
                                     .PostAR_ = l.post_ar,
                                     .PostAP_ = l.post_ap,
                                     .PmtAlloc_ = l.pmt_alloc,
                                     .PostARAdv_ = l.post_ar_adv,
                                     .PostAPAdv_ = l.post_ap_adv,
                                     .AR_TypeID = l.ar_type,
                                     .AR_TransCode = l.ar_code,
                                     .AP_TypeID = l.ap_type,
                                     .AP_TransCode = l.ap_code,
                                     .AR_AdvTypeID = l.ar_adv_type,
                                     .AR_AdvTransCode = l.ar_adv_code,
                                     .AP_AdvTypeID = l.ap_adv_type,
                                     .AP_AdvTransCode = l.ap_adv_code,
                                     .FixedCOAID = static_cast<std::int16_t>(l.conn == 0 ? 0 : 1),
                                     .Wizard_ = l.wizard,
                                     .Blocked_ = l.blocked,
                                     .Code = CodeOf(l.entity, l.n),
                                     .RegisterDate_DATE = today,
                                     .RegisterDate_TIME = Time::FromHms(8, 0, 0),
                                     .InsertLoginID = creator});
    }
}

// 8. Transaction types of every document kind, with their users.
void AddTransactionTypes(Writer& w, const DemoOptions& options) {
    // A transaction type with the values that differ between the rows; what is equal for all or
    // can be derived is filled in by the loop below.
    struct TypeDef {
        const char* type;
        const char* description;
        // One digit from 1 to 9, as text. It is stored as it is, and the loop also reads it as a
        // number, so a longer or non-numeric text would give wrong flags.
        const char* doc_type;
        int entity;
        int n;  // the cash account
        // Decides together with counter_length how a number is made. The manual type is the only
        // one with "1", and it has a counter length of 0.
        const char* numbering;
        std::int32_t counter_length;
        // 1 for types meant for the program's own vouchers; these three rows are also the ones
        // with a couple_list.
        std::int16_t system;
        // The ListID of a contra list from AddContraLists, or empty. In the three rows that have
        // one, the list stands for the same cash account as the type itself.
        const char* couple_list;
    };
    // Entity 1 has at least one ordinary type for each of the nine document kinds. Entity 2 has
    // only a cash receipt and a bank disbursement, enough to show the limit by entity.
    const TypeDef types[] = {
        {"CR", "Cash receipt", "1", 1, 101, "3", 5, 0, ""},
        {"MCR", "Cash receipt, manual number", "1", 1, 101, "1", 0, 0, ""},
        {"CD", "Cash disbursement", "2", 1, 101, "3", 5, 0, ""},
        {"BR", "Bank receipt BCA", "3", 1, 111, "4", 5, 0, ""},
        {"BD", "Bank disbursement BCA", "4", 1, 111, "4", 5, 0, ""},
        {"RC", "Receive checks", "5", 1, 121, "5", 5, 0, ""},
        {"DRC", "Deposit received checks", "6", 1, 121, "5", 5, 0, ""},
        {"CIC", "Clear or cancel issued checks", "7", 1, 122, "5", 5, 0, ""},
        {"IC", "Issue checks", "8", 1, 122, "5", 5, 0, ""},
        {"AS", "Advance settlement", "9", 1, 131, "2", 6, 0, ""},
        {"SBD", "Bank transfer (system)", "4", 1, 111, "2", 6, 1, "TRF-BCA"},
        {"SCR", "Cash sweep (system)", "1", 1, 101, "2", 6, 1, "TRF-KAS"},
        {"SBR", "Bank sweep BCA (system)", "3", 1, 111, "2", 6, 1, "TRF-BCA"},
        {"CR2", "Cash receipt Surabaya", "1", 2, 101, "3", 5, 0, ""},
        {"BD2", "Bank disbursement Mandiri USD", "4", 2, 112, "3", 5, 0, ""},
    };
    for (const TypeDef& t : types) {
        // Inflow_ and Checks_ follow the document kind (kinds 1, 3, 5, 7 bring money in;
        // 5 to 8 are check kinds).
        const int kind = t.doc_type[0] - '0';
        // The flags follow from the kind: "5" and "7" give Inflow_ 1 and Checks_ 1, "6" and "8"
        // give 0 and 1, "3" gives 1 and 0, and "9" gives 0 and 0. Deriving them means a new row
        // can't have flags that contradict its document kind.
        w.Add(CATRTYPE_Record{
            .TrType = t.type,
            .COAID = Coaid(t.entity, t.n),
            .Description = t.description,
            .Numbering = t.numbering,
            .DocType = t.doc_type,
            .Inflow_ = static_cast<std::int16_t>(kind == 1 || kind == 3 || kind == 5 || kind == 7),
            .ListID = t.couple_list,
            .AppSetID = "AS1",
            .Checks_ = static_cast<std::int16_t>(kind >= 5 && kind <= 8),
            .System_ = t.system,
            .DefaultXRType = "BI",
            .CL = t.counter_length,
            .Code = CodeOf(t.entity, t.n)});
        // These logins may use all types, those of entity 2 included, which matches the two
        // entities AddCompany gives them.
        for (const std::string& login : options.logins) {
            w.Add(CATRTYPEUSERS_Record{.TrType = t.type, .LoginID = login});
        }
        // Head-office logins have entity 1 only, so the types of entity 2 are not given to them.
        // As in AddCompany, a login in both lists would be written twice.
        if (t.entity != 1) continue;
        for (const std::string& login : options.head_office_logins) {
            w.Add(CATRTYPEUSERS_Record{.TrType = t.type, .LoginID = login});
        }
    }
}

// 9. Customers with their groups, GL groups (accounts per entity) and bank accounts.
void AddCustomers(Writer& w) {
    // The single row of captions for the four customer groups; the group rows that follow give the
    // values under each caption.
    w.Add(ARTABLENAMES_Record{.ID = 1,
                              .CheckToReceivable_ = 0,
                              .GroupACaption = "Region",
                              .GroupBCaption = "Segment",
                              .GroupCCaption = "Channel",
                              .GroupDCaption = "Size"});
    w.Add(ARCUSTOMERGROUPA_Record{.GroupA_ID = 1, .Description = "Jakarta"});
    w.Add(ARCUSTOMERGROUPA_Record{.GroupA_ID = 2, .Description = "East Java"});
    w.Add(ARCUSTOMERGROUPA_Record{.GroupA_ID = 3, .Description = "Overseas"});
    w.Add(ARCUSTOMERGROUPB_Record{.GroupB_ID = 1, .Description = "Retail"});
    w.Add(ARCUSTOMERGROUPB_Record{.GroupB_ID = 2, .Description = "Wholesale"});
    w.Add(ARCUSTOMERGROUPC_Record{.GroupC_ID = 1, .Description = "Direct"});
    w.Add(ARCUSTOMERGROUPD_Record{.GroupD_ID = 1, .Description = "Large"});
    w.Add(ARCUSTOMERGROUPD_Record{.GroupD_ID = 2, .Description = "Small"});
    w.Add(ARSALESREP_Record{.SalesRepID = "SR01", .Name_ = "Budi Santoso"});
    w.Add(ARSALESREP_Record{.SalesRepID = "SR02", .Name_ = "Dewi Lestari"});
    w.Add(ARGLGROUP_Record{.ID = "LOCAL", .Description = "Local customers"});
    w.Add(ARGLGROUP_Record{.ID = "EXPORT", .Description = "Export customers"});
    // BRANCH is kept in Surabaya only: a login without E02 is not offered its customers.
    w.Add(ARGLGROUP_Record{.ID = "BRANCH", .Description = "Surabaya branch customers"});
    // Each entity gets its own detail row for a group, because the accounts behind a group have a
    // different key in each entity.
    for (const Entity& e : kEntities) {
        for (const char* group : {"LOCAL", "EXPORT", "BRANCH"}) {
            // The view is needed for a comparison of the text; comparing a const char* with a
            // literal would compare addresses. E01 ends up with two groups and E02 with three.
            if (std::string_view(group) == "BRANCH" && e.number != 2) continue;
            // A customer reaches its receivable, advance and deferred accounts through its GL
            // group and the entity: LOCAL in E02 leads to 2201, 2203 and 2202.
            w.Add(ARGLGROUPDTL_Record{.ID = group,
                                      .EntityID = e.id,
                                      .AR_Acc = Coaid(e.number, 201),
                                      .AR_Advance = Coaid(e.number, 203),
                                      .AR_DeferredPmt = Coaid(e.number, 202)});
        }
    }
    // The values in which the demo customers differ; address, limit, sales representative and the
    // other groups are filled in equally for all.
    struct CustomerDef {
        const char* id;
        const char* name;
        const char* city;
        const char* country;
        const char* currency;
        // Must be one of the GL groups above. It also decides where the customer can be used,
        // since BRANCH has accounts in E02 only.
        const char* gl_group;
        // A GroupA_ID written above: 1, 2 or 3.
        std::int32_t group_a;
        // Goes to BlockAR_ and is separate from block_orders: C005 has only this one, C003 only
        // the other.
        std::int16_t block;
        std::int16_t block_orders;  // the sales buttons are disabled for it
        std::int16_t credit_status;
    };
    // Each row is there for a case: C001 and C002 are ordinary, C003 takes no new orders, C004 is
    // overseas and in USD, C005 is blocked, and C006 is in the branch group. AddPartnerHistory
    // refers to C001 to C004 by id.
    const CustomerDef customers[] = {
        {"C001", "PT Maju Jaya", "Jakarta", "ID", "IDR", "LOCAL", 1, 0, 0, 1},
        {"C002", "CV Sinar Abadi", "Surabaya", "ID", "IDR", "LOCAL", 2, 0, 0, 1},
        {"C003", "Toko Sumber Rejeki (no new orders)", "Jakarta", "ID", "IDR", "LOCAL", 1, 0, 1, 2},
        {"C004", "Global Trading Pte Ltd", "Singapore", "SG", "USD", "EXPORT", 3, 0, 0, 1},
        {"C005", "PT Lama Sekali (blocked)", "Bandung", "ID", "IDR", "LOCAL", 1, 1, 0, 3},
        {"C006", "UD Surabaya Makmur (branch)", "Surabaya", "ID", "IDR", "BRANCH", 2, 0, 0, 1},
    };
    for (const CustomerDef& c : customers) {
        // The city fills the State column as well and ends the address, so one change in the table
        // reaches all three.
        w.Add(ARCUSTOMER_Record{.CustID = c.id,
                                .CustName = c.name,
                                .Address = std::string("Jl. Merdeka 10, ") + c.city,
                                .Phones = "021-555-0100",
                                .City = c.city,
                                .State = c.city,
                                .AreaID = "AREA1",
                                .CurrencyID = c.currency,
                                .PriceID = "STD",
                                .CreditLimit = Amount(250'000'000),
                                .CreditStatus = c.credit_status,
                                .BlockAR_ = c.block,
                                .BlockSO_ = c.block_orders,
                                .CountryID = c.country,
                                .SalesRepID = "SR01",
                                .GroupA_ID = c.group_a,
                                .GroupB_ID = 1,
                                .GroupC_ID = 1,
                                .GroupD_ID = 1,
                                .GL_GroupID = c.gl_group});
    }
    // No counts within a customer, not across the table. C001 has an open and a blocked account,
    // so a choice of accounts can show both.
    w.Add(ARCUSTOMERBANK_Record{.CustID = "C001",
                                .No = 1,
                                .BankName = "BCA",
                                .AccountNo = "555-100-2001",
                                .AccountHolder = "PT Maju Jaya"});
    w.Add(ARCUSTOMERBANK_Record{.CustID = "C001",
                                .No = 2,
                                .BankName = "BNI",
                                .AccountNo = "0099-1234",
                                .AccountHolder = "PT Maju Jaya",
                                .Remarks = "Closed account",
                                .Blocked = 1});
    w.Add(ARCUSTOMERBANK_Record{.CustID = "C002",
                                .No = 1,
                                .BankName = "MANDIRI",
                                .AccountNo = "140-00-77788",
                                .AccountHolder = "CV Sinar Abadi"});
}

// 10. Suppliers, in supplier groups A 0 (General) and 1 (Import).
void AddSuppliers(Writer& w) {
    w.Add(APTABLENAMES_Record{
        .ID = 1, .GroupACaption = "Category", .GroupBCaption = "Origin", .CheckToPayable_ = 0});
    // Group 0 is a real group here, not a blank. The supplier ranges stored by AddPartnerHistory
    // rely on 0 being General and 1 being Import.
    w.Add(APSUPPLIERGROUPA_Record{.GroupA_ID = 0, .Description = "General"});
    w.Add(APSUPPLIERGROUPA_Record{.GroupA_ID = 1, .Description = "Import"});
    w.Add(APSUPPLIERGROUPB_Record{.GroupB_ID = 1, .Description = "Goods"});
    w.Add(APSUPPLIERGROUPB_Record{.GroupB_ID = 2, .Description = "Services"});
    w.Add(APGLGROUP_Record{.ID = "LOCAL", .Description = "Local suppliers"});
    w.Add(APGLGROUP_Record{.ID = "IMPORT", .Description = "Overseas suppliers"});
    w.Add(APGLGROUP_Record{.ID = "BRANCH", .Description = "Surabaya branch suppliers"});
    // Built like the customers' GL groups, with the payable accounts 301, 303 and 302 of the
    // entity; BRANCH again exists in E02 only.
    for (const Entity& e : kEntities) {
        for (const char* group : {"LOCAL", "IMPORT", "BRANCH"}) {
            // Compares the text through a view, as a plain comparison of the pointers would not.
            if (std::string_view(group) == "BRANCH" && e.number != 2) continue;
            w.Add(APGLGROUPDTL_Record{.ID = group,
                                      .EntityID = e.id,
                                      .AP_Acc = Coaid(e.number, 301),
                                      .AP_Advance = Coaid(e.number, 303),
                                      .AP_DeferredPmt = Coaid(e.number, 302)});
        }
    }
    struct SupplierDef {
        const char* id;
        const char* name;
        const char* city;
        const char* currency;
        const char* gl_group;
        // 0 for General and 1 for Import. S003 is the only supplier in 1 and so the only one
        // inside the head-office logins' range.
        std::int32_t group_a;
        std::int32_t group_b;
        // Goes to BlockAP_, while block_orders goes to BlockPO_. S004 has the first and S002 the
        // second, so each block can be seen alone.
        std::int16_t block;
        std::int16_t block_orders;  // the purchase buttons are disabled for it
    };
    // S001 to S003 have purchase orders in AddPartnerHistory, which names them by id; S001 also
    // has an advance there.
    const SupplierDef suppliers[] = {
        {"S001", "PT Kertas Nusantara", "Jakarta", "IDR", "LOCAL", 0, 1, 0, 0},
        {"S002", "CV Bangun Karya (no new orders)", "Surabaya", "IDR", "LOCAL", 0, 2, 0, 1},
        {"S003", "Asia Supplies Ltd", "Singapore", "USD", "IMPORT", 1, 1, 0, 0},
        {"S004", "PT Tutup Usaha (blocked)", "Bandung", "IDR", "LOCAL", 0, 1, 1, 0},
        {"S005", "CV Jaya Teknik (branch)", "Surabaya", "IDR", "BRANCH", 0, 2, 0, 0},
    };
    for (const SupplierDef& s : suppliers) {
        // Values not in the table, such as the credit limit of 100 million, are the same for all
        // suppliers.
        w.Add(APSUPPLIER_Record{.SuppID = s.id,
                                .SuppName = s.name,
                                .CurrencyID = s.currency,
                                .Address = std::string("Jl. Industri 5, ") + s.city,
                                .City = s.city,
                                .State = s.city,
                                .Phones = "031-555-0200",
                                .CountryID = "ID",
                                .GroupA_ID = s.group_a,
                                .GroupB_ID = s.group_b,
                                .GL_GroupID = s.gl_group,
                                .PriceGroupID = "STD",
                                .AreaID = "AREA1",
                                .CreditLimit = Amount(100'000'000),
                                .CreditStatus = 1,
                                .BlockAP_ = s.block,
                                .BlockPO_ = s.block_orders});
    }
}

// 11. What the receivables and payables windows of a partner show beyond the open invoices:
// advances, and sales and purchase orders open, part delivered, delivered and cancelled.
// The partner lists are limited by the logins' entities, and the supplier groups of the
// head-office logins to Import (group A 1), of the other logins to General and Import.
void AddPartnerHistory(Writer& w, Date today, const DemoOptions& options) {
    // The same formula as PeriodID in AddPeriods, so the advances lie in the one open period: June
    // 2025 gives 306. A change to one formula must be made to the other.
    const std::int32_t period = (today.Year() - 2000) * 12 + today.Month();
    struct AdvanceDef {
        // Numbers picked by hand, not taken from a counter; each advance needs its own.
        std::int32_t sys;
        const char* number;
        const char* type;
        // Exactly one of customer and supplier is filled: the customer for type ARA, the supplier
        // for type APA.
        const char* customer;
        const char* supplier;
        std::int64_t amount;
        const char* remarks;
    };
    const AdvanceDef advances[] = {
        {21, "ADV-0001", "ARA", "C001", "", 2'500'000, "Down payment for SO-0002"},
        {22, "ADV-0002", "ARA", "C004", "", 1'000'000, "Advance for export order"},
        {23, "PADV-0001", "APA", "", "S001", 3'000'000, "Advance for PO-0001"},
    };
    for (const AdvanceDef& a : advances) {
        // NetAmt equals Amount, so the whole advance is still shown as one unreduced sum.
        w.Add(RPTRANSHDR_Record{.SiteID = "JKT",
                                .Sys = a.sys,
                                .TRNo = a.number,
                                .TrType = a.type,
                                .TrDate = today.AddDays(-15),
                                .PeriodID = period,
                                .EntityID = "E01",
                                .CustID = a.customer,
                                .SuppID = a.supplier,
                                .CurrencyID = "IDR",
                                .Amount = Amount(a.amount),
                                .NetAmt = Amount(a.amount),
                                .Remarks = a.remarks});
    }
    // Serves both sales and purchase orders; the loop that writes the row decides whether partner
    // is a customer or a supplier.
    struct OrderDef {
        const char* number;
        const char* partner;
        // Dates are kept relative to today so the demo does not grow old. Delivery is 30 days
        // after the order: an age of 40 means delivery was due 10 days ago, an age of 10 that it
        // is due in 20 days.
        int age;  // days since the order
        std::int64_t amount;
        // The delivered part of amount, from 0 up to the full amount. SO-0001 has 5 of 12 million
        // and stays open; the closed orders have the two equal.
        std::int64_t delivered;
        std::int16_t status;  // 0 open, 1 closed, 2 cancelled
        const char* remarks;
    };
    // The states are covered on purpose: part delivered, nothing delivered, fully delivered and
    // closed, and cancelled with nothing delivered.
    const OrderDef sales[] = {
        {"SO-0001", "C001", 40, 12'000'000, 5'000'000, 0, "Part delivered"},
        {"SO-0002", "C001", 10, 8'000'000, 0, 0, "Waiting for the down payment"},
        {"SO-0003", "C001", 90, 4'500'000, 4'500'000, 1, "Delivered"},
        {"SO-0004", "C002", 20, 6'000'000, 0, 0, ""},
        {"SO-0005", "C004", 60, 20'000'000, 0, 2, "Cancelled by the customer"},
        {"SO-0006", "C003", 120, 1'500'000, 1'500'000, 1, "Last order before the block"},
    };
    for (const OrderDef& o : sales) {
        w.Add(SOHDR_Record{.SiteID = "JKT",
                           .OrderNo = o.number,
                           .OrderDate = today.AddDays(-o.age),
                           .DeliveryDate = today.AddDays(30 - o.age),
                           .CustID = o.partner,
                           .CurrencyID = "IDR",
                           .Amount = Amount(o.amount),
                           .DeliveredAmt = Amount(o.delivered),
                           .Status_ = o.status,
                           .Remarks = o.remarks});
    }
    // The partners here are supplier ids. The rows show open, part delivered and closed orders.
    const OrderDef purchases[] = {
        {"PO-0001", "S001", 25, 9'000'000, 0, 0, "Paper stock"},
        {"PO-0002", "S001", 80, 2'000'000, 2'000'000, 1, "Delivered"},
        {"PO-0003", "S002", 50, 7'500'000, 2'500'000, 0, "Part delivered"},
        {"PO-0004", "S003", 15, 11'000'000, 0, 0, "Imported parts"},
    };
    for (const OrderDef& o : purchases) {
        w.Add(POHDR_Record{.SiteID = "JKT",
                           .OrderNo = o.number,
                           .OrderDate = today.AddDays(-o.age),
                           .DeliveryDate = today.AddDays(30 - o.age),
                           .SuppID = o.partner,
                           .CurrencyID = "IDR",
                           .Amount = Amount(o.amount),
                           .DeliveredAmt = Amount(o.delivered),
                           .Status_ = o.status,
                           .Remarks = o.remarks});
    }
    // Turns on the limits by user for customers, suppliers and in general. The entity rows of
    // AddCompany and the supplier ranges below are the data these limits go with.
    for (const char* key :
         {"ZUV_Customer_UserLimited", "ZUV_Supplier_UserLimited", "ZUV_UserLimited"}) {
        w.Add(QYCONFIG_Record{.ConfigKey = key, .ConfigType = "G", .Scope = "G", .Value = "1"});
    }
    // From and to are both 1, a range of the Import group alone.
    for (const std::string& login : options.head_office_logins) {
        for (const char* key : {"Glo:FromSuppGroup", "Glo:ToSuppGroup"}) {
            w.Add(QYPRESERVED_Record{.Module = "AP",
                                     .LoginID = login,
                                     .Section = "Preserved",
                                     .EntryKey = key,
                                     .Value = "1"});
        }
    }
    // The other logins are offered both supplier groups (a range stored nowhere is group 0).
    for (const std::string& login : options.logins) {
        // Stored as the range 0 to 1, which takes in both groups. A login that is also a
        // head-office login would get two values for the same key, another reason to keep the two
        // lists apart.
        w.Add(QYPRESERVED_Record{.Module = "AP",
                                 .LoginID = login,
                                 .Section = "Preserved",
                                 .EntryKey = "Glo:FromSuppGroup",
                                 .Value = "0"});
        w.Add(QYPRESERVED_Record{.Module = "AP",
                                 .LoginID = login,
                                 .Section = "Preserved",
                                 .EntryKey = "Glo:ToSuppGroup",
                                 .Value = "1"});
    }
}

// 12. Employees with their entities (one default each), and projects.
void AddEmployeesAndProjects(Writer& w, Date today, const std::string& creator) {
    // An employee with the entities they belong to; the first entity is the default one.
    struct EmployeeDef {
        const char* id;
        const char* name;
        std::int16_t block;
        // Room for two entities. The unused place must be nullptr, since the loop below stops
        // there.
        const char* entities[2];
    };
    // The cases are one entity, both entities, Surabaya only, and a blocked employee.
    const EmployeeDef employees[] = {
        {"EMP001", "Andi Wijaya", 0, {"E01", nullptr}},
        {"EMP002", "Siti Rahmawati", 0, {"E01", "E02"}},
        {"EMP003", "Joko Susilo", 0, {"E02", nullptr}},
        {"EMP004", "Rudi Hartono (left)", 1, {"E01", nullptr}},
    };
    for (const EmployeeDef& e : employees) {
        w.Add(QYEMPLOYEE_Record{.EmployeeID = e.id,
                                .EmpName = e.name,
                                .RegisterDate_DATE = today,
                                .RegisterDate_TIME = Time::FromHms(8, 0, 0),
                                .InsertLoginID = creator,
                                .Block_ = e.block});
        // Stops at the first nullptr or after two. EMP002 gets E01 with Default_ 1 and E02 with
        // Default_ 0, so each employee has exactly one default.
        for (int i = 0; i < 2 && e.entities[i] != nullptr; ++i) {
            w.Add(QYEMPLOYEEENTITIES_Record{.EmployeeID = e.id,
                                            .EntityID = e.entities[i],
                                            .Default_ = static_cast<std::int16_t>(i == 0),
                                            .LastLoginID = creator});
        }
    }
    const int year = today.Year();
    // The project with outside financing, so it alone has a loan and an escrow account. The loan
    // account 1141 is the same one the PROJECT contra list points to.
    w.Add(QYPROJECTS_Record{.ProjectID = "PRJ01",
                            .Description = "Warehouse extension",
                            .ThirdPartyFinancing = 1,
                            .ProposalDate = Date::FromYmd(year, 1, 15),
                            .ProposedAmount = Amount(500'000'000),
                            .BankDisbDocNo = "",
                            .ProjectStartDate = Date::FromYmd(year, 2, 1),
                            .ProjectEndDate = Date::FromYmd(year, 12, 31),
                            .BankLoanAccount = Coaid(1, 141),
                            // Receipts for its invoices belong on the USD bank account.
                            .EscrowAccount = Coaid(1, 112)});
    // Paid from own funds: the loan and escrow accounts keep their blank values.
    w.Add(QYPROJECTS_Record{.ProjectID = "PRJ02",
                            .Description = "Office renovation",
                            .ThirdPartyFinancing = 0,
                            .ProposalDate = Date::FromYmd(year, 3, 1),
                            .ProposedAmount = Amount(75'000'000),
                            .ProjectStartDate = Date::FromYmd(year, 4, 1),
                            .ProjectEndDate = Date::FromYmd(year, 9, 30)});
}

}  // namespace

// Writes the whole company or reports why not. The order of the calls matters: setup, periods,
// rates and accounts come first, then lists, types and partners that refer to them by id, and last
// the documents, which build on all of these. A step that uses an id belongs after the step that
// writes it.
Status CreateDemoData(Connection& db, const DemoOptions& options) {
    // 1. A database that has its setup row is a company already: leave it alone.
    Rows existing;
    // One row is enough to know the answer, hence the limit of 1. A failed query, for example
    // because the table is missing, is returned as an error and not taken for an empty database.
    Status status = db.Query("SELECT 1 FROM \"QYSETUP\" WHERE \"ID\" = 1", {}, existing, 1);
    if (!status.ok()) return status;
    // Success with nothing written, so the call can be repeated on a database that is already
    // filled.
    if (!existing.rows.empty()) return Status::Ok();

    // 2. Every row, in one transaction.
    TransactionGuard guard(db);
    // Without a transaction nothing may be written, or a failure halfway could leave a setup row
    // behind and the next call would take the company as complete.
    if (!guard.begin_status().ok()) return guard.begin_status();
    // Read once and handed to every step, so the periods, rates and documents agree on the day
    // even when midnight passes during the run.
    const Date today = Date::Today();
    // The first login is recorded as the one who registered the rows. With no logins the text is
    // empty and the rows are still written.
    const std::string creator = options.logins.empty() ? std::string() : options.logins.front();
    // One writer is shared by all steps, and its status speaks for all rows added through it.
    Writer w(db);
    AddCompany(w, options);
    AddPeriods(w, today);
    AddRates(w, today);
    AddAccounts(w, today);
    AddChecks(w, today);
    AddOtherTypes(w);
    AddContraLists(w, today, creator);
    AddSingleEntryListsDemo(w, today, creator);
    AddTransactionTypes(w, options);
    AddCustomers(w);
    AddSuppliers(w);
    AddPartnerHistory(w, today, options);
    AddEmployeesAndProjects(w, today, creator);
    AddEmployeeDemo(w, today);
    AddReconciliationDemo(w, today);
    AddBookPrintParameters(w);
    // The steps above return nothing, so their failures show only in the writer's status. It is
    // looked at here, before the documents are built on these rows.
    if (!w.status().ok()) return w.status();
    // From here on each step returns its own status, and the first failure ends the run before the
    // commit is reached. New steps of this kind need the same check.
    if (Status s = AddVoucherDemo(db, w, today, options.logins); !s.ok()) return s;
    if (Status s = AddBankReceiptDemo(db, w, today, options.logins); !s.ok()) return s;
    if (Status s = AddBondDemo(db, w, today, options.logins); !s.ok()) return s;
    if (Status s = AddReceiveCheckDemo(db, w, today, options.logins); !s.ok()) return s;
    if (Status s = AddSystemVoucherDemo(db, w, today, options.logins); !s.ok()) return s;
    if (Status s = AddDepositDemo(db, w, today, options.logins); !s.ok()) return s;
    if (Status s = AddIssueCheckDemo(db, w, today, options.logins); !s.ok()) return s;
    if (Status s = AddClearIssueDemo(db, w, today, options.logins); !s.ok()) return s;
    if (Status s = AddSettlementDemo(db, w, today, options.logins); !s.ok()) return s;
    if (Status s = AddWizardDemo(db, w, today, options.logins); !s.ok()) return s;
    // The only place where the rows become lasting. An error in the commit itself goes back to the
    // caller as the result.
    return guard.Commit();
}

}  // namespace cb::db
