// VoucherLineForm: the window template of the voucher line forms, written once on the record
// form. It enters or changes one CATRDTL row of the voucher in the caller's CAT4 buffer: the
// new line numbered and written at priming (so rows saved under it on the lower tabs have its
// key, and a cancelled line takes them with it), the rights, the voucher and partner locks,
// the rates and amounts of the line, the lookups by number, the delete rules, completion with
// the cost-centre test, closing and quick entry. A member gives its slot values and its own
// field rules (PrimeNewLine, PrepareLineForChange, FieldRule, OkRule).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/templates/record_form.h"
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
    // Accepted handlers of the member's controls (only outside the accept-all pass); non-0
    // ends the event with it.
    virtual int FieldRule(int /*field*/) { return bruma::kLevelBenign; }
    // The OK button's own checks before the framework completes; a value refuses OK.
    virtual std::optional<int> OkRule() { return std::nullopt; }

    // --- What the template keeps beside the record -----------------------------------------
    std::string AccCode;        // LOC:ACCCODE: the code of the line's account
    std::string OpenAccCode;    // LOC:OpenAccCode: the code when a change was opened
    std::string CustName, SuppName, ProjectDesc;
    std::string RememberedProject;
    std::string AccountEntity;  // entity of the line's account
    Decimal TotalAllocated;     // LOC:TOTAL_ALOKASI
    Decimal Unallocated;        // LOC:DISCREPANCYALLOCATION: Amount - TotalAllocated
    bool AccountChanged = false;  // LOC:AccountChanged
    const LineFormDecl& Decl() const { return decl_; }

    // --- Shared rules --------------------------------------------------------------------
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
    // The rate of `currency` in the voucher's rate period (QYXRATE with Ccy1 = GLO:CCY1).
    std::optional<double> LookUpLineRate(const std::string& currency);
    // The rate-existence check: the warning when no rate of the period names the currency.
    bool CheckCurrencyRate(const std::string& currency);
    // The amount's handling: the derived amounts (not in a locked voucher), the allocation
    // totals, the cost-centre tab and the redisplay.
    void ComputeLineAmounts();
    void ComputeAllocationTotals();
    // The cost-centre tab follows the account: shown when the account needs a split.
    void RefreshCostCentreTab();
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
    // The receipt contra list of the line into CAC7 (cleared when there is none).
    bool ReadLineList();
    // The line's account into GLC7 (cleared when there is none).
    bool ReadLineAccount();
    bool QuickEntry() const;
    // The lines' where clauses of the lower lists, for the line in CAT2.
    std::string AllocationFilter() const;
    std::string CostCentreFilter() const;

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
    std::int64_t cc_no_ = 0;           // CCI:CC_NO: the group the cost-centre tab works on
    std::int64_t* previous_group_ = nullptr;  // the group of the form opened before this one
    std::optional<std::int64_t> positioned_group_;  // set by RefreshCostCentreTab for the drop
    std::string cc_id_, cc_description_;
    int cc_pct_flag_ = 0;
    Decimal cc_pct_, cc_amount_, cc_amount1_, cc_amount2_, t_pct_, t_amount_;
    Decimal alc_amount_, alc_net_, alc_to_pay_;
    std::string alc_trno_, alc_ccy_;
    Date alc_date_;
};

}  // namespace cb::templates
