/*
 * Fills a bank reconciliation with sample data: an opening balance for one account, three
 * statement lines of the current month, and the parameter rows two reports need. The dates and the
 * period derive from the day passed in, so the data falls in the month of the run.
 * AddReconciliationDemo ends by calling AddReconciliationPrintParameters, which can also be called
 * alone; calling both would add the parameter rows twice. Neither returns a status, so a caller
 * learns of a failed row from the writer.
 */
#include "platform/schema/demo_reconciliation.h"

#include <cstdint>

#include "platform/schema/all.h"

namespace cb::db {

void AddReconciliationDemo(demo::Writer& w, Date today) {
    constexpr std::int32_t kBank = 1111;  // Bank BCA IDR of E01
    // Months counted from January 2000 as 1, without a gap at the year's end: December 2024 is 24
    // * 12 + 12 = 300 and January 2025 is 301.
    const std::int32_t period = (today.Year() - 2000) * 12 + today.Month();
    w.Add(CA_BEGINBALANCE_Record{
        .COAID = kBank, .PeriodID = period, .Amount = Decimal::FromInt(25'000'000)});
    struct Line {
        std::int32_t sys;
        std::uint8_t type;  // 1 receipt, 0 disbursement
        int day;
        const char* remark;
        std::int64_t amount;
    };
    const Line lines[] = {{1, 1, 1, "Interest credited", 1'250'000},
                          {2, 0, 2, "Bank charges", 15'000},
                          {3, 1, 3, "Transfer received", 3'250'000}};
    for (const Line& l : lines) {
        CA_BANKSTATEMENT_Record r;
        r.Sys = l.sys;
        r.BankID = kBank;
        r.BankType = l.type;
        // The day counts from 1, so 1 adds nothing and gives the first of the month.
        r.BankDate = today.FirstOfMonth().AddDays(l.day - 1);
        r.Remark1 = l.remark;
        // A line fills one side and leaves the other zero: the receipt of 1,250,000 goes to
        // AmountDb, the charges of 15,000 to AmountCr.
        r.AmountDb = l.type == 1 ? Decimal::FromInt(l.amount) : Decimal();
        r.AmountCr = l.type == 1 ? Decimal() : Decimal::FromInt(l.amount);
        r.AccountCode = "1111.01";
        w.Add(r);
    }
    AddReconciliationPrintParameters(w);
}

void AddReconciliationPrintParameters(demo::Writer& w) {
    // The workspace's account, the current period and its first and last day.
    for (const char* report : {"2010011", "2010012"}) {
        // The account is the one parameter of kind E; the three after it are of kind S and name
        // their value directly.
        w.Add(QY_PRINTBUTTONPARAMETER_Record{.ReportID = report,
                                             .ParamName = "Account",
                                             .DataType = "String",
                                             .SourceKind = "E",
                                             .ParamValue = "CAC3:COAID"});
        w.Add(QY_PRINTBUTTONPARAMETER_Record{.ReportID = report,
                                             .ParamName = "Period",
                                             .DataType = "String",
                                             .SourceKind = "S",
                                             .ParamValue = "CurrentPeriod"});
        w.Add(QY_PRINTBUTTONPARAMETER_Record{.ReportID = report,
                                             .ParamName = "StartDate",
                                             .DataType = "Date",
                                             .SourceKind = "S",
                                             .ParamValue = "StartDate"});
        w.Add(QY_PRINTBUTTONPARAMETER_Record{.ReportID = report,
                                             .ParamName = "EndDate",
                                             .DataType = "Date",
                                             .SourceKind = "S",
                                             .ParamValue = "EndDate"});
    }
}

}  // namespace cb::db
