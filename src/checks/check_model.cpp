/*
 * Answers the check windows' questions about a voucher: which kind of check row it gets, how many
 * checks it may carry, what its amounts become and whether it may be approved. Some functions work
 * on their arguments alone; others read settings or query the database, and there a failed
 * question is kept apart from a plain no or leads to refusal. Document kinds are trimmed and
 * compared as text. ReceiveCheckApprovalTests expects the voucher in the global CAT4 and tests
 * entity, total and tolerance in that order, stopping at the first refusal. The globals QYS and
 * DUM serve as read buffers and are overwritten on the way.
 */
#include "checks/check_model.h"

#include <charconv>

#include "platform/bruma/globals.h"
#include "platform/bruma/settings.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/bruma/tables/qy_setup.h"
#include "platform/db/quote.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"
#include "vouchers/voucher_queries.h"

namespace cb::checks {

// The comparison is on text after trimming, so " 5 " counts as a check voucher but "05" does not.
bool IsCheckVoucher(std::string_view doc_type) {
    const std::string_view kind = Trim(doc_type);
    return kind == "5" || kind == "6" || kind == "7" || kind == "8";
}

std::int16_t KindForNewRow(std::string_view doc_type, bool clear) {
    const std::string_view kind = Trim(doc_type);
    if (kind == "5") return kReceive;
    if (kind == "6") return kDeposit;
    // Only kind "7" looks at `clear`: ticked gives 6 (kClearIssued), unticked gives 4
    // (kCancelIssued).
    if (kind == "7") return clear ? kClearIssued : kCancelIssued;
    if (kind == "8") return kIssue;
    return 0;
}

bool GoesFurther(std::int16_t kind) {
    // These three kinds are 1, 2 and 100, the same ones ProcessedFurtherSql excludes by number. A
    // change to one list has to be made in the other as well.
    return kind != kReceive && kind != kIssue && kind != kNeverWritten;
}

std::string ProcessedFurtherSql(std::string_view site, std::int32_t voucher) {
    // The statement yields a 1 or no row at all, so ProcessedFurther compares the answer with 1
    // instead of counting rows.
    return "select 1 where exists(select 1 from DBA.CACheckDtl where TransID not in (1,2,100) "
           "and SiteID=" +
           db::SqlText(Clip(site)) + " and CATRSys=" + db::SqlInt(voucher) + ")";
}

std::optional<bool> ProcessedFurther(std::string_view site, std::int32_t voucher,
                                     std::string_view doc_type, bruma::SqlReaction reaction) {
    // Leaving before the query also means that a database failure cannot lock a voucher that has
    // no check handling.
    if (!IsCheckVoucher(doc_type)) return false;
    const auto found = vouchers::AskNumber(ProcessedFurtherSql(site, voucher), reaction);
    if (!found) return std::nullopt;
    return *found == 1;
}

// The same setting means different things for the two kinds: "1" limits a receipt to one check per
// line but leaves an issue voucher unlimited, while "2" limits both to one check per voucher. Any
// other value sets no limit.
CheckLimit CountRule(std::string_view doc_type, std::string_view setting) {
    const std::string_view kind = Trim(doc_type);
    const std::string_view value = Trim(setting);
    if (kind == "5") {
        if (value == "1") return CheckLimit::OnePerLine;
        if (value == "2") return CheckLimit::OnePerVoucher;
    } else if (kind == "8" && value == "2") {
        return CheckLimit::OnePerVoucher;
    }
    return CheckLimit::None;
}

// With the key unset, the default "1" gives OnePerLine for kind "5" and None for kind "8".
CheckLimit CountRuleInForce(std::string_view doc_type) {
    const std::string_view kind = Trim(doc_type);
    if (kind == "5") return CountRule(kind, bruma::GetConfig("CA:OneCheck", "G", "G", "1"));
    if (kind == "8") return CountRule(kind, bruma::GetConfig("CA:APOneCheck", "G", "G", "1"));
    return CheckLimit::None;
}

bool ReceiveCheckMode(std::string_view doc_type) {
    // The kind and the user's default are tested first, so the setup row is read only when it can
    // still matter. A setup row that cannot be read means the mode is off.
    if (Trim(doc_type) != "5" || GLO.RECEIVECHECK != 1) return false;
    QYS.ID = 1;
    if (Access::QYSETUP.GetByKey(QYSETUP_Record::KEY1) != 0) return false;
    return Trim(QYS.Column_5.str()) == "2";
}

std::optional<LineAmounts> AmountsFromChecks(const std::optional<CheckSums>& sums,
                                             double rate_acc) {
    if (!sums) return LineAmounts{};
    // Only AmountCA is computed here: an Amount sum of 100 at rate 1.5 gives 150. Amount1 and
    // Amount2 are taken over as summed, so the line agrees with its check rows even where each row
    // was rounded separately.
    const auto amount_ca = Decimal::TryMulRate(sums->amount, rate_acc);
    if (!amount_ca) return std::nullopt;
    return LineAmounts{sums->amount, *amount_ca, sums->amount1, sums->amount2};
}

// An amount of 200 at rate 1.5 with standard rate 2 gives Amount1 300 and Amount2 150. Amount2 is
// divided from the finished Amount1, not from the original amount, so any rounding in Amount1
// carries over.
std::optional<CheckAmounts> ConvertCheck(Decimal amount, double rate, Decimal standard_rate) {
    const auto rate4 = Decimal::TryFromDouble(rate);
    if (!rate4) return std::nullopt;
    const auto amount1 = Decimal::TryMul(amount, *rate4);
    if (!amount1) return std::nullopt;
    // The zero test has to come before the division; Amount1 is still returned in that case.
    if (standard_rate == Decimal()) return CheckAmounts{*amount1, Decimal()};
    const auto amount2 = Decimal::TryDiv(*amount1, standard_rate);
    if (!amount2) return std::nullopt;
    return CheckAmounts{*amount1, *amount2};
}

std::int64_t ToleranceLimitDays(std::string_view setting) {
    const std::string_view text = Trim(setting);
    std::int64_t days = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), days);
    // The whole text must be consumed: " 30 " gives 30, but "30 days", an empty text or a number
    // too large for 64 bits gives 0. A minus sign is accepted, so "-5" gives -5.
    return ec == std::errc() && end == text.data() + text.size() ? days : 0;
}

bool WithinEffectiveDateTolerance(std::string_view site, std::int32_t voucher, Date effective) {
    using bruma::SqlReaction;
    if (Trim(bruma::GetConfig("CA:ConsiderEffectiveDate", "G", "G", "0")) != "1") return true;
    const std::string key_site = db::SqlText(Clip(site));
    const std::string key_sys = db::SqlInt(voucher);
    const auto allocated = vouchers::AskNumber(
        "select 1 where exists(select * from DBA.RPPmtAllocation where SiteID = " + key_site +
            " and CATRSys = " + key_sys + ")",
        SqlReaction::Untitled);
    // A failed question refuses, whereas a voucher without allocations passes on the next line;
    // the two outcomes must stay separate.
    if (!allocated) return false;
    if (*allocated != 1) return true;
    const std::int64_t limit =
        ToleranceLimitDays(bruma::GetConfig("CA:ConsiderEffectiveDateLimit", "G", "G", "0"));
    // The result is the number of days by which the effective date lies past the earliest due date
    // plus the limit. With a due date of 1 March and a limit of 5, the last accepted day is 6
    // March: that day gives 0 and passes, 8 March gives 2 and is refused.
    const auto days = vouchers::AskNumber(
        "select dateDiff(day, dateadd(day, " + db::SqlInt(limit) +
            ",(select min(sch.duedate) from DBA.RPPmtAllocation a join DBA.RPPmtSch sch on "
            "a.SchSiteID = sch.SiteID and a.SchSys = sch.Sys where sch.duedate is not null and "
            "a.SiteID = " +
            key_site + " and a.CATRSys = " + key_sys + " ) ) , " + db::SqlDate(effective) + " )",
        SqlReaction::Untitled);
    if (!days) return false;
    if (*days > 0) {
        Message("Tolerance of receive check effective date exceeded", "Warning", Icon::Exclamation);
        return false;
    }
    return true;
}

bool ReceiveCheckApprovalTests() {
    using bruma::SqlReaction;
    const std::string site = db::SqlText(Clip(CAT4.SiteID.str()));
    const std::string sys = db::SqlInt(CAT4.CATRSys);
    const auto entity = vouchers::AskNumber(
        "Select DBA.CATRHdr_CheckEntity(" + site + "," + sys + ")", SqlReaction::Untitled);
    if (!entity) return false;
    if (*entity != 0) {
        Message("Cannot approve document !|Entity header must be same with entity check(s).",
                "Warning", Icon::Exclamation);
        return false;
    }
    // The checks' total against the lines', both read as amounts.
    bruma::SqlCarrierView view(bruma::kSlotAmount, 0, SqlReaction::Untitled);
    // Both sides fall back to 0 when there are no rows, so a voucher with neither checks nor lines
    // balances. Checks of 500 against lines of 480 give 20, the discrepancy shown to the user.
    if (view.Run("select (select isnull(sum(Amount1),0) from DBA.CACheckDtl where SiteID=" + site +
                     " and CATRSys=" + sys +
                     ") - isnull((select TAmount1 from DBA.VSUMCATRDTL where SiteID=" + site +
                     " and CATRSys=" + sys + "),0)",
                 SqlReaction::Untitled) != 0) {
        return false;
    }
    // A non-zero Next can mean the end of the rows or an error; ErrorCode tells them apart, and
    // only the error refuses here. Next must run before DUM.AmountSlot is read.
    if (view.Next() != 0 && view.ErrorCode() != 0) return false;
    const Decimal difference = DUM.AmountSlot;
    if (difference != Decimal()) {
        Message("Check amount is not same with voucher total.|Discrepancy in home currency 1 is " +
                    ClipCopy(GLO.CCY1.str()) + " " + difference.ToString(),
                "Warning", Icon::Exclamation);
        return false;
    }
    // The tolerance, on the voucher's check when it was received here.
    if (Trim(CAT4.DocType.str()) != "5" ||
        Trim(bruma::GetConfig("CA:OneCheck", "G", "G", "2")) != "2")
        return true;
    // This query and the date query below use the same ordering, so both look at the voucher's
    // first check by line and check number. Keep the two orderings alike.
    const auto kind =
        vouchers::AskNumber("select first TransID from DBA.CACheckDtl where SiteID=" + site +
                                " and CATRSys=" + sys + " order by CA_DetSys, ChkNo",
                            SqlReaction::Untitled);
    if (!kind) return false;
    if (*kind != kReceive) return true;
    const Date effective =
        bruma::QY_DATELOOKUP("first Date_Effective from DBA.CACheckDtl where SiteID=" + site +
                             " and CATRSys=" + sys + " order by CA_DetSys, ChkNo");
    return WithinEffectiveDateTolerance(CAT4.SiteID.str(), CAT4.CATRSys, effective);
}

}  // namespace cb::checks
