// Approval inside the header form, in the order the button takes its steps: the voucher
// tests, the unapprove guards, the rule in force, the order of the set, the allocation, the
// row read again by its key, and the write. A row's write, its exception-log line and the
// header's approved state derived again are one transaction: all of them or none.
#include "vouchers/header_approval.h"

#include "common/rights.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/settings.h"
#include "platform/bruma/tables/ca_types.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/qy_approval.h"
#include "platform/bruma/tables/qy_periods.h"
#include "platform/bruma/tables/qy_setup.h"
#include "platform/bruma/voucher_library.h"
#include "platform/db/connection.h"
#include "platform/db/quote.h"
#include "platform/runtime/message.h"
#include "platform/runtime/text.h"
#include "vouchers/voucher_queries.h"

namespace cb::vouchers {

using namespace cb::bruma;
using cb::db::SqlInt;
using cb::db::SqlText;

namespace {

std::string Site() {
    return SqlText(CAT4.SiteID.str());
}
std::string Sys() {
    return SqlInt(CAT4.CATRSys);
}

void Warn(std::string_view text, cb::Icon icon = cb::Icon::Exclamation) {
    cb::Message(text, "Warning", icon);
}

// The current period is open for the module (CAStatus 0); a period that cannot be read is not.
bool PeriodOpen() {
    QYP.PeriodID = GLO.CURRENTPERIOD;
    return Access::QYPERIOD.GetByKey(QYPERIOD_Record::KEY1) == 0 && QYP.CAStatus == 0;
}

// The voucher's approval row of that approver into CAT3; false when there is none.
bool ReadRow(int approver_no) {
    CAT3.SiteID = CAT4.SiteID.str();
    CAT3.CATRSys = CAT4.CATRSys;
    CAT3.ApproverNo = static_cast<std::int16_t>(approver_no);
    return Access::CATRHDRAPPROVAL.GetByKey(CATRHDRAPPROVAL_Record::KEY1) == 0;
}

// GetPK_Approval: the detail row in force, 0 none; nullopt when the question failed.
std::optional<std::int64_t> RuleInForce() {
    return AskNumber("Select DBA.GetPK_Approval(" + Site() + "," + Sys() + ",'CA')",
                     SqlReaction::Untitled);
}

// The detail row in force into QYA2; false when there is none.
bool ReadRule(std::int64_t pk) {
    if (pk == 0) return false;
    QYA2.PK = static_cast<std::int32_t>(pk);
    return Access::QYAPPROVALSETDTL.GetByKey(QYAPPROVALSETDTL_Record::PK_) == 0;
}

// "Access Denied !|Amount is not fully allocated." unless every line that must be allocated is.
bool FullyAllocated() {
    const auto allocated = AskNumber(
        "Select DBA.CA_CheckPmtAllocation(" + Site() + ", " + Sys() + ")", SqlReaction::Untitled);
    if (!allocated) return false;
    if (*allocated == 0) {
        Warn("Access Denied !|Amount is not fully allocated.");
        return false;
    }
    return true;
}

// Unapproving: the voucher's money was allocated (the receivables transactions its posting
// made carry allocations, or one of its lines' transactions was allocated from a movement).
bool AllocatedRefuses() {
    const auto receivables = AskNumber(
        "Select 1 where exists (select d.TRNo from (DBA.RPTransHdr a join (DBA.CATRHdr b join "
        "DBA.CATRDtl c on"
        " (b.SiteID=c.SiteID And b.CATRSys=c.CATRSys)) on (a.TRManualRef=b.TRNo And "
        "a.TRNo=c.TRNo)) join"
        " DBA.RPPmtAllocation d on (a.SiteID=d.SchSiteID And a.Sys=d.SchSys) where b.SiteID=" +
            Site() + " And b.CATRSys=" + Sys() + " And d.TRNo<>'')",
        SqlReaction::Untitled);
    if (!receivables) return true;
    // Every line's transaction, not only the line that happens to be in the buffer.
    const auto movement = AskNumber(
        "Select 1 where exists (select * from DBA.RPPmtAllocation where FromMovt='1' and TrNo in "
        "(select TRNo from"
        " DBA.CATRDtl where SiteID=" +
            Site() + " and CATRSys=" + Sys() + " and TRNo<>''))",
        SqlReaction::Untitled);
    if (!movement) return true;
    if (*receivables == 1 || *movement == 1) {
        Warn("Cannot unapprove !|This transaction has been allocated");
        return true;
    }
    return false;
}

// Unapproving a bank voucher: reconciled or carrying a bank date as stored. The bank date and
// the flag are the reconciliation's: the form's copy may be older than the row.
bool ReconciledRefuses() {
    SqlCarrierView view(kSlotInt, kSlotDate, SqlReaction::Untitled);
    if (view.Run("Select Reconciled, BankDate from DBA.CATRHdr where SiteID=" + Site() +
                     " and CATRSys=" + Sys(),
                 SqlReaction::Untitled) != 0) {
        return true;
    }
    const bool reconciled = view.Next() == 0 && (DUM.IntSlot == 1 || !DUM.DateSlot.IsNull());
    if (reconciled) Warn("Cannot unapprove !|This transaction has been reconciled");
    return reconciled;
}

// Writes the row in CAT3 and, with it, the exception-log line of an unapprove and the
// header's approved state derived again. False: nothing was written (already reported).
bool WriteRow(const std::optional<std::string>& log_line) {
    db::Status status;
    db::Connection* db = db::ThreadConnection(&status);
    if (db == nullptr) {
        React(SqlReaction::Untitled, status.message);
        return false;
    }
    db::TransactionGuard transaction(*db);
    if (!transaction.begin_status().ok()) {
        React(SqlReaction::Untitled, transaction.begin_status().message);
        return false;
    }
    if (Access::CATRHDRAPPROVAL.PutRow() != 0) return false;
    if (log_line && CarrierStatement("NORESULTCALL DBA.QYInsert_QYExceptionLog(0, " +
                                         SqlText(*log_line) + ", 'CA', 'Transactions', 'Approve')",
                                     SqlReaction::Untitled) != 0) {
        return false;
    }
    if (CarrierStatement("NoResultCall DBA.CATrHdr_CheckApproval(" + Site() + " , " + Sys() + ")",
                         SqlReaction::Untitled) != 0) {
        return false;
    }
    const db::Status committed = transaction.Commit();
    if (!committed.ok()) {
        React(SqlReaction::Untitled, committed.message);
        return false;
    }
    return true;
}

}  // namespace

// --- The Approval tab -----------------------------------------------------------------------

ApprovalCaptions ApprovalCaptionsOf(ApprovalState& state) {
    ApprovalCaptions captions;
    const auto pk = RuleInForce();
    if (!pk || *pk == 0) return captions;
    // a. The rule in force.
    if (ReadRule(*pk)) {
        state.sequential = QYA2.Sequential_;
        state.group_approval = QYA2.Group_;
        state.partial = QYA2.Partial_;
        state.minimal = QYA2.Minimal_;
        captions.sequential = state.sequential != 1       ? "Not Sequential"
                              : state.group_approval == 1 ? "Sequential, Group"
                                                          : "Sequential, No Group";
        captions.partial = state.partial == 1
                               ? "Partial, Minimal = " + std::to_string(state.minimal)
                               : std::string("Not Partial");
    }
    // b. The set of the voucher's type.
    CAT.TrType = CAT4.TrType.str();
    if (Access::CATRTYPE.GetByKey(CATRTYPE_Record::KEY1) == 0) {
        QYA.AppSetID = CAT.AppSetID.str();
        if (Access::QYAPPROVALSET.GetByKey(QYAPPROVALSET_Record::KEY1) == 0) {
            captions.set_description = QYA.Description.str();
        }
    }
    return captions;
}

ButtonState ApproveButtonAtRefresh() {
    ButtonState button;
    if (IsCurrentLogin(CAT3.ApproverID.str()) && CAT4.Void_ == 0) {
        button.caption = CAT3.Approved == 1 ? kUnapproveCaption : kApproveCaption;
        button.enabled = true;
    }
    return button;
}

std::optional<ButtonState> ApproveButtonForRow(ApprovalState& state, int approver_no) {
    ButtonState button;
    // 1.
    if (CAT4.Posted != 0) return button;
    // 2.-3.
    if (!ReadRow(approver_no)) return std::nullopt;
    state.approver_no = CAT3.ApproverNo;
    state.group_no = CAT3.GroupNo;
    const bool approved = CAT3.Approved == 1;
    // 4. The approver's own row, or a supervisor's unapprove, in an open period.
    const bool may_act =
        (IsCurrentLogin(CAT3.ApproverID.str()) || (cb::SupervisorLevel() && approved)) &&
        CAT4.Void_ == 0 && PeriodOpen();
    // 5.-6.
    button.caption = approved ? kUnapproveCaption : kApproveCaption;
    button.enabled = may_act;
    button.set_description_shown = may_act || approved;
    return button;
}

// --- Shared with the voucher lists -----------------------------------------------------------

bool CoupleTestPasses(bool first_line_only) {
    // The setup row as stored now: another window may have changed it since this one opened.
    const auto couple_setup =
        AskNumber("Select CoupleInDetail_ from DBA.QYSetup where ID=1", SqlReaction::Untitled);
    if (!couple_setup) return false;
    if (*couple_setup != 1) return true;
    // Every line that moves money to another cash or bank account (its contra list posts to
    // the cash account of a type, and the voucher type's cash account is on a contra list)
    // must name the couple voucher's type and list.
    const auto missing = AskNumber(
        "Select 1 where exists(select 1 from DBA.CATRHdr a, DBA.CATRDtl b, DBA.CATRType c,"
        " DBA.CAContraAccList d where b.SiteID=a.SiteID and b.CATRSys=a.CATRSys and"
        " a.TRType=c.TRType and b.ListID=d.ListID and exists(select 1 from DBA.CATRType e where"
        " e.COAID=d.COAID) and exists(select 1 from DBA.CAContraAccList f where f.COAID=c.COAID)"
        " and a.SiteID=" +
            Site() + " and a.CATRSys=" + Sys() +
            (first_line_only ? " and b.CA_DetSys=(select min(z.CA_DetSys) from DBA.CATRDtl z where"
                               " z.SiteID=a.SiteID and z.CATRSys=a.CATRSys)"
                             : "") +
            " and (rtrim(isnull(b.CoupleTRType,''))='' or rtrim(isnull(b.CoupleListID,''))=''))",
        SqlReaction::Untitled);
    if (!missing) return false;
    if (*missing == 1) {
        Warn("Cannot approve document with empty CoupleTRType or CoupleListID.");
        return false;
    }
    return true;
}

bool AdvanceTestsPass() {
    if (CAT4.Advance_ != 1) return true;
    if (Clip(CAT4.EmployeeID.str()).empty()) {
        Warn("Cannot approve document with empty EmployeeID.");
        return false;
    }
    const auto differs = AskNumber(
        "select 1 from DBA.vSumCATRDtl as a where a.SiteID=" + Site() + " and a.CATRSys=" + Sys() +
            " and isnull(a.TAmountCA,0) <> isnull((select sum(isnull(z.AmountCA,0)) from"
            " DBA.CATRDtl as z join DBA.CACashAccounts as y on (y.COAID=z.COAID) where y.CB_ = 4"
            " and z.SiteID=a.SiteID and z.CATRSys=a.CATRSys),0)",
        SqlReaction::Untitled);
    if (!differs) return false;
    if (*differs == 1) {
        Warn(
            "Cannot approve !|Total value of this transaction must be equal with total value of "
            "advance details.");
        return false;
    }
    return true;
}

bool SettledAdvanceRefuses() {
    if (CAT4.Advance_ != 1) return false;
    const auto settled =
        AskNumber("Select 1 where exists (select * from DBA.CATRHdr where AdvanceNo=" +
                      SqlText(ClipCopy(CAT4.TrNo.str())) + " and Void_ = 0 )",
                  SqlReaction::Untitled);
    if (!settled) return true;
    if (*settled == 1) {
        Warn("Cannot unapprove !|This transaction has been settled");
        return true;
    }
    return false;
}

bool VoucherApprovable(Decimal amount, bool account_test, int& cc_check, VoucherTests tests) {
    const std::string site = Site();
    const std::string sys = Sys();
    const bool settlement =
        tests == VoucherTests::Settlement || tests == VoucherTests::SettlementForm;
    const bool disbursement =
        tests == VoucherTests::CashDisbursement || tests == VoucherTests::BankDisbursement;
    if (CAT4.TrNo.str().rfind(':', 0) == 0) {
        Warn("Cannot approve document with malformed transaction number (:nnn...).");
        return false;
    }
    // A cash disbursement may go below zero where the settings allow it.
    const bool negative_allowed =
        tests == VoucherTests::CashDisbursement &&
        ClipCopy(GetConfig("CA_AllowApproveNegCashDisb", "G", "G", "0")) != "0";
    if (amount < Decimal{} && !negative_allowed && !settlement) {
        Warn("Cannot approve document with negative amount.");
        return false;
    }
    const auto lines = VoucherHasLines(SqlReaction::Untitled);
    if (!lines) return false;
    if (!*lines) {
        Warn("Access Denied !|Transaction detail is empty.");
        return false;
    }
    if (account_test) {
        const auto no_account = AskNumber("select 1 from DBA.CATRDtl where SiteID=" + site +
                                              " And CATRSys=" + sys + " and isnull(COAID,0) = 0 ",
                                          SqlReaction::Untitled);
        if (!no_account) return false;
        if (*no_account == 1) {
            Warn("Access denied !|One or more detail(s) has no COA ID.", cb::Icon::Stop);
            return false;
        }
    }
    if ((disbursement || tests == VoucherTests::Deposit) &&
        !CoupleTestPasses(tests == VoucherTests::Deposit))
        return false;
    cc_check = 0;
    const auto cc_line =
        AskNumber("Select DBA.CATRHdr_CheckCC(" + site + ", " + sys + ")", SqlReaction::Untitled);
    if (!cc_line) return false;
    cc_check = static_cast<int>(*cc_line);
    if (cc_check != 0) {
        Warn("Cost Center total for line detail = " + std::to_string(cc_check) +
             (tests == VoucherTests::BankDisbursement ? " must be same with detail amount."
              : tests == VoucherTests::SettlementForm ? " must be 100%"
                                                      : " must be same with detail amount"));
        return false;
    }
    const auto placeholder =
        AskNumber("Select 1 where exists(select * from DBA.CATRCCDtl where SiteID=" + site +
                      " And CATRSys=" + sys + " And CC_ID='0')",
                  SqlReaction::Untitled);
    if (!placeholder) return false;
    if (*placeholder == 1) {
        Warn("Cannot approve transaction with default \"0\" cost center ID");
        return false;
    }
    if (disbursement && !AdvanceTestsPass()) return false;
    if (settlement) {
        const auto allocated = AskNumber(
            "Select DBA.CA_CheckPmtAllocation(" + site + ", " + sys + ")", SqlReaction::Untitled);
        if (!allocated) return false;
        if (*allocated == 0) {
            Warn("Access Denied !|Amount is not fully allocated.");
            return false;
        }
    }
    return true;
}

bool ApprovalOrderAllows(const ApprovalState& state, bool approve, int group_flag) {
    if (state.sequential != 1) return true;
    if (group_flag != 0) {
        const auto allowed =
            approve
                ? AskNumber("select DBA.QY_AllowedToApprove(" + Site() + "," + Sys() + ", 'CA'," +
                                SqlInt(state.approver_no) + "," + SqlInt(state.group_no) + ")",
                            SqlReaction::Untitled)
                : AskNumber("Select DBA.QY_AllowedToUnapprove(" + Site() + "," + Sys() + ", 'CA'," +
                                SqlInt(state.group_no) + ")",
                            SqlReaction::Untitled);
        if (!allowed) return false;
        if (*allowed == 0) {
            Warn(approve ? "Access denied !|Another group must approve first."
                         : "Access denied !|Another group must unapprove first.",
                 cb::Icon::Stop);
            return false;
        }
        return true;
    }
    // Without groups: the approver before must have approved, the one after must not have.
    if (approve) {
        if (state.approver_no > 1 && ReadRow(state.approver_no - 1) && CAT3.Approved == 0) {
            Warn("Access denied !|Another user must approve first.", cb::Icon::Stop);
            return false;
        }
    } else if (ReadRow(state.approver_no + 1) && CAT3.Approved == 1) {
        Warn("Access denied !|Another user must unapprove first.", cb::Icon::Stop);
        return false;
    }
    return true;
}

// --- Approve / Unapprove ------------------------------------------------------------------

ApprovalResult ApproveOrUnapprove(ApprovalState& state, const ApprovalKind& kind,
                                  const std::string& caption, Decimal amount1) {
    ApprovalResult result;
    const bool approve = caption == kApproveCaption;
    // 2. The voucher tests, before the first approval of an open period.
    if (approve && (CAT4.Approved != 1 || kind.tests_every_approval)) {
        if (!PeriodOpen()) {
            // The period closed since the row was chosen: nothing is approved unchecked.
            result.reset = true;
            return result;
        }
        if (kind.save_header && kind.save_header() != 0) return result;
        if (!VoucherApprovable(amount1, true, state.cc_check, kind.tests)) return result;
        if (kind.more_approval_tests && !kind.more_approval_tests()) return result;
    }
    // 3. What stops an unapprove.
    if (!approve && CAT4.Approved == 1) {
        if ((kind.tests == VoucherTests::CashDisbursement ||
             kind.tests == VoucherTests::BankDisbursement) &&
            SettledAdvanceRefuses()) {
            return result;
        }
        if (kind.tests != VoucherTests::SettlementForm && AllocatedRefuses()) return result;
        if (kind.reconciled_guard && ReconciledRefuses()) return result;
        if (kind.unapprove_allowed && !kind.unapprove_allowed()) return result;
    }
    // 4.
    const auto pk = RuleInForce();
    if (!pk) return result;
    // 5. The row must still be the one chosen: the rows may have been rebuilt meanwhile. An
    //    unapprove of another approver's row is a supervisor's only.
    const bool row_found = ReadRow(state.approver_no);
    const bool own_row = row_found && IsCurrentLogin(CAT3.ApproverID.str());
    if (approve ? (!own_row || CAT3.GroupNo != state.group_no)
                : (row_found && !own_row && !cb::SupervisorLevel())) {
        cb::Message("Approval list changed, Please approve again!", "Information",
                    cb::Icon::Information);
        result.reset = true;
        return result;
    }
    // 6. The rule in force: its order; without a rule row there is no group order.
    int group_flag = 0;
    if (ReadRule(*pk)) {
        state.sequential = QYA2.Sequential_;
        group_flag = QYA2.Group_;
        state.group_approval = group_flag;
    } else if (kind.order_from_own_rule) {
        state.sequential = 0;
        state.group_approval = 0;
    }
    // 7.
    if (!ApprovalOrderAllows(state, approve, group_flag)) return result;
    // 8.
    if (approve && kind.allocation_test && kind.tests != VoucherTests::SettlementForm &&
        !FullyAllocated())
        return result;
    // 9.
    if (!ReadRow(state.approver_no)) {
        // The settlement form ends silently: the list shows the rows as they are once read.
        if (kind.tests != VoucherTests::SettlementForm) Warn("Approval record not found.");
        return result;
    }
    // 10.-11.
    std::optional<std::string> log_line;
    if (approve) {
        CAT3.Approved = 1;
        CAT3.ApprovedDate = Date::Today();
    } else {
        const std::string login = ClipCopy(GLO.CURRENTLOGIN.str());
        log_line = (IsCurrentLogin(CAT3.ApproverID.str()) ? "User " + login
                                                          : "Supervisor (" + login + ")") +
                   " unapprove trno: " + CAT4.TrNo.str();
        CAT3.Approved = 0;
        CAT3.ApprovedDate = Date{};
        // The header as shown goes with the unapprove; the row read above stays in CAT3.
        if (kind.unapprove_writes_header && kind.save_header) {
            const CATRHDRAPPROVAL_Record row = CAT3;
            if (kind.save_header() != 0) return result;
            CAT3 = row;
        }
    }
    if (!WriteRow(log_line)) return result;
    result.written = true;
    result.caption = approve ? kUnapproveCaption : kApproveCaption;
    // 12. The header as the database left it.
    Access::CATRHDR.GetByKey(CATRHDR_Record::KEY1);
    result.approved = CAT4.Approved == 1;
    result.locked =
        result.approved || GetDetailApproved(CAT4.SiteID.str(), CAT4.CATRSys, "CA") == 1;
    // 13.
    result.reset = true;
    return result;
}

bool TakeLoginsRow(ApprovalState& state) {
    CAT3.SiteID = CAT4.SiteID.str();
    CAT3.CATRSys = CAT4.CATRSys;
    CAT3.ApproverID = GLO.CURRENTLOGIN.str();
    if (Access::CATRHDRAPPROVAL.GetByKey(CATRHDRAPPROVAL_Record::KEY2) != 0) return false;
    state.approver_no = CAT3.ApproverNo;
    state.group_no = CAT3.GroupNo;
    return true;
}

bool ImmediateApproval(ApprovalState& state, const ApprovalKind& kind) {
    // 1.
    if (kind.save_header && kind.save_header() != 0) return false;
    // 2. Only a voucher not yet approved, in an open period, and only after its tests.
    if (CAT4.Approved == 1 || !PeriodOpen()) return false;
    if (!VoucherApprovable(CAT4.Amount, true, state.cc_check, kind.tests)) return false;
    if (kind.more_approval_tests && !kind.more_approval_tests()) return false;
    // 3.
    const auto pk = RuleInForce();
    if (!pk) return false;
    if (ReadRule(*pk)) {
        state.sequential = QYA2.Sequential_;
        state.group_approval = QYA2.Group_;
    } else if (kind.order_from_own_rule) {
        state.sequential = 0;
        state.group_approval = 0;
    }
    // 4.-5.
    if (!ApprovalOrderAllows(state, true, state.group_approval)) return false;
    if (kind.allocation_test && kind.tests != VoucherTests::SettlementForm && !FullyAllocated())
        return false;
    // 6. The login's own row only.
    if (!ReadRow(state.approver_no) || !IsCurrentLogin(CAT3.ApproverID.str())) return false;
    CAT3.Approved = 1;
    CAT3.ApprovedDate = Date::Today();
    if (!WriteRow(std::nullopt)) return false;
    Access::CATRHDR.GetByKey(CATRHDR_Record::KEY1);
    return true;
}

}  // namespace cb::vouchers
