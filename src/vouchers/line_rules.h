// The rules of one voucher line that need no window: its amounts in four currencies, the rates
// behind them, its side, the partner fields its contra list calls for, the shares of its
// cost-centre rows and the checks of its list and account. Every line form asks these, so a
// rule is written here once; the forms differ only where LineFormRules says so.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/decimal.h"

namespace cb::vouchers {

// The four amounts of a line. All are kept at four decimals, whatever a window shows.
struct LineAmountSet {
    Decimal amount;     // in the line's currency: the one the user enters
    Decimal amount_ca;  // in the currency of the voucher's cash account
    Decimal amount1;    // in reporting currency 1 (GLO:CCY1)
    Decimal amount2;    // in reporting currency 2 (GLO:CCY2)
};

// The rates of a line and its voucher. A rate is the value of one unit of a currency in
// reporting currency 1; a zero divisor gives a zero amount, never a failure.
struct LineRates {
    double rate_acc = 0;  // the line currency (CATRDTL.XRRateAcc)
    double rate_ca = 0;   // the cash account's currency (CATRDTL.XRRateCA)
    Decimal std_rate;     // reporting currency 2, the voucher's own (CATRHDR.XRStdRate)
};

// The line forms, and what each does its own way when it converts a line.
enum class LineForm { Receipt, Disbursement, Settlement, SingleEntryCheck };

struct LineFormRules {
    // The voucher's approval having begun stops a recomputation, as its approval does.
    bool approval_begun_stops = true;
    // A currency chosen without a rate in the voucher's rate period: the line rate becomes 0,
    // stays as it was, or the currency is refused and the previous one restored.
    enum class MissingRate { Zero, Keep, Refuse };
    MissingRate missing_rate = MissingRate::Zero;
    // Amount x rate is kept at four decimals before it is divided by the cash account's rate.
    bool product_kept_first = false;
};
LineFormRules RulesOf(LineForm form);

// The derived amounts of `amount` at `rates`: Amount1 = Amount x XRRateAcc, AmountCA =
// Amount1 / XRRateCA, Amount2 = Amount1 / XRStdRate. nullopt when an amount would not fit.
std::optional<LineAmountSet> ComputeLineAmounts(Decimal amount, const LineRates& rates,
                                                bool product_kept_first = false);

// Whether a line of a voucher in this state may have its amounts recomputed.
bool MayRecompute(LineForm form, bool approved, bool approval_begun);

// XRRateAcc after a currency was chosen: the rate found, or by the form's rule when there is
// none; nullopt: the form refuses the currency.
std::optional<double> RateAfterCurrencyChoice(LineForm form, std::optional<double> found,
                                              double current);

// Allocation-copy mode: the line amount becomes the total allocated, and the rest follow from
// it (Amount1 from the rate, Amount2 and AmountCA from the stored Amount1).
std::optional<LineAmountSet> AllocationCopyAmounts(Decimal allocated, const LineRates& rates);

// A cost-centre row's share of its line.
struct CostCentreShare {
    Decimal pct;  // percent of the line, three decimals
    LineAmountSet amounts;
};
// Entered as a percentage: each amount is pct / 100 of the line's amount of that currency.
std::optional<CostCentreShare> PercentShare(Decimal pct, const LineAmountSet& line);
// Entered as an amount: its percentage of the line (0 for a line of amount 0), Amount1 from
// the line rate, Amount2 from Amount1, AmountCA from the stored percentage.
std::optional<CostCentreShare> AmountShare(Decimal amount, const LineAmountSet& line,
                                           const LineRates& rates);

// The side a line form writes into DC: "C" on an inflow type (receipts), "D" otherwise.
std::string LineSideOf(bool inflow);
// The side a line counts on: a negative amount counts on the other side, zero on neither.
enum class Side { None, Debit, Credit };
Side EffectiveSide(std::string_view dc, Decimal amount);

// The partner fields a line of a list of this connection type carries (0 free, 1 supplier,
// 2 customer, 3 surety bond, 4 project); the others are emptied when the list is chosen.
struct PartnerFields {
    bool customer = false;
    bool supplier = false;
    bool project = false;
};
PartnerFields PartnerFieldsOf(int conn_type);

// The two partners a line may carry. Each line form checks both the same way, by its kind:
// the customer against its receivable group, the supplier against its payable group.
enum class Partner { Customer, Supplier };

// A contra list typed on a receipt line is refused when it is a supplier or surety-bond list,
// or a project list of a bank receipt whose project line is another line. `project_line` is
// the voucher's project line (0 none); nullopt: it could not be read, which refuses a project
// list rather than let a second one through.
bool ReceiptListRefused(int conn_type, std::string_view doc_type,
                        std::optional<std::int32_t> project_line, std::int32_t this_line);

// A contra list typed on a disbursement or check line is refused when its voucher's kind does
// not take its connection type: cash disbursements and cleared or cancelled checks ("2", "7")
// free, supplier and project lists; bank disbursements ("4") free and supplier lists, and a
// project list only while the voucher has no project line or that line is this one; receive
// checks and deposits ("5", "6") free, customer and project lists; issue checks ("8") free,
// supplier and project lists; receive and issue checks never a wizard list; any other kind
// nothing. `project_line` as for ReceiptListRefused.
bool DisbursementListRefused(int conn_type, int wizard, std::string_view doc_type,
                             std::optional<std::int32_t> project_line, std::int32_t this_line);

// The entity rule of a line's list or account, by the single-entity flag of the voucher's
// kind: with 0 the account's entity lies within entity1..entity2 (text order), with 1 it is
// the header's; any other flag refuses.
bool EntityRuleHolds(int single_entity, std::string_view account_entity,
                     std::string_view header_entity, std::string_view entity1,
                     std::string_view entity2);

// The entity rule on a receipt line: EntityRuleHolds, and any kind but "1" and "3" refuses.
bool ReceiptEntityRuleHolds(std::string_view doc_type, int single_entity,
                            std::string_view account_entity, std::string_view header_entity,
                            std::string_view entity1, std::string_view entity2);

// The allocation tab is offered for a partner line with its partner, a currency and a list
// that allocates payments.
bool AllocationTabShown(int conn_type, std::string_view customer, std::string_view supplier,
                        std::string_view currency, int pmt_alloc);

// The height of the line window in dialog units: short while both lower tabs are hidden. Its
// buttons sit 17 units above the bottom.
int LineWindowHeight(bool allocation_tab_shown, bool cost_centre_tab_shown);
inline constexpr int kLineButtonsAboveBottom = 17;

}  // namespace cb::vouchers
