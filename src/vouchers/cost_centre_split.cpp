// The split's reads and writes shared by the allocation window and the line forms. Every
// value reaches SQL through the quoting helpers.
#include "vouchers/cost_centre_split.h"

#include "platform/bruma/carrier.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_voucher_views.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/bruma/tables/gl_journal.h"
#include "platform/bruma/tables/qy_periods.h"
#include "platform/bruma/voucher_library.h"
#include "platform/db/connection.h"
#include "platform/db/quote.h"
#include "platform/db/routines.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"
#include "vouchers/line_rules.h"

namespace cb::vouchers {

using bruma::CarrierStatement;
using bruma::SqlCarrierView;
using bruma::SqlReaction;
using db::SqlAmount;
using db::SqlInt;
using db::SqlText;

// Loads the totals through the thread's VSUM3 buffer, whose previous contents are lost, and also
// returns them as a copy. A nonzero result of the read is taken as a group without rows, which the
// completeness test counts as incomplete.
std::optional<GroupTotals> ReadGroupTotals(const SplitLine& line, std::int32_t group) {
    VSUM3.SiteID = line.site;
    VSUM3.CATRSys = line.sys;
    VSUM3.CA_DetSys = line.line;
    VSUM3.CC_No = group;
    if (Access::VSUMCACCDTL.GetByKey(VSUMCACCDTL_Record::PK2) != 0) {
        // No rows: the buffer says zero totals, as the row form reads them.
        VSUM3.TPct = Decimal();
        VSUM3.TAmount = Decimal();
        return std::nullopt;
    }
    return GroupTotals{VSUM3.TPct, VSUM3.TAmount};
}

// Walks the view in key order from the account with group 0 and stops at the first row of another
// account, so the order of the result is the key order. Account 0 requires no groups, and
// SplitComplete treats an empty list as complete. The vCC buffer is overwritten on the way.
std::vector<std::int32_t> RequiredGroups(std::int32_t coaid) {
    std::vector<std::int32_t> groups;
    if (coaid == 0) return groups;
    vCC.coaid = coaid;
    vCC.cc_no = 0;
    if (Access::VCCDTL.Set(VCCDTL_Record::PK_) != 0) return groups;
    while (Access::VCCDTL.GetNext() == 0 && vCC.coaid == coaid) groups.push_back(vCC.cc_no);
    return groups;
}

// Each read reuses the one VSUM3 buffer, so the totals are gathered as copies before they are
// compared. Afterwards the buffer holds the group read last, not the group a window may be
// showing.
bool LineSplitComplete(const SplitLine& line, std::int32_t coaid, Decimal line_amount) {
    std::vector<std::optional<GroupTotals>> totals;
    for (const std::int32_t group : RequiredGroups(coaid))
        totals.push_back(ReadGroupTotals(line, group));
    return SplitComplete(line_amount, totals);
}

// The caller sets the voucher's key in CAT4 first. The read then replaces the buffer with the
// stored row, so unsaved header values in CAT4 do not survive the call. A header that cannot be
// read gives nullopt rather than an unlocked state.
std::optional<SplitVoucherState> ReadSplitState(std::int32_t period) {
    if (Access::CATRHDR.GetByKey(CATRHDR_Record::KEY1) != 0) return std::nullopt;
    SplitVoucherState s;
    s.approved = CAT4.Approved == 1;
    s.posted = CAT4.Posted == 1;
    s.void_ = CAT4.Void_ == 1;
    s.approval_begun = bruma::GetDetailApproved(CAT4.SiteID.str(), CAT4.CATRSys, "CA") == 1;
    QYP.PeriodID = period;
    // A period that cannot be read counts as not open: status 1 makes SplitWindowLocked true and
    // CloseNeedsCompleteSplit false.
    s.period_status = Access::QYPERIOD.GetByKey(QYPERIOD_Record::KEY1) == 0 ? QYP.CAStatus : 1;
    return s;
}

namespace {

// Preparing and clearing share this statement, so both touch exactly the same rows: one line, one
// group and module 'CA'. Work rows of other modules stay.
std::string WorkRowsOf(const SplitLine& line, std::int32_t group) {
    return "Delete from DBA.QYTempCCID where SiteID = " + SqlText(line.site) +
           " and Sys = " + SqlInt(line.sys) + " and LineNo = " + SqlInt(line.line) +
           " and CC_No = " + SqlInt(group) + " and Module = 'CA'";
}

// The statement's failure in an untitled box: the text, then the driver's message.
void ShowFailure(const std::string& text) {
    Message(text + bruma::LastCarrierStatus().message);
}

}  // namespace

// Work rows left for this line and group are deleted before the procedure is called. Each
// statement's result is tested here, and its failure is shown before the next statement can
// replace the carrier's status. A failed delete does not stop the call.
void PrepareShowAllWorkRows(const SplitLine& line, std::int32_t group) {
    if (CarrierStatement(WorkRowsOf(line, group), SqlReaction::NoCheck) != 0)
        ShowFailure("Delete QYTempCCID : ");
    if (CarrierStatement("NoResultCall DBA.QY_InsCCIDTemp(" + SqlText(line.site) + "," +
                             SqlInt(line.sys) + "," + SqlInt(line.line) + ",'CA'," + SqlInt(group) +
                             ")",
                         SqlReaction::NoCheck) != 0)
        ShowFailure("QY_InsCCIDTemp : ");
}

void ClearShowAllWorkRows(const SplitLine& line, std::int32_t group) {
    if (CarrierStatement(WorkRowsOf(line, group), SqlReaction::NoCheck) != 0)
        ShowFailure("Delete QYTempCCID : ");
}

namespace {

struct TemplateRow {
    std::int32_t group = 0;
    std::string id;
    Decimal pct;
};

// The driver may deliver a number as an integer, a double or text, and a value that does not
// convert gives nullopt. Whatever is none of these three gives 0, so it does not make the row
// unreadable.
std::optional<Decimal> AmountOfValue(const db::SqlValue& v) {
    if (const auto* i = std::get_if<std::int64_t>(&v)) return Decimal::TryFromInt(*i);
    if (const auto* d = std::get_if<double>(&v)) return Decimal::TryFromDouble(*d);
    if (const auto* t = std::get_if<std::string>(&v)) return Decimal::TryParse(Clip(*t));
    return Decimal();
}

// The template's rows, read before anything is changed; false: the read failed.
bool ReadTemplateRows(db::Connection& connection, const std::string& name, std::int32_t coaid,
                      std::vector<TemplateRow>& out, std::string& failure) {
    db::Rows rows;
    const db::Status s = db::RunOriginalSql(
        connection,
        "select CC_No, CC_ID, Pct from DBA.QYCCTplDtl where TemplateID = " + SqlText(name) +
            " and COAID = " + SqlInt(coaid) + " order by LineNo",
        &rows);
    if (!s.ok()) {
        failure = s.message;
        return false;
    }
    for (const auto& r : rows.rows) {
        const auto group = db::WholeNumber(r[0]);
        const auto pct = AmountOfValue(r[2]);
        // One unreadable row refuses the whole template, since applying the others would leave a
        // partial split.
        if (!group || !pct) {
            failure = "the template " + name + " holds a row that cannot be read";
            return false;
        }
        // The percentage is cut to three decimals here, before shares are computed, so 33.3333 is
        // applied and stored as 33.333.
        out.push_back(
            {static_cast<std::int32_t>(*group), ClipCopy(db::ValueText(r[1])), pct->Round(3)});
    }
    return true;
}

}  // namespace

// Works on the line in the CAT2 buffer, which must hold its key, account and four amounts before
// the call. The QYC5 and CATC buffers are overwritten. Failures and the question are shown here,
// so the caller needs only the outcome.
TemplateOutcome ApplyCostCentreTemplate(const std::string& typed) {
    // 1. The template of the line's account, by its name in upper case.
    const std::string shown = ClipCopy(typed);
    const std::string name = Upper(shown);
    QYC5.TemplateID = name;
    QYC5.COAID = CAT2.COAID;
    if (Access::QYCCTPL.GetByKey(QYCCTPL_Record::PK_QYCCTPL) != 0) {
        Message("Cannot find TemplateID " + shown, "Warning", Icon::Exclamation);
        return TemplateOutcome::NotFound;
    }
    // 2. A line with rows asks first.
    CATC.SiteID = CAT2.SiteID.str();
    CATC.CATRSys = CAT2.CATRSys;
    CATC.CA_DetSys = CAT2.CA_DetSys;
    // The key holds the line but no group, so a row in any group raises the question, even one the
    // template does not touch. No is the default button.
    const bool has_rows = Access::CATRCCDTL.GetByKey(CATRCCDTL_Record::FK) == 0;
    if (has_rows && Message("Change the template ?", "Warning", Icon::Question,
                            kButtonYes | kButtonNo, kButtonNo) != kButtonYes)
        return TemplateOutcome::Declined;
    // Every template row takes its share of these same four amounts, not of what earlier rows have
    // left.
    const LineAmountSet line{CAT2.Amount, CAT2.AmountCA, CAT2.Amount1, CAT2.Amount2};
    // 3. The template's groups replaced, all or nothing: a failure leaves the old split.
    db::Status status;
    db::Connection* connection = db::ThreadConnection(&status);
    if (connection == nullptr) {
        Message(status.message, "File Error", Icon::Exclamation);
        return TemplateOutcome::Failed;
    }
    std::string failure;
    std::vector<TemplateRow> rows;
    if (!ReadTemplateRows(*connection, name, CAT2.COAID, rows, failure)) {
        Message(failure, "File Error", Icon::Exclamation);
        return TemplateOutcome::Failed;
    }
    {
        // Leaving this block without a commit undoes the delete and the inserts. The block also
        // closes before the failure is shown, so no box waits for the user while the transaction
        // holds its locks.
        db::TransactionGuard transaction(*connection);
        // After the first failure each later call does nothing, so the first message is the one
        // kept. A failed begin, stored in the same string, likewise stops every statement.
        auto run = [&](const std::string& sql) {
            if (!failure.empty()) return;
            if (const db::Status s = db::RunOriginalSql(*connection, sql, nullptr); !s.ok())
                failure = s.message;
        };
        if (!transaction.begin_status().ok()) failure = transaction.begin_status().message;
        const std::string key = " where SiteID=" + SqlText(CAT2.SiteID.str()) +
                                " and CATRSys=" + SqlInt(CAT2.CATRSys) +
                                " and CA_DetSys=" + SqlInt(CAT2.CA_DetSys);
        // Only groups named in the template are cleared. A template with groups 1 and 2 leaves the
        // line's rows in group 3 as they are.
        run("delete DBA.CATRCCDtl" + key +
            " and  CC_No in (select distinct CC_No from DBA.QYCCTplDtl where TemplateID=" +
            SqlText(name) + " and COAID=" + SqlInt(CAT2.COAID) + ")");
        for (const TemplateRow& r : rows) {
            const std::optional<CostCentreShare> share = PercentShare(r.pct, line);
            if (!share) {
                // The loop keeps going after a failed insert, so a share that does not fit must
                // not replace the driver's message.
                if (failure.empty()) failure = "the template's share does not fit an amount";
                break;
            }
            run("Insert Into DBA.CATRCCDtl (SiteID, CATRSys, CA_DetSys, CC_No, CC_ID, Pct_, Pct,"
                " Amount, AmountCA, Amount1, Amount2) values (" +
                SqlText(CAT2.SiteID.str()) + ", " + SqlInt(CAT2.CATRSys) + ", " +
                SqlInt(CAT2.CA_DetSys) + ", " + SqlInt(r.group) + ", " + SqlText(r.id) + ", 1, " +
                SqlAmount(share->pct) + ", " + SqlAmount(share->amounts.amount) + ", " +
                SqlAmount(share->amounts.amount_ca) + ", " + SqlAmount(share->amounts.amount1) +
                ", " + SqlAmount(share->amounts.amount2) + ")");
        }
        // A failed commit is reported like a failed statement, so Applied is returned only once
        // the new split is committed.
        if (failure.empty()) {
            if (const db::Status done = transaction.Commit(); !done.ok()) failure = done.message;
        }
    }
    if (!failure.empty()) {
        Message(failure, "File Error", Icon::Exclamation);
        return TemplateOutcome::Failed;
    }
    return TemplateOutcome::Applied;
}

}  // namespace cb::vouchers
