/*
 * Keeps the table of procedures the menu can open and runs the window that opens them. MenuWindow
 * sorts the entries it is given into one list a group and keeps a matching vector of pointers, so
 * that the tab and row the user picks lead back to an entry. RunEntry then calls that entry's
 * function on the same thread, and the menu's loop goes on once the function returns. The splash
 * and about entries stand outside the table, so neither the lists nor FindMenuEntry ever yield
 * them.
 */
#include "host/menu.h"

#include <array>
#include <vector>

#include "approval/batch_posting.h"
#include "approval/exception_log.h"
#include "approval/mt_pending_approval.h"
#include "approval/period_processes.h"
#include "bonds/bonds.h"
#include "checks/mt_clear_issue.h"
#include "checks/mt_deposite.h"
#include "checks/mt_issue.h"
#include "checks/mt_receive_check.h"
#include "checks/mt_wizard.h"
#include "frame/ca_about_info.h"
#include "frame/ca_logo.h"
#include "frame/ms_set_default.h"
#include "frame/ms_set_default_old.h"
#include "host/display_texts.h"
#include "host/window_texts.h"
#include "master/mm_bank.h"
#include "master/mm_check_book.h"
#include "master/mm_contra_account.h"
#include "master/mm_employee.h"
#include "master/mm_numbering.h"
#include "master/mm_transaction_type.h"
#include "master/ms_bank_account.h"
#include "master/ms_cash_account.h"
#include "platform/bruma/globals.h"
#include "platform/runtime/event.h"
#include "platform/runtime/text.h"
#include "platform/runtime/window.h"
#include "reconciliation/mt_reconcile.h"
#include "reconciliation/mt_reconcile_form.h"
#include "reports/books.h"
#include "reports/cash_reports.h"
#include "reports/checks_status.h"
#include "settlement/mt_cash_settle.h"
#include "settlement/write_off.h"
#include "vouchers/mt_bank_in.h"
#include "vouchers/mt_bank_out.h"
#include "vouchers/mt_cash_in.h"
#include "vouchers/mt_cash_out.h"
#include "vouchers/mt_system_generated.h"

namespace cb::host {

namespace {

using G = MenuGroup;

// The exported procedures the suite's menu calls. Names are the procedures' own (the
// exports MT_CASHIN, MT_CASHOUT, MT_RECEIVECHECK, MT_DEPOSITE, MT_ISSUE and MT_CLEARISSUE are
// the same names in capitals). MM_CheckBook takes the bank account as text and lists the
// whole book for any number when not picking: the menu asks for the bank account first.
const MenuEntry kEntries[] = {
    {G::Master, "Banks", "MM_Bank", &MM_Bank},
    {G::Master, "Transaction Types", "MM_TransactionType", &MM_TransactionType},
    {G::Master, "Voucher Numbering", "MM_Numbering", &MM_Numbering},
    {G::Master, "Contra-Account Lists", "MM_ContraAccount", &MM_ContraAccount},
    {G::Master, "Employees", "MM_Employee", &MM_Employee},
    {G::Master, "Check Book", "MM_CheckBook", &MM_CheckBookOfChosenAccount},
    {G::Master, "Surety Bond Groups", "MM_BondGroup", &MM_BondGroup},

    {G::Setup, "Cash and Bank Accounts", "MS_CashAccount", &MS_CashAccount},
    {G::Setup, "Bank Accounts", "MS_BankAccount", &MS_BankAccount},
    {G::Setup, "Module Defaults", "MS_SetDefault", &MS_SetDefault},
    {G::Setup, "Module Defaults (Previous Window)", "MS_SetDefault_Old", &MS_SetDefault_Old},
    {G::Setup, "Advance Write-Off Set-up", "CA_WriteOffAdvDef", &CA_WriteOffAdvDef},

    {G::Transactions, "Cash Receipts", "MT_CashIn", &MT_CashIn},
    {G::Transactions, "Cash Disbursements", "MT_CashOut", &MT_CashOut},
    {G::Transactions, "Bank Receipts", "MT_BankIn", &MT_BankIn},
    {G::Transactions, "Bank Disbursements", "MT_BankOut", &MT_BankOut},
    {G::Transactions, "Receive Checks", "MT_RECEIVECHECK", &MT_RECEIVECHECK},
    {G::Transactions, "Deposit Received Checks", "MT_Deposite", &MT_Deposite},
    {G::Transactions, "Issue Checks", "MT_Issue", &MT_Issue},
    {G::Transactions, "Clear/Cancel Issued Checks", "MT_ClearIssue", &MT_ClearIssue},
    {G::Transactions, "Check Wizards", "MT_WizardCheck", &MT_WizardCheck},
    {G::Transactions, "Advance Settlement", "MT_CashSettle", &MT_CashSettle},
    {G::Transactions, "Pending Approval", "MT_PendingApproval", &MT_PendingApproval},
    {G::Transactions, "System-Generated Vouchers", "MT_SystemGenerated", &MT_SystemGenerated},
    {G::Transactions, "Bank Reconciliation", "MT_Reconcile", &MT_Reconcile},
    {G::Transactions, "Bank Date of a Voucher", "MT_ReconcileForm", &MT_ReconcileFormOfVoucher},

    {G::Process, "Batch Post", "MP_BatchPost", &MP_BatchPost},
    {G::Process, "Batch Unpost", "MP_BatchUnpost", &MP_BatchUnpost},
    {G::Process, "Period Close", "MP_PeriodClose", &MP_PeriodClose},
    {G::Process, "Period Reopen", "MP_PeriodReopen", &MP_PeriodReopen},
    {G::Process, "Transfer Balance", "MP_TransferBalance", &MP_TransferBalance},
    {G::Process, "Advance Write-Off", "CA_WriteOffAdv", &CA_WriteOffAdv},

    {G::Reports, "Cash and Bank Book", "MR_CashBankAccount", &MR_CashBankAccount},
    {G::Reports, "Cash Flow", "MR_CashFlow", &MR_CashFlow},
    {G::Reports, "Check Status", "MR_CheckStatus", &MR_CheckStatus},
    {G::Reports, "Cash Reports", "MR_CashReport", &MR_CashReport},
    {G::Reports, "Exception Log", "MR_ExceptionLog", &MR_ExceptionLog},
};

// The group is only a filler here: these two entries are not in kEntries, so their group places
// them on no tab.
const MenuEntry kSplash{G::Master, "Splash", kSplashProcedure, &CA_Logo};
const MenuEntry kAbout{G::Master, "About", "CA_AboutInfo", &CA_AboutInfo};

// The list control of each group in host_menu.json, in MenuGroup order (= tab order).
constexpr std::array<const char*, kMenuGroups> kGroupLists = {"?MASTER", "?SETUP", "?TRANSACTIONS",
                                                              "?PROCESS", "?REPORTS"};

// Runs a procedure as the menu does: no request in GLOBALREQUEST, so a list window opened
// from here keeps the book rather than picking a row.
void RunEntry(const MenuEntry& entry) {
    // Open is disabled for an entry without a function, but accepting a list row also leads here,
    // so the null pointer has to be stopped at this point.
    if (!entry.built()) return;
    GlobalRequest = 0;
    // Cleared as well, so that a response left by the procedure run before is not taken for this
    // one's.
    GlobalResponse = 0;
    entry.run();
}

}  // namespace

// The switch has no default, so a compiler that warns about unhandled enumerators can point here
// when a group is added. A value outside the enumeration gives an empty view.
std::string_view GroupName(MenuGroup group) {
    switch (group) {
        case G::Master:
            return "Master";
        case G::Setup:
            return "Setup";
        case G::Transactions:
            return "Transactions";
        case G::Process:
            return "Process";
        case G::Reports:
            return "Reports";
    }
    return {};
}

// The span looks into a static array, so it and the pointers taken from it stay valid as long as
// the program runs.
std::span<const MenuEntry> MenuEntries() {
    return kEntries;
}

// A linear search that returns the first match. The pointer refers to the static table, so the
// caller must not free it.
const MenuEntry* FindMenuEntry(std::string_view procedure) {
    for (const MenuEntry& e : kEntries)
        if (cb::NameEquals(e.procedure, procedure)) return &e;
    return nullptr;
}

const MenuEntry& SplashEntry() {
    return kSplash;
}
const MenuEntry& AboutEntry() {
    return kAbout;
}

// The window works on the caller's entries without copying them: the span's array and the about
// entry must stay alive until this returns. The strings and lists given to the bindings are locals
// declared before the window, so they are destroyed after it.
void MenuWindow(const std::string& context, std::span<const MenuEntry> entries,
                const MenuEntry& about) {
    // 1. One list a group: the caption, and for a procedure not built yet a word saying so.
    std::array<ListQueue, kMenuGroups> rows;
    // Parallel to rows: row n of a group's list, counted from 1, belongs to listed[group][n - 1].
    // Both must be filled together and in the same order, or Open would run a different procedure
    // from the one shown.
    std::array<std::vector<const MenuEntry*>, kMenuGroups> listed;
    for (const MenuEntry& e : entries) {
        // The enumerator's value is the index, Master 0 to Reports 4. A new group therefore also
        // needs a larger kMenuGroups and a list name at the same position in kGroupLists.
        const auto g = static_cast<std::size_t>(e.group);
        ListRow row;
        row.cells.push_back({ShownText(e.caption)});
        // The second cell stays empty for a procedure that can be opened, so each row has two
        // cells either way.
        row.cells.push_back({e.built() ? std::string() : ShownText("not built yet")});
        rows[g].push_back(std::move(row));
        listed[g].push_back(&e);
    }
    std::string context_line = context;
    WindowBindings bindings;
    bindings.Bind("LOC:Context", context_line);
    for (std::size_t g = 0; g < kGroupLists.size(); ++g) bindings.List(kGroupLists[g], rows[g]);

    // 2. The window, translated, each list on its first row.
    auto w = Window::Open("host_menu", "HOST$MENU", "HOST_Menu", bindings);
    TranslateWindowTexts(*w);
    // An empty group is skipped, as it has no first row to select.
    for (std::size_t g = 0; g < kGroupLists.size(); ++g)
        if (!rows[g].empty()) w->SetSelected(kGroupLists[g], 1);
    if (!about.built()) w->Disable("?ABOUT");

    // Turns the current tab and row, both counted from 1, into an entry. With the standard table,
    // tab 3 and row 2 give listed[2][1], Cash Disbursements. A tab or row out of range, as with an
    // empty list, gives nullptr, which the callers test for.
    auto chosen = [&]() -> const MenuEntry* {
        const int tab = w->Choice("?GROUPS");
        if (tab < 1 || tab > kMenuGroups) return nullptr;
        const auto& in_group = listed[static_cast<std::size_t>(tab - 1)];
        const int row = w->Selected(kGroupLists[static_cast<std::size_t>(tab - 1)]);
        return row >= 1 && row <= static_cast<int>(in_group.size()) ? in_group[row - 1] : nullptr;
    };
    // Open follows the chosen row: usable only for a procedure that is built.
    auto follow = [&] {
        const MenuEntry* e = chosen();
        if (e != nullptr && e->built()) {
            w->Enable("?OPEN");
        } else {
            w->Disable("?OPEN");
        }
    };
    // Tells whether an event's control is one of the group lists, by looking up each list's number
    // by name, so no control numbers are fixed in the code.
    auto is_list = [&](int control) {
        for (const char* name : kGroupLists)
            if (control == w->Number(name)) return true;
        return false;
    };

    // 3. The loop: a procedure opened here runs its own windows over the menu, which stays
    // visible but inert until the procedure returns.
    follow();
    while (w->Accept()) {
        const int field = w->Field();
        switch (w->Event()) {
            // Another row or tab may hold an entry that is not built, so Open is set again from
            // the new choice.
            case kEventNewSelection:
                follow();
                break;
            case kEventAccepted:
                // A list that is accepted counts as Open, which is how Enter and a double-click on
                // a row run the entry.
                if (field == w->Number("?OPEN") || is_list(field)) {
                    if (const MenuEntry* e = chosen()) RunEntry(*e);
                    follow();
                } else if (field == w->Number("?ABOUT")) {
                    RunEntry(about);
                } else if (field == w->Number("?EXIT")) {
                    // Closing the window makes the next Accept end the loop, which is the only way
                    // out of this function.
                    w->Close();
                }
                break;
            default:
                break;
        }
    }
}

}  // namespace cb::host
