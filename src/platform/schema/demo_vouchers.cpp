// The demo vouchers are written as the module would leave them: header totals are the sums of
// their lines, approval rows come from CACreate_CATRHdr_Approval, approvals are written on the
// approvers' rows (the database derives the header's Approved) and the posted voucher is
// posted by CA_ManualPost, so its journal is the one the routine writes.
#include "platform/schema/demo_vouchers.h"

#include <cstdio>
#include <string_view>

#include "platform/db/routines.h"
#include "platform/db/voucher_routines.h"
#include "platform/schema/all.h"

// Rows below name only the fields they set; the others keep their blank values on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace cb::db {

namespace {

// Amounts and percentages in the tables below are plain integers and pass through here on their
// way to a record, so 50 percent is Whole(50), not a fraction.
Decimal Whole(std::int64_t n) {
    return Decimal::FromInt(n);
}

// 1. Approval sets of each kind. The first login approves alone (AS1); the second then the
// first (AS2, in sequence); the second's group, then the first's (AS3); either of them (AS4).
void AddApprovalSets(demo::Writer& w, const std::string& first, const std::string& second) {
    // Only AS3 and AS4 get a set row here; AS1 and AS2 get just their rule and their approvers
    // further down.
    w.Add(QYAPPROVALSET_Record{.AppSetID = "AS3", .Description = "Two groups in turn"});
    w.Add(QYAPPROVALSET_Record{.AppSetID = "AS4", .Description = "Either of two approvers"});
    // One rule per set. Its pk is repeated as PK on the approver rows below, which is what ties
    // approvers to a rule, so renumbering a rule means renumbering its approvers.
    struct RuleDef {
        std::int32_t pk;
        const char* set;
        std::int16_t sequential;
        std::uint8_t groups;
        std::int16_t partial;
        std::int32_t minimal;
    };
    // AS1 is the plain case with every flag zero. AS2 and AS3 both run in sequence and differ by
    // the group flag; AS4 is partial with a minimum of 1, so one approval out of its two approvers
    // is enough.
    for (const RuleDef& r : {RuleDef{1, "AS1", 0, 0, 0, 0}, RuleDef{2, "AS2", 1, 0, 0, 0},
                             RuleDef{3, "AS3", 1, 1, 0, 0}, RuleDef{4, "AS4", 0, 0, 1, 1}}) {
        w.Add(QYAPPROVALSETDTL_Record{.PK = r.pk,
                                      .AppSetID = r.set,
                                      .Module = "CA",
                                      .AmountFrom = Decimal(),
                                      .AmountTo = Decimal(),
                                      .Sequential_ = r.sequential,
                                      .Group_ = r.groups,
                                      .Partial_ = r.partial,
                                      .Minimal_ = r.minimal});
    }
    // ApproverNo starts again at 1 within each PK. For the sequential rules it carries the order,
    // which is why the second login has number 1 under PK 2 and 3.
    w.Add(QYAPPROVALSETUSERS_Record{.PK = 1, .ApproverNo = 1, .ApproverID = first, .GroupNo = 1});
    w.Add(QYAPPROVALSETUSERS_Record{.PK = 2, .ApproverNo = 1, .ApproverID = second, .GroupNo = 1});
    w.Add(QYAPPROVALSETUSERS_Record{.PK = 2, .ApproverNo = 2, .ApproverID = first, .GroupNo = 1});
    w.Add(QYAPPROVALSETUSERS_Record{.PK = 3, .ApproverNo = 1, .ApproverID = second, .GroupNo = 1});
    // GroupNo 2 is what makes AS3 two groups of one approver each; the rows of AS2 are otherwise
    // the same but stay in group 1.
    w.Add(QYAPPROVALSETUSERS_Record{.PK = 3, .ApproverNo = 2, .ApproverID = first, .GroupNo = 2});
    w.Add(QYAPPROVALSETUSERS_Record{.PK = 4, .ApproverNo = 1, .ApproverID = first, .GroupNo = 1});
    w.Add(QYAPPROVALSETUSERS_Record{.PK = 4, .ApproverNo = 2, .ApproverID = second, .GroupNo = 1});
}

// 2. Cost-centre groups and their centres (office expenses need a department split, travel a
// department and a project split: GLCOACC), and a department template for office expenses.
void AddCostCentres(demo::Writer& w) {
    // The numbers 1 and 2 are the CC_No that every centre, template line and voucher split refers
    // to.
    w.Add(GLCOSTCENTERNAMES_Record{.No_ = 1, .Description = "Department"});
    w.Add(GLCOSTCENTERNAMES_Record{.No_ = 2, .Description = "Project"});
    struct CentreDef {
        std::int32_t group;
        const char* id;
        const char* description;
        std::uint8_t closed;
    };
    // OLD is the one closed centre, there so that lists and checks have a centre that is no longer
    // open.
    for (const CentreDef& c :
         {CentreDef{1, "ADM", "Administration", 0}, CentreDef{1, "FIN", "Finance", 0},
          CentreDef{1, "OPS", "Operations", 0}, CentreDef{1, "OLD", "Old department", 1},
          CentreDef{2, "PRJ01", "Warehouse extension", 0},
          CentreDef{2, "PRJ02", "Office renovation", 0}}) {
        w.Add(GLCOSTCENTER_Record{
            .CC_No = c.group, .CC_ID = c.id, .Description = c.description, .Closed = c.closed});
    }
    // The template carries the same account, 1501, as the office expenses line of voucher 2. Its
    // three lines share that account and must add up to the whole: 50 + 30 + 20 = 100.
    w.Add(QYCCTPL_Record{.TemplateID = "DEPT3", .Description = "Three departments", .COAID = 1501});
    w.Add(QYCCTPLDTL_Record{.TemplateID = "DEPT3",
                            .LineNo = 1,
                            .CC_No = 1,
                            .CC_ID = "ADM",
                            .Pct = Whole(50),
                            .COAID = 1501});
    w.Add(QYCCTPLDTL_Record{.TemplateID = "DEPT3",
                            .LineNo = 2,
                            .CC_No = 1,
                            .CC_ID = "FIN",
                            .Pct = Whole(30),
                            .COAID = 1501});
    w.Add(QYCCTPLDTL_Record{.TemplateID = "DEPT3",
                            .LineNo = 3,
                            .CC_No = 1,
                            .CC_ID = "OPS",
                            .Pct = Whole(20),
                            .COAID = 1501});
}

// 3. Open invoices of customers and suppliers with their payment schedules.
void AddInvoices(demo::Writer& w, Date today, std::int32_t period) {
    // The sys values become the keys of the RPTRANSHDR and RPPMTSCH rows, and the allocations in
    // AddVoucherDemo point at them by number.
    struct InvoiceDef {
        std::int32_t sys;
        const char* number;
        const char* customer;
        const char* supplier;
        std::int64_t amounts[2];  // per schedule; 0 = none
    };
    // Voucher 3 settles invoice 2 and voucher 6 settles invoice 4, each in full, so 5,000,000 and
    // 8,000,000 here must stay equal to those vouchers' lines and allocations. The second invoice
    // of a customer or supplier with two amounts stays open in two parts.
    const InvoiceDef invoices[] = {
        {1, "INV-0001", "C001", "", {10'000'000, 5'000'000}},
        {2, "INV-0002", "C002", "", {5'000'000, 0}},
        {3, "INV-0003", "C003", "", {2'750'000, 0}},
        {4, "PINV-0001", "", "S001", {8'000'000, 0}},
        {5, "PINV-0002", "", "S002", {1'500'000, 1'000'000}},
    };
    // The cases the allocation windows meet, each an invoice of its own: a supplier's credit
    // note (negative), a USD invoice, an invoice two periods back (whose period lacks its
    // closing rate), a schedule with interest, an invoice taken into a collection and one of
    // the escrow project PRJ01.
    struct CaseDef {
        std::int32_t sys;
        const char* number;
        const char* customer;
        const char* supplier;
        const char* currency;
        std::int64_t amount;
        std::int64_t interest;
        int months_back;
        const char* project;
    };
    // The sys values carry on from the table above because both tables go into the same headers,
    // all under site JKT; a number used twice would give two invoices one key.
    const CaseDef cases[] = {
        {6, "PCN-0001", "", "S001", "IDR", -1'250'000, 0, 0, ""},
        {7, "INV-0004", "C001", "", "USD", 1'500, 0, 0, ""},
        {8, "INV-0005", "C002", "", "IDR", 4'000'000, 0, 2, ""},
        {9, "INV-0006", "C001", "", "IDR", 3'300'000, 300'000, 0, ""},
        {10, "INV-0007", "C002", "", "IDR", 900'000, 0, 0, ""},
        {11, "INV-0008", "C001", "", "IDR", 6'000'000, 0, 0, "PRJ01"},
    };
    for (const CaseDef& c : cases) {
        // Months are counted back from the first of the month, because a day such as the 30th of
        // April has no counterpart in February. On 15 May 2025 the case two months back is dated 1
        // March 2025.
        const Date first = Date::FromYmd(today.Year(), today.Month(), 1);
        const Date date = c.months_back == 0 ? today.AddDays(-5) : first.AddMonths(-c.months_back);
        // Periods are numbered without a gap from month to month, so a plain subtraction also
        // crosses a year: January 2025 is 301, and two months back is 299, November 2024.
        w.Add(RPTRANSHDR_Record{.SiteID = "JKT",
                                .Sys = c.sys,
                                .TRNo = c.number,
                                .TrType = "",
                                .TrDate = date,
                                .PeriodID = period - c.months_back,
                                .EntityID = "E01",
                                .CustID = c.customer,
                                .SuppID = c.supplier,
                                .CurrencyID = c.currency,
                                .Amount = Whole(c.amount),
                                .NetAmt = Whole(c.amount),
                                .TRManualRef = std::string("REF-") + c.number,
                                .ProjectID = c.project});
        // Each case has a single schedule, and its principal and interest add up to its amount.
        // INV-0006 has 3,300,000, split into 3,000,000 principal and 300,000 interest; the others
        // have no interest, so principal equals amount.
        w.Add(RPPMTSCH_Record{.SiteID = "JKT",
                              .Sys = c.sys,
                              .No_ = 1,
                              .DueDate = date.AddDays(30),
                              .Amount = Whole(c.amount),
                              .NetAmt = Whole(c.amount),
                              .PrincipalAmt = Whole(c.amount - c.interest),
                              .InterestAmt = Whole(c.interest),
                              .PaymentCloseFlag = 0});
    }
    // The collection line names its invoice by number and not by sys, so the text must match the
    // INV-0007 row of the cases.
    w.Add(ARCOLLECTIONDTL_Record{
        .CollectionNo = "COL-0001", .LineNo = 1, .InvoiceNo = "INV-0007", .Selected = 2});
    for (const InvoiceDef& i : invoices) {
        // The header's amount is derived from the schedules, so the two cannot drift apart:
        // INV-0001 has 10,000,000 + 5,000,000 = 15,000,000.
        const std::int64_t total = i.amounts[0] + i.amounts[1];
        w.Add(RPTRANSHDR_Record{.SiteID = "JKT",
                                .Sys = i.sys,
                                .TRNo = i.number,
                                .TrType = "",
                                .TrDate = today.AddDays(-20),
                                .PeriodID = period,
                                .EntityID = "E01",
                                .CustID = i.customer,
                                .SuppID = i.supplier,
                                .CurrencyID = "IDR",
                                .Amount = Whole(total),
                                .NetAmt = Whole(total),
                                .TRManualRef = std::string("REF-") + i.number});
        // The loop ends at the first zero, so INV-0002 gets one schedule and INV-0001 two. A zero
        // in first place would leave an invoice with no schedule at all. Schedule numbers start at
        // 1, and the due dates fall 10 and 40 days from today.
        for (int n = 0; n < 2 && i.amounts[n] != 0; ++n) {
            w.Add(RPPMTSCH_Record{.SiteID = "JKT",
                                  .Sys = i.sys,
                                  .No_ = n + 1,
                                  .DueDate = today.AddDays(10 + 30 * n),
                                  .Amount = Whole(i.amounts[n]),
                                  .NetAmt = Whole(i.amounts[n]),
                                  .PrincipalAmt = Whole(i.amounts[n]),
                                  .PaymentCloseFlag = 0});
        }
    }
}

// The demo types' sequence sets: CR and CD number by period ("3"), BR and BD by year and
// month ("4").
std::string SequenceSet(std::string_view type, Date today, std::int32_t period) {
    // Both forms give four digits, but they count differently. In May 2025 a BR or BD voucher has
    // the set 2505, while any other type, the check types of the wizard demo included, has the
    // period 305 written as 0305.
    char text[16];
    if (type == "BR" || type == "BD") {
        std::snprintf(text, sizeof text, "%02d%02d", today.Year() % 100, today.Month());
    } else {
        std::snprintf(text, sizeof text, "%04d", period);
    }
    return text;
}

// Runs a database routine by name and puts that name before the message of a failure, since a run
// makes many such calls and the message alone may not tell which one stopped it. A success is
// returned as it came.
Status Call(Connection& db, const char* routine, std::vector<SqlValue> args) {
    Status s = CallRoutine(db, routine, args, nullptr);
    if (!s.ok()) s.message = std::string(routine) + ": " + s.message;
    return s;
}

// Marks the approval rows of one login on one voucher. In SQL an UPDATE that matches no row is not
// an error, so the rows must have been made by CACreate_CATRHdr_Approval first, or the approval is
// lost without a word. The header is not touched; CATrHdr_CheckApproval works it out afterwards.
Status Approve(Connection& db, std::int32_t sys, const std::string& login, Date today) {
    const std::vector<SqlValue> p{today.ToIso(), std::int64_t{sys}, login};
    return db.Exec(
        "UPDATE CATRHDRAPPROVAL SET Approved = 1, ApprovedDate = ?1 WHERE SiteID = 'JKT' AND "
        "CATRSys = ?2"
        " AND ApproverID = ?3",
        p);
}

}  // namespace

// Works out the period with the same formula as AddDemoVoucher and AddVoucherDemo, so that a
// caller who reads or moves a counter finds the row that belongs to the printed numbers. The three
// copies of the formula must change together.
std::string DemoSequenceSet(const std::string& type, Date today) {
    return SequenceSet(type, today, (today.Year() - 2000) * 12 + today.Month());
}

// 4. A voucher with its lines, all in IDR on E01's accounts; the header's totals are the sums.
void AddDemoVoucher(demo::Writer& w, const DemoVoucher& v, Date today, const std::string& creator) {
    // Two month numbers are in use. The period counts months from January 2000 as 1, so May 2025
    // is 305; the rate period is year and month, 2505. They go to different header fields and must
    // not be swapped.
    const std::int32_t period = (today.Year() - 2000) * 12 + today.Month();
    const std::int32_t rate_period = (today.Year() % 100) * 100 + today.Month();
    // The month's BI rate of one USD (currency 2) in IDR (currency 1), as the rates hold it.
    const Decimal std_rate = Decimal::FromInt(16000 + 25 * today.Month());
    // The lines are the contra side of the cash or bank account: CR and BR vouchers, types 1 and
    // 3, credit them, and CD and BD vouchers, types 2 and 4, debit them.
    const bool inflow = v.doc_type[0] == '1' || v.doc_type[0] == '3';
    // The type, its sequence set and a counter of 5 digits, as the type's numbering makes them.
    char number[32];
    // In May 2025 counter 1 gives CR030500001 for a cash receipt and BR250500001 for a bank
    // receipt. The number comes from the voucher's own counter; nothing here moves the NextNo row,
    // so the caller has to keep that in step.
    std::snprintf(number, sizeof number, "%s%s%05d", v.type,
                  SequenceSet(v.type, today, period).c_str(), v.counter);
    Decimal total;
    Decimal total2;
    std::int32_t line_no = 0;
    for (const DemoLine& l : v.lines) {
        const Decimal amount = Whole(l.amount);
        // The USD value of a line, to four decimals. At the May rate of 16,125 a line of 1,500,000
        // becomes 93.0233.
        const Decimal amount2 = (amount / std_rate).Round(4);
        total += amount;
        // The rounded values are summed, not the total divided, so the header equals its lines to
        // the last digit. At 16,125 lines of 1,000,000, 1,500,000 and 2,250,000 give 62.0155 +
        // 93.0233 + 139.5349 = 294.5737, whereas 4,750,000 divided at once gives 294.5736.
        total2 += amount2;
        // Lines are numbered from 1 in the order given, and splits, allocations and check rows
        // find their line by that number. The currency is IDR throughout, so the amount, its cash
        // account value and its first base value are all the same figure.
        CATRDTL_Record d{.SiteID = "JKT",
                         .CATRSys = v.sys,
                         .CA_DetSys = ++line_no,
                         .ListID = l.list,
                         .COAID = l.coaid,
                         .DC = inflow ? "C" : "D",
                         .EntityID = "E01",
                         .PeriodID = period,
                         .Amount = amount,
                         .AmountCA = amount,
                         .Amount1 = amount,
                         .Amount2 = amount2,
                         .CustomerID = l.customer,
                         .SupplierID = l.supplier};
        d.Remarks = l.remarks;
        // Both exchange rates are 1 because line, account and cash account are all in IDR; another
        // currency would need real rates and separate amounts above.
        d.XRRateAcc = 1.0;
        d.XRRateCA = 1.0;
        d.CurrencyID = "IDR";
        d.LastLoginID = creator;
        w.Add(d);
    }
    // The header comes after the loop because its totals are known only then. It says nothing
    // about approval, posting or voiding; AddVoucherDemo brings those about in later steps.
    CATRHDR_Record h{.SiteID = "JKT",
                     .CATRSys = v.sys,
                     .TrNo = number,
                     .TrDate = today,
                     .TrType = v.type,
                     .DocType = v.doc_type,
                     .PeriodID = period,
                     .EntityID = "E01",
                     .XRPeriod = rate_period,
                     .XRStdRate = std_rate,
                     .Amount = total,
                     .Amount1 = total,
                     .Amount2 = total2};
    h.HdrRemarks = v.remarks;
    h.InsertLoginID = creator;
    h.LastLoginID = creator;
    w.Add(h);
}

// Works in a fixed order: approval sets, batch, centres and invoices first, then the vouchers that
// refer to them, then approval rows, approvals, header states, posting and voiding, and last the
// counters. The writer's status is looked at before each stretch of direct SQL or routine calls,
// since those work on rows written before. The first failure ends the run and is returned; what
// was written until then is not undone here.
Status AddVoucherDemo(Connection& db, demo::Writer& w, Date today,
                      const std::vector<std::string>& logins) {
    // Comes before everything else because the steps below call the voucher routines by name.
    RegisterVoucherRoutines();
    // With no logins the approver is ADMIN, and with one login both approver names are the same
    // person. The batch users below come from the list itself, so an empty list adds none.
    const std::string first = logins.empty() ? std::string("ADMIN") : logins.front();
    const std::string second = logins.size() > 1 ? logins[1] : first;
    const std::int32_t period = (today.Year() - 2000) * 12 + today.Month();

    AddApprovalSets(w, first, second);
    // The ledger batch the demo logins post into.
    w.Add(GLBATCH_Record{.BatchID = "DEMO", .Description = "Demo journal batch"});
    for (const std::string& login : logins)
        w.Add(GLBATCHUSERS_Record{.BatchID = "DEMO", .LoginID = login});
    AddCostCentres(w);
    AddInvoices(w, today, period);
    if (!w.status().ok()) return w.status();
    // The four kinds' types take the four kinds of approval set.
    for (const auto& [type, set] :
         {std::pair{"CD", "AS2"}, std::pair{"BR", "AS3"}, std::pair{"BD", "AS4"}}) {
        // The set goes to ?1 and the type to ?2, the reverse of the pair's order. CR is not among
        // the pairs, so its type keeps the set it already has.
        const std::vector<SqlValue> p{std::string(set), std::string(type)};
        if (Status s = db.Exec("UPDATE CATRTYPE SET AppSetID = ?1 WHERE TrType = ?2", p); !s.ok())
            return s;
    }

    // 5. The vouchers, one of each state.
    const std::vector<DemoVoucher> vouchers = {
        {1,
         "CR",
         "1",
         1,
         "Cash sales of the week (new)",
         {{"REVENUE", 1401, 1'500'000, "", "", "Counter sales"}}},
        {2,
         "CD",
         "2",
         1,
         "Office supplies (in approval)",
         {{"EXP-OFF", 1501, 750'000, "", "", "Paper and toner"}}},
        {3,
         "BR",
         "3",
         1,
         "Payment of INV-0002 (approved)",
         {{"AR", 1201, 5'000'000, "C002", "", "Transfer from CV Sinar Abadi"}}},
        {4,
         "CR",
         "1",
         2,
         "Market sales (posted)",
         {{"REVENUE", 1401, 2'000'000, "", "", "Market stall sales"}}},
        {5,
         "CD",
         "2",
         2,
         "Taxi fares (void)",
         {{"EXP-TRV", 1502, 300'000, "", "", "Airport taxi"}}},
        {6,
         "BD",
         "4",
         1,
         "Payment of PINV-0001 (approved by one of two)",
         {{"AP", 1301, 8'000'000, "", "S001", "Paper delivery"}}},
    };
    // The first login is the creator of all six. Their sys values 1 to 6 are fixed, and the
    // splits, allocations, approvals, posting and voiding below name them as literals.
    for (const DemoVoucher& v : vouchers) AddDemoVoucher(w, v, today, first);
    // Their cost-centre splits and allocations.
    w.Add(CATRCCDTL_Record{.SiteID = "JKT",
                           .CATRSys = 2,
                           .CA_DetSys = 1,
                           .CC_No = 1,
                           .CC_ID = "ADM",
                           .Pct_ = 0,
                           .Pct = Decimal(),
                           .Amount = Whole(500'000),
                           .AmountCA = Whole(500'000),
                           .Amount1 = Whole(500'000)});
    // With the 500,000 of ADM this makes up the 750,000 of voucher 2's line. These two rows carry
    // amounts with Pct_ 0 and no percentage.
    w.Add(CATRCCDTL_Record{.SiteID = "JKT",
                           .CATRSys = 2,
                           .CA_DetSys = 1,
                           .CC_No = 1,
                           .CC_ID = "FIN",
                           .Pct_ = 0,
                           .Pct = Decimal(),
                           .Amount = Whole(250'000),
                           .AmountCA = Whole(250'000),
                           .Amount1 = Whole(250'000)});
    // Each text packs a group digit and a centre, so 2PRJ02 gives group 2 and centre PRJ02.
    // Voucher 5's travel line is split once by department and once by project. Each split covers
    // the whole line on its own, so both rows hold 100 percent and the full 300,000; they are not
    // to be added together.
    for (const char* group_centre : {"1OPS", "2PRJ02"}) {
        w.Add(CATRCCDTL_Record{.SiteID = "JKT",
                               .CATRSys = 5,
                               .CA_DetSys = 1,
                               .CC_No = group_centre[0] - '0',
                               .CC_ID = group_centre + 1,
                               .Pct_ = 1,
                               .Pct = Whole(100),
                               .Amount = Whole(300'000),
                               .AmountCA = Whole(300'000),
                               .Amount1 = Whole(300'000)});
    }
    w.Add(RPPMTALLOCATION_Record{.SiteID = "JKT",
                                 .CATRSys = 3,
                                 .CA_DetSys = 1,
                                 .No_ = 1,
                                 .TrDate = today,
                                 .SchSiteID = "JKT",
                                 .SchSys = 2,
                                 .SchNo_ = 1,
                                 .Amount = Whole(5'000'000),
                                 .EntryDate = today,
                                 .PrincipalAmt = Whole(5'000'000),
                                 .FromMovt = "0",
                                 .FromCA_ = 1,
                                 .AllocationFlag = 1});
    w.Add(RPPMTALLOCATION_Record{.SiteID = "JKT",
                                 .CATRSys = 6,
                                 .CA_DetSys = 1,
                                 .No_ = 1,
                                 .TrDate = today,
                                 .SchSiteID = "JKT",
                                 .SchSys = 4,
                                 .SchNo_ = 1,
                                 .Amount = Whole(8'000'000),
                                 .EntryDate = today,
                                 .PrincipalAmt = Whole(8'000'000),
                                 .FromMovt = "0",
                                 .FromCA_ = 1,
                                 .AllocationFlag = 1});
    if (!w.status().ok()) return w.status();

    // 6. Approval rows from the types' sets, then the approvals each state has had.
    for (const DemoVoucher& v : vouchers) {
        // The first line stands for the total because each voucher in the table has exactly one
        // line. A voucher with more lines would need their sum here, and one with none would make
        // front() undefined.
        const std::int64_t total = v.lines.front().amount;
        if (Status s = Call(db, "CACreate_CATRHdr_Approval",
                            {std::string("JKT"), std::int64_t{v.sys}, std::string(v.type), total});
            !s.ok())
            return s;
    }
    // The pairs follow each type's set. Voucher 2 has only the first of its two approvers in
    // sequence, so it stays in approval; voucher 3 has both, in their order; voucher 6 has one of
    // two, which AS4 accepts. Vouchers 1 and 5 have no approval.
    const std::pair<std::int32_t, const std::string*> approvals[] = {
        {2, &second}, {3, &second}, {3, &first}, {4, &first}, {6, &first}};
    for (const auto& [sys, login] : approvals) {
        if (Status s = Approve(db, sys, *login, today); !s.ok()) return s;
    }
    // The headers' Approved from their rows, on an engine without the triggers too.
    for (const DemoVoucher& v : vouchers) {
        if (Status s = Call(db, "CATrHdr_CheckApproval", {std::string("JKT"), std::int64_t{v.sys}});
            !s.ok())
            return s;
    }
    // Posting follows the check above so that voucher 4's header already shows its approval. It
    // goes into batch DEMO, where the demo logins were entered as users.
    if (Status s = Call(db, "CA_ManualPost",
                        {std::string("JKT"), std::int64_t{4}, first, std::string("DEMO")});
        !s.ok())
        return s;
    // Voiding is a plain update, made after voucher 5 has gone through the same approval calls as
    // the others.
    if (Status s = db.Exec("UPDATE CATRHDR SET Void_ = 1 WHERE SiteID = 'JKT' AND CATRSys = 5");
        !s.ok())
        return s;

    // 7. Numbering: each type's counter of this month follows its vouchers.
    for (const auto& [type, next] :
         {std::pair{"CR", 3}, std::pair{"CD", 3}, std::pair{"BR", 2}, std::pair{"BD", 2}}) {
        // The next number is one more than the highest counter in the voucher table: CR and CD
        // used 1 and 2, so 3 follows, while BR and BD used 1, so 2 follows. A voucher added above
        // must raise its type's value here, or the next one entered would repeat its number.
        w.Add(CANUMBERING_Record{
            .TrType = type, .SeqSet = SequenceSet(type, today, period), .NextNo = next});
    }
    return w.status();
}

}  // namespace cb::db
