// VoucherHeaderForm: the window template of every voucher header form of the module, written
// once. A header form shows, adds, changes, views or deletes one voucher header (CATRHDR) with
// its lines (the line list, opened in the kind's line form), its approval rows (the approval
// list and the Approve / Unapprove button), the totals of its lines and the Immediate Approve
// box; OK saves the header with its totals, has the database build the approval rows, numbers
// a new voucher by its type and may approve it at once. A new voucher's header is written as
// soon as the form opens (with the database's temporary number), so its lines can be saved
// against it; a new voucher that is not completed goes again with everything saved under it.
//
// A member is its HeaderSlots (document kind, rights name, captions, line form, the window's
// description) and the overrides its own rules add (a bank voucher's reconciled flag and bank
// date, a disbursement's couple fields). The field rules (type, date, rate, number, employee)
// are vouchers/header_fields.h, the approval rules vouchers/header_approval.h.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/rights.h"
#include "common/templates/record_form.h"
#include "platform/bruma/carrier.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/message.h"
#include "vouchers/header_approval.h"

namespace cb::vouchers {
struct HeaderKind;
struct FieldState;
struct Outcome;
}  // namespace cb::vouchers

namespace cb::templates {

class VoucherHeaderForm : public RecordForm {
  public:
    struct HeaderSlots {
        std::string doc_type;     // DocumentKind: "1" cash receipt
        std::string rights_name;  // "fCashReceipt"
        // The rights list; every header form guards the same controls with the same slots.
        std::string rights_list =
            "Access|Insert|Change|Delete||||CostCenter|PmtAllocation|ChangeTrDate|Immediate||||||||"
            "|||||||||||||";
        // The slots of the rights list that govern the form's other controls (the deposit
        // form's list puts Check at 9 and moves the others one on); 0: not governed. The date
        // right's slot is date_right_slot.
        struct RightSlots {
            int cost_center = 8;
            int pmt_allocation = 9;
            int immediate = 11;
            int checks = 0;
        };
        RightSlots right_slots{};
        std::string insert_caption;  // "New Cash Receipt "
        std::string change_caption;  // "Change/View Cash Receipt "
        std::string line_form;       // "MT_Detail2", found through the line-form registry
        int line_form_flag = 0;      // the line form's argument (MT_Detail1's disbursement flag)
        // What the field rules need of the kind (vouchers/header_fields.h): the server-date
        // day limits' keys and the messages' form.
        const vouchers::HeaderKind* fields = nullptr;
        // Bank vouchers: one that is reconciled or carries a bank date is not unapproved.
        bool reconciled_guard = false;
        // The refusal to delete a voucher that is approved or whose approval has begun.
        struct Refusal {
            std::string text = "It cannot be deleted.";
            std::string title = "Information";
            cb::Icon icon = cb::Icon::Information;
        };
        Refusal locked_delete{};
        // An approved and posted voucher gets no new or deleted line after any window event.
        bool posted_disables_line_buttons = true;
        // A void voucher's lines cannot be changed either.
        bool void_disables_change = false;
        // The quick form's next voucher keeps the rate type shown.
        bool restart_keeps_rate_type = false;
        // Fields the history key restores beside the template's (a bank voucher's bank date
        // and reconciled flag), by control; the column is the control's field.
        std::vector<std::string> more_history{};
        // How a failed sum of the lines on OK is shown (OK stops either way).
        bruma::SqlReaction sum_failure = bruma::SqlReaction::FileError;
        // The control the date right makes read-only: the receipts' "?GROUPTRDATE" (their
        // ChangeTrDate right lifts the server-date limits), the disbursements' date itself
        // (their TrDate right).
        std::string date_right_control = "?GROUPTRDATE";
        // The date right's slot in the rights list (10 unless the form's list has it
        // elsewhere); the date rules ask it under the name of vouchers/header_fields.h.
        int date_right_slot = 10;
        // A disbursement: the advance flag follows the voucher's lines (a line on a cash
        // account of kind 4 makes it an employee advance, which needs its employee before
        // OK), the line list shows the contra lists of CACONTRAACCLIST in place of the
        // receipts' CACRCONTRAACCLIST, and the approval adds the couple and advance tests.
        bool disbursement = false;
        vouchers::VoucherTests approval_tests = vouchers::VoucherTests::Receipt;
        // Bank disbursements: an unapprove writes the header as shown (never over a row
        // changed elsewhere since it was read).
        bool unapprove_writes_header = false;
        // The quick form's restart disables Cost Center with Payment Allocation.
        bool restart_disables_cost_center = false;
        // A new voucher without a type has Payment Allocation disabled too.
        bool empty_type_disables_allocation = false;
        // The relation text of the selected line is shown on a new voucher as on a saved one.
        bool new_voucher_shows_relation = false;
        // A new voucher opens with Approve disabled, whatever row the approval buffer held.
        bool new_voucher_disables_approve = false;
        // (An empty doc_type: a form of every kind, the system-generated vouchers'. Its type
        // drops offer the login's system types (System_ 1) of any kind; it has no quick form
        // and leaves GLO:DOCTYPE alone.)
        // The approval step writes the header as shown before its tests; a form whose header
        // is read-only leaves the stored row alone.
        bool approval_saves_header = true;
        // The voucher tests run on every approval, not only before the header is approved.
        bool approval_tests_every_time = false;
        // An approval asks whether the voucher's amount is fully allocated (not the deposits).
        bool allocation_test = true;
        // The line list; false: a form without it, whose lines are the member's own fields.
        bool line_list = true;
        // The quick form (CA_QuickForm + the kind) may restart after a completed new voucher.
        bool quick_form = true;
        // The type chosen in ?TRTYPESTR is handled after the framework's own handling of the
        // drop, not before it (the bank disbursement form).
        bool type_after_framework = false;
        // The new-voucher type drop orders by the type users' key, then by description.
        bool type_drop_by_description = true;
        // The line list joins the currency table (QYCURRENCY) by the line's currency; without,
        // the currency column is the line's own.
        bool lines_join_currency = true;
        // The window resizer's two set-up values.
        std::pair<int, int> resizer{1, 1};
        // The advance settlement form: its lines on the contra lists themselves (CAC5), the
        // line list's fifth column (a settlement shows the line's side there), the line form
        // called with the form's account currency (LOC:OrgCcy) through the currency registry,
        // the currency left to the member after each event, no question of its own before a
        // delete, and the end of the cost-centre refusals of OK and of closing ("" = these).
        bool lines_on_contra_lists = false;
        std::string line_column5 = "CAT2:Remarks";
        bool line_form_takes_currency = false;
        bool type_currency_each_event = true;
        bool delete_asks = true;
        // The employee button and an unknown employee open the employee pick list; false: the
        // button only checks the typed employee, and an unknown one is emptied.
        bool employee_lookup = true;
        // The Approve button's first state from the login's own approval row of this voucher,
        // read by its key, not from whatever row the approval buffer held.
        bool approve_from_own_row = false;
        // Without an approval rule row in force for the voucher no approval order applies.
        bool order_from_own_rule = false;
        // A locked voucher (approved, posted, void, in approval) keeps only its remark fields
        // closed; the member closes the rest where its own rules say so.
        bool lock_closes_remarks_only = false;
        std::string cc_ok_end{};
        std::string cc_close_end{};
    };

    VoucherHeaderForm(std::string procedure, std::string module, HeaderSlots slots);
    ~VoucherHeaderForm() override;

    int Init() override;
    int PrimeUpdate() override;
    void PrimeFields() override;
    int RestoreField(int control) override;
    void Open() override;
    void Reset(int force = 0) override;
    int SaveOnInsertAction() override;
    int TakeCompleted() override;
    int TakeCloseEvent() override;
    int TakeEvent() override;
    int TakeFieldEvent() override;
    int TakeSelected() override;
    int TakeWindowEvent() override;

  protected:
    // Every write of the header brings its bank movement along (the reconciliation's copy
    // of the bank date and the reconciled flag), in the write's transaction.
    int WriteAlongside(int request) override;
    int WriteAlongsideNow() override;
    void BindLocals(cb::WindowBindings& bindings) override;
    void OwnSetup() override;
    std::optional<int> CheckBefore(int field) override;
    int React(int field) override;

    const HeaderSlots& Header() const { return slots_; }
    bool NewVoucher() const { return Request == bruma::InsertRecord; }
    // The voucher is approved, posted, void or its approval has begun: no new lines, no line
    // deleted, the header fields locked.
    bool Locked() const;
    // The header saved over the stored row, which must be unchanged since the form read or
    // wrote it; false: not written (reported).
    bool SaveHeader();
    // The user's rights under the form's rights name.
    RightsMask Mask() const;
    // The date right of the user, as the date rules (vouchers/header_fields.h) ask it.
    RightsMask DateRights() const;
    const vouchers::HeaderKind& FieldKind() const;
    // What a field rule asks of the window, applied to its controls.
    void Apply(const vouchers::Outcome& outcome);
    // A kind's own tests of Approve and Immediate Approve (after the common ones), and of
    // Unapprove; a message shown and false refuses.
    virtual bool MoreApprovalTests() { return true; }
    virtual bool UnapproveAllowed() { return true; }
    // A kind's own tests of a delete, after the template's (confirmed, no allocations); a
    // message shown and false refuses.
    virtual bool MoreDeleteTests() { return true; }
    // Before the Approve / Unapprove button's step (`approve`: its caption is "Approve"); a
    // message shown and false refuses.
    virtual bool ApprovalStepAllowed(bool /*approve*/) { return true; }
    // A form's own OK in place of the template's (a value: the event's answer).
    virtual std::optional<int> OwnOk() { return std::nullopt; }
    // A kind's own tests at the end of OK, once the totals and the approval rows are stored;
    // a message shown and false keeps the form open.
    virtual bool OkTestsPass() { return true; }
    // CACreate_CATRHdr_Approval for the header in the buffer; false: failed (reported).
    bool RebuildApprovalRows(Decimal total1);
    // The approval list, to be read again after the member rebuilt the rows.
    SqlList& ApprovalRows() { return EmbeddedList(slots_.line_list ? 1 : 0); }
    // A member's part of the header refresh (after the template's, before the redisplay), of
    // the line delete's tests (after the template's; false refuses), and after the line form
    // returned (`response` its answer) and the window was reset.
    virtual void RefreshHeaderMore() {}
    virtual bool LineDeleteMoreAllowed() { return true; }
    virtual void AfterLineForm(int /*request*/, int /*response*/) {}
    // The line list with its Insert, Change and Delete buttons enabled or disabled.
    void LineButtons(bool enabled);
    // The form's values a member's rules read and set: the account currency (LOC:OrgCcy), the
    // employee's name (LOC:EmpStr), the field rules' state, and whether the new voucher's type
    // drop shows a type.
    std::string& AccountCurrency();
    std::string& EmployeeName();
    vouchers::FieldState& Fields();
    bool TypeShown() const;

  private:
    class LineList;
    class ApprovalList;
    struct State;

    static std::string QuotedExpressionText(const std::string& text);
    std::optional<int> TypeChosen();
    int BankMovementFollows();
    void RefreshHeader();
    void LockFields(bool locked);
    void DateEditability();
    void ColumnsAndPictures();
    void RelationText();
    void LineSelected();
    // The line list loaded (`any`: with lines): a disbursement's advance flag from its lines.
    void LinesLoaded(bool any);
    void EmployeeControls(bool shown);
    void ApprovalRowSelected();
    void ApproveButtonAtRefresh();
    void SetApproveCaption(const std::string& caption);
    void ApproveButton();
    bool LineInsertAllowed();
    bool LineChangeAllowed();
    bool LineDeleteAllowed();
    int CallLineForm(int request);
    int Ok();
    void QuickFormRestart();
    std::string LineFilter() const;
    std::string ApprovalFilter() const;

    HeaderSlots slots_;
    State* state_ = nullptr;
    LineList* lines_ = nullptr;
    ApprovalList* approvals_ = nullptr;
};

}  // namespace cb::templates
