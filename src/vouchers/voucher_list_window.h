// VoucherListWindow: the window template of every voucher list of the module, written once.
// It lists the voucher headers (CATRHDR) of one document kind in the current period, the
// user's site and entity ranges and the transaction types the login may use, split by two
// tabs into ordinary and system-generated vouchers, with the status icons, and carries the
// actions on the selected voucher: insert, change and delete through the kind's header form,
// approve, post or unpost, void, preview and print, the header remark and the number.
//
// A member is its VoucherSlots (document kind, rights name, report, header form, captions)
// and the overrides its own rules add; the list definition, the button states by row, the
// period guard and the actions are here.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/templates/sql_list_window.h"
#include "platform/bruma/carrier.h"
#include "platform/bruma/tables/qy_periods.h"
#include "vouchers/header_approval.h"

namespace cb::templates {

class VoucherListWindow : public SqlListWindow {
  public:
    // The slots of the rights list that the template's rules ask for; 0 for a right the
    // list does not have.
    struct RightSlots {
        int insert = 2;
        int change = 3;
        int del = 4;
        int post = 5;
        int print = 7;
        int void_ = 9;
        int approve = 11;
        int remarks = 12;  // Edit_Rmk
        int preview = 13;
        int reprint = 14;
        int create_bond = 0;
        int void_bond = 0;
        int restrict_change_no = 6;  // "Restrict ChangeNo": Change No hidden from "CHANGENO" users
    };
    struct VoucherSlots {
        std::string doc_type;        // DocumentKind: "1" cash receipt
        std::string rights_name;     // "CashReceipt"
        std::string report_id;       // "2000001"; its reprint label is asked with report_id + "R"
        std::string report_title;    // "CA Cash Receipt"
        std::string header_form;     // "MT_CashInForm", called through the header-form registry
        std::string unpost_caption;  // "Unposting Cash Receipt"
        // The bank lists differ in these; the defaults are the cash lists'.
        std::string rights_list =
            "Access|Insert|Change|Delete|Post/Unpost|Restrict "
            "ChangeNo|Print||Void||Approve|Edit_Rmk|Preview|Reprint||||||||||||||||||";
        RightSlots right_slots{};
        std::string remarks_control = "?REMARKS";  // "?BUTTON15" on the bank lists
        bool reconcile_column = false;  // an R icon column (CAT4:Reconciled) before the V column
        // A posted voucher offers Unpost only once approved (the bank lists); the cash lists
        // offer it for every posted voucher, and Unpost then does nothing for an unapproved one.
        bool unpost_needs_approval = false;
        // The surety bond buttons ("?BB", "?VOIDBOND") and the procedures they open; empty
        // controls: the list has none.
        std::string create_bond_control{};
        std::string create_bond_procedure{};
        std::string void_bond_control{};
        std::string void_bond_procedure{};
        // What a failed closing-rate query shows before the driver's message.
        std::string closing_rate_failure = "Closing Rate = ";
        // The voucher tests of the kind (a disbursement's couple and advance tests).
        cb::vouchers::VoucherTests approval_tests = cb::vouchers::VoucherTests::Receipt;
        // The A icon for any Approved other than 0 (the bank disbursements), not only for 1.
        bool approved_icon_nonzero = false;
        // Preview reads the row again afterwards, as Print does.
        bool preview_refreshes_row = false;
        // At opening, a voucher that can still be voided leaves Post as it is (the cash
        // disbursements); the others disable Post then.
        bool opening_keeps_post = false;
        // The approval order comes from this voucher's rule alone: without a rule row no
        // order applies (else the sequential flag of the window's last approval stays).
        bool order_from_own_rule = false;
        // A reduced list (the system-generated vouchers): an empty doc_type lists every kind;
        // a fixed tab (1) shows only the vouchers of that System_ flag; a list that does not
        // report its opening leaves the open-window counter, the access log and GLO:DOCTYPE
        // alone. Controls its window description lacks are simply left out.
        int fixed_tab = -1;
        bool reports_opening = true;
        bool sets_doctype = true;
        // The Amount column's source and the join it needs (empty: CATRHDR's own).
        std::string amount_field = "CAT4:Amount";
        std::string amount_join{};
        std::string amount_join_on{};
        bool void_column = true;
        bool reconcile_icon = true;  // false: the R column is shown but never carries an icon
        // A period not open leaves Preview and Print as they were at the row before.
        bool closed_period_keeps_print = false;
        // Approve asks whether the voucher's amount is fully allocated (not the deposits).
        bool allocation_test = true;
        // Each voucher related to its rate period as well (QYXRPERIOD by CAT4:XRPeriod).
        bool rate_period_relation = false;
        // A starting or closed period holds Change No and Void too.
        bool period_holds_change_no = false;
        // The row's buttons decided by Approved first (Posted asked only of an approved
        // voucher), and a header that cannot be read again leaves Approve as it was.
        bool approved_first = false;
        // The login that began a delete goes into ChangeLoginID (else LastLoginID); either
        // stamp is put back when the delete is not completed.
        bool delete_stamps_change_login = false;
        // The Ccy and Amount columns (and their sort choices); false: a list without them.
        bool currency_amount_columns = true;
        // A period not open holds only Approve among the row's buttons: the voucher's state
        // decides the others, and the period guard has the last word after them.
        bool closed_period_by_state = false;
    };

    VoucherListWindow(std::string procedure, std::string module, VoucherSlots slots);
    ~VoucherListWindow() override;

    int Init() override;
    int TakeEvent() override;
    int TakeFieldEvent() override;
    int TakeAccepted() override;
    int TakeWindowEvent() override;

  protected:
    void BuildFilter(ListSlots& slots) override;
    void OwnSetup() override;
    void Closing() override;

    // The voucher tests of the approval beyond the common ones (a disbursement's couple and
    // advance tests); a message shown and false refuses.
    virtual bool MoreApprovalTests() { return true; }
    // A kind's own tests before posting (after the closing rate, before the accounts); a
    // message shown and false refuses.
    virtual bool MorePostTests() { return true; }

    const VoucherSlots& Voucher() const { return voucher_; }
    int TabFlag() const { return tab_flag_; }
    // The current period into QYP (once per user action, kept across openings while the
    // change stamp holds); true when found.
    bool ReadPeriod();

  private:
    class VoucherRows;

    void RightsRules(Window& w);
    void PeriodGuard();
    void ButtonStates();
    void ApprovedFirstStates(const std::function<void()>& remarks, bool from_row);
    // GETDETAILAPPROVED of the selected voucher: from its row's value when the row was read
    // in this user action (`from_row`), else asked of the database.
    bool DetailApproved(bool from_row);
    // GETDETAILAPPROVED of the voucher in the buffers before the list's first page: the answer
    // a list took from that voucher's row while the change stamp still holds, else asked.
    bool BufferDetailApproved();
    // The selected row into the buffers, and the rest of its header when the selection read
    // only the page's columns: what the actions work on.
    void TakeRow();
    void WholeHeader();  // the stored header by key, unless CAT4 holds it whole already
    void PrintButton();
    void RefreshRow();
    void ChangeTab();
    bool PeriodOpen();  // the current period into QYP; true when found and CAStatus 0
    bool Supervisor();  // the login's supervisor level (read once per user action)
    // The connection's change stamp, asked once per user action before its events read.
    std::uint64_t ActionStamp();
    // Whether the highlighted row, read in an earlier action, is still the voucher as stored:
    // the stamp has not moved since an action before the one that read it.
    bool SelectedRowUnchanged();
    // The number of the control of that name, looked up once while the window is open. The
    // name must outlive the window (a literal, a slot of voucher_): it is kept by address.
    int Id(std::string_view name);

    void Approve();
    void PostVoucher();
    void Unpost();
    void Void();
    void Remarks();
    void ChangeNo();
    void Bond(const std::string& procedure);
    void BondButtons();
    void Print(bool preview);
    void StampDelete();

    VoucherSlots voucher_;
    int tab_flag_ = 0;
    int amount_column_ = 12;  // 1-based column of CAT4:Amount
    std::string print_label_;
    std::string reprint_label_;
    bool print_allowed_ = false;
    bool reprint_allowed_ = false;
    bool no_rows_ = false;
    int own_approver_ = 0;
    int own_group_ = 0;
    int sequential_ = 0;
    VoucherRows* rows_ = nullptr;
    // The list's row values (KtxSql1::AddRowValue), read with every row of a page.
    static constexpr std::size_t kApprovalValue = 0;  // the voucher's approval rows, packed
    // CAT4 holds the whole stored header of the selected voucher (read by key at its
    // selection or by TakeRow), not only the columns of its page row.
    bool header_whole_ = false;
    // What was read for the user action cb::Window::UserActions() counted last: the events
    // of one action (a key, and the new selection the list posts for it) read the period and
    // the level once.
    std::optional<std::uint64_t> period_turn_;
    QYPERIOD_Record period_row_{};
    bool period_found_ = false;
    std::uint64_t period_stamp_ = 0;  // the change stamp the row was read at (0: none kept)
    std::optional<std::uint64_t> level_turn_;
    bool supervisor_ = false;
    std::uint64_t level_stamp_ = 0;            // the stamp supervisor_ was read at (0: none kept)
    std::string level_login_;                  // the login it was read for
    std::optional<std::uint64_t> stamp_turn_;  // the action ActionStamp asked last
    std::uint64_t action_stamp_ = 0;           // its answer
    std::uint64_t stamp_moved_turn_ = 0;       // the last action whose answer was a new one
    // What the button states of a row read from the database rest on: the row's state and
    // approval value, the rights and the period they were set for. While these and every
    // button they set stay as they were left, a new row sets them as they are: nothing is done.
    struct ButtonInputs {
        const cb::Window* window = nullptr;
        std::int64_t approval = 0;  // the row's approval value, packed
        bool approved = false, approved_other = false, posted = false, unposted = false;
        bool void_ = false, printed = false;
        int tab = 0;
        bool approve_right = false, remarks_right = false, print = false, reprint = false;
        bool period_open = false, starting_period = false;
        bool operator==(const ButtonInputs&) const = default;
    };
    std::uint64_t ButtonsRevision();             // the last change of any control ButtonStates sets
    std::optional<ButtonInputs> button_inputs_;  // what the states last set rest on
    std::uint64_t button_revision_ = 0;          // ButtonsRevision when they were set
    const cb::Window* ids_window_ = nullptr;     // the window ids_ belong to
    std::vector<std::pair<std::string_view, int>> ids_;  // Id's names and their numbers
};

}  // namespace cb::templates
