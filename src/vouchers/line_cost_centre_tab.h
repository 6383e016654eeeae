// The cost-centre tab of a voucher line form: the entry beside the list of the line's rows of
// the chosen group (a cost centre with a percentage or an amount, within the group's room),
// Save and Clear, the template, the ID and template lookups, Show All, the group's totals and
// the buttons that follow them, and the list's guarded Insert, Change and Delete with the row
// form. The form owns the variables the tab's controls show and hands them in; the windows
// of the higher floor (row form, pick lists, chooser) are found by name.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/templates/sql_list.h"
#include "platform/bruma/window_manager.h"
#include "platform/runtime/decimal.h"
#include "vouchers/cost_centre_rules.h"

namespace cb {
class WindowRights;
}

namespace cb::vouchers {

// What the tab takes from its line form.
struct CostCentreTabHost {
    bruma::WindowManager& form;
    std::int64_t& group;  // CCI:CC_NO
    std::string& id;      // CCI:CC_ID
    std::string& description;
    int& pct_flag;  // CCI:PCT_
    Decimal& pct;
    Decimal& amount;
    Decimal& amount1;
    Decimal& amount2;
    Decimal& total_pct;     // LOC:TPCT
    Decimal& total_amount;  // LOC:TAMOUNT
    int& use_template;      // LOC:USETPL
    std::string& template_id;
    // The form's rights (nullptr: none), for the "CC Insert", "CC Change", "CC Delete" names.
    std::function<const WindowRights*()> rights;
    // A free line whose account was changed in this opening may change its split on a
    // locked voucher.
    std::function<bool()> free_line_account_changed;
    // The list of the line's rows set to the group again and read.
    std::function<void()> restart_list;
    // The cost-centre ID's lookup button of this form.
    std::string id_button = "?CALLLOOKUP:7";
    // Save's refusal on a locked voucher, and whether a row chosen from the list shows the
    // group's totals read again (the disbursement form's differences).
    std::string locked_save_refusal = "Cannot change cost center from approved transaction.";
    bool totals_on_row_chosen = false;
    // The settlement line's entry buttons follow the voucher's approval and void flags (and,
    // for a chosen row, a period not closed), not its posted flag.
    bool buttons_ignore_posted = false;
};

class LineCostCentreTab {
  public:
    explicit LineCostCentreTab(CostCentreTabHost host);

    // An accepted control of the tab (outside the accept-all pass unless the step says);
    // nullopt when the control is not the tab's, else the event's result.
    std::optional<int> Accepted(int field);
    // A new row highlighted in the list: it comes into the entry.
    void RowChosen();
    // The group chosen in the drop list: totals, the entry emptied.
    void GroupChosen();
    // The account of the line was changed in this opening: the entry is open again, and the
    // row form may change this voucher's rows once.
    void OpenForChangedAccount();

    void ShowCostCentreTotals();
    void SetCostCentreButtons();
    void ClearShowAllWorkRows();

    // The list's guards: the "CC ..." rights, and a delete only while the voucher may be
    // changed (or for a free line whose account was changed).
    bool InsertAllowed();
    bool ChangeAllowed();
    bool DeleteAllowed();
    // The list's update call: the row form for the request, then the totals.
    void CallRowForm();

  private:
    cb::Window& W() const { return *host_.form.window(); }
    int Control(std::string_view name) const;
    bool HasRight(std::string_view name) const;
    // The header in CAT4 read again; nullopt when it is gone.
    std::optional<SplitVoucherState> ReadState();
    bool Locked();
    // The entry's Save and Insert held by the voucher's state (see buttons_ignore_posted).
    bool ButtonsLocked(const std::optional<SplitVoucherState>& s) const;
    void ShowPercentEntry();
    void Clear();
    void Save();
    void Refuse(const char* control);

    CostCentreTabHost host_;
    std::string id_at_choosing_;
    Decimal previous_pct_;
    Decimal previous_amount_;
    Decimal amount_ca_;
    GroupRoom room_;
    bool granted_ = false;  // the account was changed: the row form may change the rows
};

// The list of the line's rows on the tab, whose Insert, Change and Delete ask the tab.
std::unique_ptr<templates::SqlList> CostCentreRowsList(LineCostCentreTab& tab);

}  // namespace cb::vouchers
