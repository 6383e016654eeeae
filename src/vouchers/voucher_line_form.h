// VoucherLineForm: the window template of the voucher line forms, written once on the record
// form. It enters or changes one CATRDTL row of the voucher in the caller's CAT4 buffer: the
// new line numbered and written at priming (so rows saved under it on the lower tabs have its
// key, and a cancelled line takes them with it), the rights, the voucher and partner locks,
// the rates and amounts of the line, the lookups by number, the delete rules, completion with
// the cost-centre test, closing and quick entry, and the field rules every line form states
// alike (partners and their GL groups, the entity rule, pick buttons: voucher_line_fields.cpp).
// A member gives its slot values and the field rules its form does its own way (PrimeNewLine,
// PrepareLineForChange, FieldRule, OkRule), calling the shared ones for the rest.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/templates/record_form.h"
#include "platform/bruma/carrier.h"
#include "vouchers/line_allocation_tab.h"
#include "vouchers/line_cost_centre_tab.h"
#include "vouchers/line_rules.h"

namespace cb::templates {

// What one line form states.
struct LineFormDecl {
    std::string procedure;  // "MT_Detail2"
    std::string module;     // "telbu$telbu122"
    RightsDecl rights;
    vouchers::LineForm form = vouchers::LineForm::Receipt;
    // Quick entry: the document kind and the configuration key that switches it on.
    std::vector<std::pair<std::string, std::string>> quick_entry;
    // The document kinds whose lists and accounts pass the entity rule, each by its own
    // single-entity flag (CA:SingleEntity1 for kind "1"...); any other kind refuses.
    std::vector<std::string> entity_kinds;
    // The kind whose project lists finance a project (UsePF_and_InvSch); empty: none.
    std::string project_kind;

    // The contra lists of the form's lines: the receipt lines' view (CAC7) or the lists
    // themselves (CAC5). Every read of the line's list, and every rule that asks it, goes to
    // that buffer (VoucherLineForm::LineList).
    enum class ContraLists { Receipt, All };
    ContraLists contra_lists = ContraLists::Receipt;
    // The files the form opens, in this order.
    std::vector<bruma::RelationManager*> opened_tables;
    // The history key's fields: control, CATRDTL column (first 1).
    std::vector<std::pair<std::string, int>> history;
    // The pick lists opened through Run, by number; a member may add those that need its own
    // state to Lookups itself.
    std::vector<std::pair<int, std::function<void()>>> lookups;
    // The line-currency drop list of the window, and the cost-centre ID's lookup button.
    std::string currency_control = "?CAT2:CURRENCYID:4";
    std::string cost_centre_id_button = "?CALLLOOKUP:7";
    // The identifiers of the allocation and cost-centre lists; the allocation list keeps each
    // row's schedule number as a hidden field after its "No" column.
    std::string allocation_list = "SQL3";
    std::string cost_centre_list = "SQL7";
    bool allocation_schedule_column = false;
    // A member's own allocation columns: it rewrites the list's fields after the template
    // has named them, and names the columns that take the amount picture.
    std::function<void(ListSlots&)> allocation_columns;
    std::vector<int> allocation_amount_columns = {3, 6};
    // The delete's question and refusals; `checks` empty: a line's check rows refuse nothing.
    struct DeleteTexts {
        std::string question = " Are you sure you want to delete the highlighted record?";
        std::string allocations = " Cannot delete this record because payment allocations exist.";
        std::string checks;
        std::string locked = " Cannot delete detail from approved transaction.";
    };
    DeleteTexts delete_texts;
    // Where the partner rules of a form differ: the pick lists' numbers; the end of the customer
    // group messages; the kinds whose partner lines need the group's deferred-payment account
    // while the receivable (payable) setup's check switch is 0; a blocked partner puts back
    // the one the line had when the form opened (else none); a typed supplier not found opens
    // the pick list (else it is emptied).
    int customer_lookup = 4;
    int supplier_lookup = 6;
    std::string customer_message_end = ".";
    std::vector<std::string> deferred_kinds;
    bool blocked_partner_restored = false;
    bool typed_supplier_picks = true;
    // The kinds whose new lines in allocation-copy mode are saved with amounts 0 while nothing
    // is allocated; empty: every kind.
    std::vector<std::string> allocation_copy_zero_kinds;
    // The form's own rights rules, run after the template's at the end of ResetRights and of
    // ApplyRights.
    std::function<void(cb::Window&)> rights_reset_rule;
    std::function<void(cb::Window&)> rights_apply_rule;
    // The allocation tab's differences (line_allocation_tab.h).
    vouchers::AllocationTabDecl allocation_tab;
    // The cost-centre tab's differences (line_cost_centre_tab.h).
    struct CostCentreTabDecl {
        std::string locked_save_refusal = "Cannot change cost center from approved transaction.";
        bool totals_on_row_chosen = false;
        // A line whose account was changed in this opening may make its split anew, a free
        // line's also on a locked voucher (not the settlement line's).
        bool changed_account_reopens = true;
        bool buttons_ignore_posted = false;
    };
    CostCentreTabDecl cost_centre_tab;
};

// The fields of the line's contra list that the rules ask, as the form's buffer holds them.
struct ContraListRow {
    std::string list_id;
    std::int32_t coaid = 0;
    int conn_type = 0;
    int blocked = 0;
    int post_ar = 0, post_ap = 0, post_ar_adv = 0, post_ap_adv = 0;
    int pmt_alloc = 0;
    int fixed_coaid = 0;
};

class VoucherLineForm : public RecordForm {
  public:
    explicit VoucherLineForm(LineFormDecl decl);
    ~VoucherLineForm() override;

    int Run(int number, int request) override;
    int TakeCompleted() override;
    int TakeCloseEvent() override;
    int TakeEvent() override;
    int PrimeUpdate() override;
    void PrimeFields() override;

  protected:
    // --- The member's rules --------------------------------------------------------------
    // A new line's priming beyond the template's (the default list, the account...), before
    // the line is written; and once the window is open (enabling, the posted list event).
    virtual void PrimeNewLine() {}
    virtual void PrimeNewLineOpen() {}
    // A stored line opened for change: partner and project fields, enabling.
    virtual void PrepareLineForChange() {}
    // The opening's locks of the voucher, its period and the line's partner (before the line's
    // list is read); the template's: a closed line locked with its project, the unallocated
    // rest hidden in allocation-copy mode, Amount2 without a second currency, and a stored
    // line with allocations or check rows, of a locked voucher or a closed period, keeps its
    // list, currency, amount and partner.
    virtual void LockOnOpening();
    // A line opened for change: its account code closed when the list fixes it, the voucher is
    // posted or void, or a connected list's voucher is approved or in approval.
    virtual void OpenAccountForChange();
    // The last step of the opening, before the window is shown.
    virtual void OpeningDone() {}
    // The delete's test of the voucher: true when the line may go. The template's: the header
    // read again, and refused when it is locked.
    virtual bool DeleteAllowedByHeader();
    // Accepted handlers of the controls (only outside the accept-all pass); non-0 ends the
    // event with it. The template's answer the customer and supplier with their buttons; a
    // member answers its own controls and leaves the rest to it.
    virtual int FieldRule(int field);
    // The OK button's own checks before the framework completes; a value refuses OK. The
    // template's: a changed account of a free line noted (AccountChanged); a partner list
    // needs its partner; a new line, or a free line whose account changed, needs its project
    // (where project financing applies) and its account, and in allocation-copy mode one with
    // nothing allocated is saved with its amounts 0.
    virtual std::optional<int> OkRule();
    // OK on a voucher that is approved or in approval: refused unless the member allows this
    // one change (the header read again is in CAT4).
    virtual bool LockedVoucherChangeAllowed() { return false; }
    // The most the allocation tab proposes for a schedule taken, beyond the amount of an
    // allocation row being changed (the amount to pay is then held to it); nullopt: no ceiling
    // of the form's own.
    virtual std::optional<Decimal> AllocationCeiling() { return std::nullopt; }

    // --- What the template keeps beside the record -----------------------------------------
    std::string AccCode;      // LOC:ACCCODE: the code of the line's account
    std::string OpenAccCode;  // LOC:OpenAccCode: the code when a change was opened
    std::string CustName, SuppName, ProjectDesc;
    std::string RememberedProject;
    std::string OpenCustomer, OpenSupplier;  // the partners the line had when the form opened
    std::string AccountEntity;               // entity of the line's account
    Decimal TotalAllocated;                  // LOC:TOTAL_ALOKASI
    Decimal Unallocated;                     // LOC:DISCREPANCYALLOCATION: Amount - TotalAllocated
    bool AccountChanged = false;             // LOC:AccountChanged
    const LineFormDecl& Decl() const { return decl_; }
    // The line's contra list as last read into the form's buffer (LineFormDecl::contra_lists).
    ContraListRow LineList() const;
    // The line-currency drop list of this window.
    const char* CurrencyControl() const { return decl_.currency_control.c_str(); }

    // --- Shared rules --------------------------------------------------------------------
    // One whole number or amount through a carrier: nullopt when the statement failed (after
    // the reaction's box); no row gives 0.
    static std::optional<std::int64_t> QueryInt(const std::string& sql,
                                                bruma::SqlReaction reaction);
    static std::optional<Decimal> QueryAmount(const std::string& sql, bruma::SqlReaction reaction);
    // The line's side from the voucher's type (inflow "C", else "D") and XRRateCA from the
    // currency of the type's cash account (kept when the period has no rate for it). Every
    // opening takes them, for a new line or a stored one.
    void TakeTypeSideAndRate();
    // The voucher in CAT4 approved, posted or void, or its approval begun.
    bool VoucherLocked() const;
    // The module's status of the voucher's period: nullopt when the period row is missing.
    std::optional<bool> PeriodOpen();
    // The voucher in CAT4 read again by its key; false when it is gone.
    bool ReadHeaderAgain();
    // The line has an allocation row; a query that fails counts as one (the locks hold).
    bool LineHasAllocation();
    // The line has a check row; a query that fails counts as one.
    bool LineHasCheckRows();
    // The rate of `currency` in the voucher's rate period (QYXRATE with Ccy1 = GLO:CCY1).
    std::optional<double> LookUpLineRate(const std::string& currency);
    // The rate-existence check: the warning when no rate of the period names the currency.
    bool CheckCurrencyRate(const std::string& currency);
    // The amount's handling: the derived amounts (not in a locked voucher), the allocation
    // totals, the cost-centre tab and the redisplay.
    void ComputeLineAmounts();
    void ComputeAllocationTotals();
    // The cost-centre tab follows the account: shown when the account needs a split.
    virtual void RefreshCostCentreTab();
    void ResizeLineWindow();
    // The allocation tab by its rule, for the list in CAC7.
    void ApplyAllocationTabRule();
    // The period is closed for the module, or the voucher is void, approved, posted or in
    // approval; a period that is not found closes nothing.
    bool LineClosed();
    // A closed line (LineClosed) has every entry control of the form disabled, on both tabs.
    virtual void LockClosedLine();
    // After the line's allocations changed: a line with an allocation keeps its list, account,
    // currency and partner; one without has them enabled again (but a list's fixed account and
    // an account's fixed currency), and then LockClosedLine.
    virtual void FreezeAllocatedLine();
    // --- Account, partner and project rules every line form shares -------------------------
    // Project financing applies to the line: the switch on, the voucher of the form's project
    // kind, a project list in CAC7.
    bool ProjectFinancing() const;
    // Allocation-copy mode applies to the line: the mode on, a partner list in CAC7 that
    // allocates payments; its amount follows its allocations.
    bool CopiesAllocation() const;
    // The current login may use `entity` (LoginEntities); a failed query answers no.
    bool LoginHasEntity(const std::string& entity);
    // The entity rule of the voucher's kind (LineFormDecl::entity_kinds) for an account's entity.
    bool EntityRuleHolds(const std::string& entity) const;
    // The line takes the currency of the account in GLC7, and its rate when the voucher's rate
    // period has one (the rate stays otherwise).
    void TakeAccountCurrency();
    // The account code and its pick button, enabled or disabled together.
    void EnableAccountCode(bool enabled);
    // The customer, supplier and project rows shown for a list of `conn_type` (the project row
    // only where project financing applies).
    void ShowPartnerRows(int conn_type);
    // A stored line's partner of its list's kind: its name, when the partner is found.
    void ShowStoredPartnerName(int conn_type);
    // The partners and the project a list of `conn_type` does not carry are emptied; a project
    // it carries stays only when it finances the line's account.
    void KeepPartnersOf(int conn_type);
    // The partner into its buffer (ARC7 or APS4): a supplier counts only within the thread's
    // supplier-group range, by the supplier lists' own bounds (cb::lists::InSupplierGroupRange).
    bool ReadPartner(vouchers::Partner partner, const std::string& id);
    // The partner's GL-group checks for the line's list and account: the account must be the
    // group's account of each kind the list posts to (otherwise the message, and the account
    // emptied); a missing or blocked partner, or one whose group has no row for the account's
    // entity, leaves the line. The customer's run first wherever both run.
    void CheckPartnerGLGroup(vouchers::Partner partner);
    void CheckPartnerGLGroups();
    // A partner typed: looked up (the pick list for one not found), the member's own test
    // (PartnerTaken), the allocation entry emptied, the group checks, the allocation tab and
    // totals; a customer must pass the user-limited customer test.
    int PartnerAccepted(vouchers::Partner partner);
    // The member's test of a partner just looked up; false ends the event (the member has
    // told the user and emptied what it refused).
    virtual bool PartnerTaken(vouchers::Partner /*partner*/) { return true; }
    // The partner's pick button: its field's accepted event, then the pick list.
    int PartnerButton(vouchers::Partner partner);
    // A partner list without its partner: the partner field selected; true when it is missing.
    bool SelectMissingPartner();
    // A pick button beside `field`: the window's values taken, `seed` fills the pick table's
    // key, pick list `number` opens, `take` copies a completed choice back, the window is
    // refreshed and the field's accepted event is posted.
    int PickButton(int number, const char* field, const std::function<void()>& seed,
                   const std::function<void()>& take);

    // The line's contra list into the form's buffer (cleared when there is none).
    bool ReadLineList();
    // The line's account into GLC7 (cleared when there is none).
    bool ReadLineAccount();
    bool QuickEntry() const;
    // The lines' where clauses of the lower lists, for the line in CAT2.
    std::string AllocationFilter() const;
    std::string CostCentreFilter() const;

    // --- The allocation tab (line_allocation_tab.cpp) -------------------------------------
    // Its controls' accepted handlers; nullopt for every other control.
    std::optional<int> AllocationTabRule(int field);
    // The allocation list's update call (MT_CHOOSEALLOCATION) and its delete's guard.
    int AllocationListUpdate(int request);
    bool AllocationDeleteAllowed();
    // A row of the allocation list chosen: the entry group holds it for a change.
    void AllocationRowChosen();
    void ClearAllocationEntry();
    // A partner accepted on the line: the entry and its schedule number emptied (the
    // remembered schedule too, unless the form's Clear keeps it).
    void ClearAllocationEntryForPartner();
    // The chosen allocation's schedule, by the row's own key.
    void ReadAllocationSchedule();
    int TakeFieldEvent() override;

    void OwnSetup() override;
    std::optional<int> CheckBefore(int field) override;
    int React(int field) override;
    void RelatedRows() override;
    void AfterCompletion(bool stored) override;
    int WriteAlongside(int request) override;
    void BindLocals(cb::WindowBindings& bindings) override;
    void Closing() override;

  private:
    // The cost-centre split of every group the account requires adds up to the line's amount;
    // otherwise the message, and false.
    bool CostCentresComplete();
    void ApplyPictures();

    LineFormDecl decl_;
    std::unique_ptr<SqlList> allocation_list_, cost_centre_list_;
    int design_height_ = 0;
    std::string tpl_;
    int use_tpl_ = 0;
    std::int64_t cc_no_ = 0;                  // CCI:CC_NO: the group the cost-centre tab works on
    std::int64_t* previous_group_ = nullptr;  // the group of the form opened before this one
    std::optional<std::int64_t> positioned_group_;  // set by RefreshCostCentreTab for the drop
    std::string cc_id_, cc_description_;
    int cc_pct_flag_ = 0;
    Decimal cc_pct_, cc_amount_, cc_amount1_, cc_amount2_, t_pct_, t_amount_;
    Decimal alc_amount_, alc_net_, alc_to_pay_;
    std::string alc_trno_, alc_ccy_;
    Date alc_date_;
    vouchers::AllocationEntry alc_entry_;
    // The tab's own steps (line_allocation_tab.cpp).
    void ScheduleLookup();
    void TabScheduleAccepted();
    void TabAmountAccepted();
    int TabSave();
    void TabClear();
    void AllocationsChanged(bool copy);
    bool ReadRememberedSchedule();
    std::unique_ptr<vouchers::LineCostCentreTab> cc_tab_;  // the cost-centre tab's steps
};

}  // namespace cb::templates
