// The single-entry receipt's shared rules. Every value enters SQL through the quoting helpers.
#include "checks/single_entry_rules.h"

#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/bruma/tables/qy_setup.h"
#include "platform/db/quote.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"
#include "vouchers/voucher_queries.h"

namespace cb::checks {

using bruma::SqlReaction;
using db::SqlInt;
using db::SqlText;

namespace {

// Site and Sys read the voucher buffer at the moment of the call. The right voucher must therefore
// be in CAT4 before any rule here is asked.
std::string Site() {
    return SqlText(Clip(CAT4.SiteID.str()));
}
std::string Sys() {
    return SqlInt(CAT4.CATRSys);
}

// One amount; an empty sum reads 0; nullopt when the statement failed.
std::optional<Decimal> Sum(const std::string& sql, SqlReaction reaction) {
    bruma::SqlCarrierView view(bruma::kSlotAmount, 0, reaction);
    if (view.Run(sql, reaction) != 0) return std::nullopt;
    // A non-zero result can mean an error or simply no row, and the error code tells them apart: 0
    // means there was nothing to read, which counts as a sum of zero.
    if (view.Next(reaction) != 0) {
        if (view.ErrorCode() != 0) return std::nullopt;
        return Decimal{};
    }
    return DUM.AmountSlot;
}

// The lines on the debit side: debits with a positive amount, credits with a negative one.
const char* kDebitSide = " and ((a.DC = 'D' and a.Amount>0) or (a.DC = 'C' and a.Amount<0))";
// The mirror of the debit side: a debit of -50 counts here as a credit. Both conditions expect the
// lines under the alias "a", and a line of amount 0 belongs to neither side.
const char* kCreditSide = " and ((a.DC = 'C' and a.Amount>0) or (a.DC = 'D' and a.Amount<0))";

}  // namespace

// Position 7 gives "C" and position 8 gives "D".
const char* FixedLineSide(int position) {
    return position <= kReceivableLines ? "C" : "D";
}

std::optional<ReceiptSums> ReadReceiptSums(SqlReaction reaction) {
    // The two position limits are appended to this text. They meet without a gap or overlap, at 7
    // and 8, so no line is counted in both sums.
    const std::string lines =
        "Select sum(Amount1) from DBA.CATRDtl where SiteID=" + Site() + " and CATRSys=" + Sys();
    const auto receivable =
        Sum(lines + " and CA_DetSys<=" + std::to_string(kReceivableLines), reaction);
    if (!receivable) return std::nullopt;
    const auto others =
        Sum(lines + " and CA_DetSys>=" + std::to_string(kReceivableLines + 1), reaction);
    if (!others) return std::nullopt;
    const auto checks = Sum("Select sum(Amount1) from DBA.CACheckDtl where SiteID = " + Site() +
                                " and CATRSys=" + Sys(),
                            reaction);
    if (!checks) return std::nullopt;
    return ReceiptSums{*receivable, *others, *checks};
}

// With receivable lines of 100, other lines of 10 and checks of 90 the discrepancy is 0 and the
// receipt passes. With checks of 95 it is 5, which is shown, and the receipt is refused. The
// comparison is exact, so a difference of 0.01 refuses too.
bool ReceiptBalances(SqlReaction reaction) {
    const std::optional<ReceiptSums> sums = ReadReceiptSums(reaction);
    if (!sums) return false;
    const Decimal discrepancy = sums->Discrepancy();
    if (discrepancy == Decimal{}) return true;
    Message("Check amount is not same with voucher total.|Discrepancy in home currency 1 is " +
                ClipCopy(GLO.CCY1.str()) + " " + discrepancy.ToString(),
            "Warning", Icon::Exclamation);
    return false;
}

std::optional<bool> InterEntityViolated(SqlReaction reaction) {
    const std::string from =
        " from DBA.CATrDtl as a join DBA.GLCOA as b on b.COAID=a.COAID where a.SiteID=" + Site() +
        " and a.CATrSys=" + Sys();
    const auto debit = vouchers::AskNumber(
        "select count(distinct b.EntityID)" + from + kDebitSide + " and a.Amount<>0", reaction);
    if (!debit) return std::nullopt;
    const auto credit = vouchers::AskNumber(
        "select count(distinct b.EntityID)" + from + kCreditSide + " and a.Amount<>0", reaction);
    if (!credit) return std::nullopt;
    // Asks whether some debit line already lies on the entity of the account belonging to the
    // voucher's type. If so, that entity is in the debit count and must not be added again.
    const auto on_cash_entity = vouchers::AskNumber(
        "select 1 where exists (select 1" + from + kDebitSide +
            " and a.Amount<>0 and b.EntityID=(select z.EntityID from DBA.CATRType y join "
            "DBA.GLCOA z on z.COAID=y.COAID where y.TrType=" +
            SqlText(Clip(CAT4.TrType.str())) + "))",
        reaction);
    if (!on_cash_entity) return std::nullopt;
    // With debit lines on entity A and the cash account on B this gives 1 + 1 = 2, so credits on
    // two entities break the rule. With the cash account on A as well it stays 1, and the rule
    // holds.
    const std::int64_t debit_entities = *debit + (*on_cash_entity == 1 ? 0 : 1);
    return debit_entities >= 2 && *credit >= 2;
}

bool FirstLineCouplePasses(SqlReaction reaction) {
    // The key value must be set before the read. When the setup row is missing or the switch is
    // not 1, the test does not apply and the receipt passes.
    QYS.ID = 1;
    if (Access::QYSETUP.GetByKey(QYSETUP_Record::KEY1) != 0 || QYS.CoupleInDetail_ != 1)
        return true;
    // This replaces the contents of the CAT2 buffer, which the query and the final test below rely
    // on. A read that fails, or that lands on another voucher, means there is no line to test.
    CAT2.SiteID = CAT4.SiteID.str();
    CAT2.CATRSys = CAT4.CATRSys;
    if (Access::CATRDTL.GetByKey(CATRDTL_Record::FK_CATRDTL_REF_CATRHDR) != 0 ||
        CAT2.SiteID.str() != CAT4.SiteID.str() || CAT2.CATRSys != CAT4.CATRSys)
        return true;
    // The query looks for a pair in both directions: the line's list must point to an account that
    // has a type of its own, and the account of the voucher's type must have a list. Only then
    // does it report 1.
    const auto coupled = vouchers::AskNumber(
        "Select 1 where exists(select a.TRType, c.COAID, b.ListID, d.COAID, e.TRType, e.COAID, "
        "f.ListID, f.COAID from DBA.CATRHdr a, DBA.CATRDtl b, DBA.CATRType c, "
        "DBA.CAContraAccList d, DBA.CATRType e, DBA.CAContraAccList f where a.TRType=c.TRType "
        "and b.ListID=d.ListID and d.COAID=e.COAID and f.COAID=c.COAID and a.SiteID=b.SiteID "
        "and a.CATRSys=b.CATRSys and a.TRType=" +
            SqlText(Clip(CAT4.TrType.str())) + " and b.ListID=" + SqlText(Clip(CAT2.ListID.str())) +
            " and a.SiteID = " + Site() + " and a.CATRSys=" + Sys() +
            " and b.CA_DetSys=" + SqlInt(CAT2.CA_DetSys) +
            " group by a.TRType, c.COAID, b.ListID, d.COAID, e.TRType, e.COAID, f.ListID, "
            "f.COAID)",
        reaction);
    if (!coupled) return false;
    // The two fields are required only when such a pair exists. They are clipped first, so a field
    // of blanks counts as empty.
    if (*coupled == 1 &&
        (Clip(CAT2.CoupleTRType.str()).empty() || Clip(CAT2.CoupleListID.str()).empty())) {
        Message("Cannot approve document with empty CoupleTRType or CoupleListID.", "Warning",
                Icon::Exclamation);
        return false;
    }
    return true;
}

}  // namespace cb::checks
