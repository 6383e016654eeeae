// The line rules: conversions in exact decimals where an amount is divided by an amount, and
// from a floating-point product where a rate (a double, as the rate tables keep it) takes
// part; every result is brought to four decimals once, by the Decimal type's rounding.
#include "vouchers/line_rules.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "platform/runtime/text.h"

namespace cb::vouchers {

namespace {

// a / b, with a zero divisor giving 0.
std::optional<Decimal> Divided(Decimal a, Decimal b) {
    if (b.IsZero()) return Decimal();
    return Decimal::TryDiv(a, b);
}

// A floating-point quotient at four decimals, with a zero divisor giving 0.
std::optional<Decimal> DividedByRate(double value, double rate) {
    if (rate == 0 || !std::isfinite(rate)) return Decimal();
    return Decimal::TryFromDouble(value / rate);
}

// round(num / den), half away from zero, as a Decimal's raw value; nullopt past its range.
std::optional<Decimal> RawQuotient(__int128 num, __int128 den) {
    if (den == 0) return Decimal();
    __int128 q = num / den;
    const __int128 r = num % den;
    if ((r < 0 ? -r : r) * 2 >= (den < 0 ? -den : den)) q += ((num < 0) != (den < 0)) ? -1 : 1;
    if (q > INT64_MAX || q < INT64_MIN) return std::nullopt;
    return Decimal::FromRaw(static_cast<std::int64_t>(q));
}

// pct / 100 x amount, exact until the one rounding to four decimals.
std::optional<Decimal> PercentOfAmount(Decimal pct, Decimal amount) {
    return RawQuotient(static_cast<__int128>(pct.Raw()) * amount.Raw(),
                       static_cast<__int128>(Decimal::kUnit) * 100);
}

// part / whole x 100 rounded once to three decimals (0 for a whole of 0).
std::optional<Decimal> PercentOf(Decimal part, Decimal whole) {
    if (whole.IsZero()) return Decimal();
    // In thousandths of a percent, then back to the Decimal's ten-thousandths.
    const std::optional<Decimal> thousandths =
        RawQuotient(static_cast<__int128>(part.Raw()) * 100000, whole.Raw());
    if (!thousandths) return std::nullopt;
    return RawQuotient(static_cast<__int128>(thousandths->Raw()) * 10, 1);
}

}  // namespace

LineFormRules RulesOf(LineForm form) {
    using Missing = LineFormRules::MissingRate;
    switch (form) {
        case LineForm::Receipt:
        case LineForm::Disbursement:
            return {true, Missing::Zero, false};
        case LineForm::Settlement:
            return {true, Missing::Refuse, false};
        case LineForm::SingleEntryCheck:
            return {false, Missing::Keep, true};
    }
    return {};
}

std::optional<LineAmountSet> ComputeLineAmounts(Decimal amount, const LineRates& rates,
                                                bool product_kept_first) {
    // 1. p = Amount x XRRateAcc; Amount1 keeps it at four decimals.
    const std::optional<Decimal> amount1 = Decimal::TryMulRate(amount, rates.rate_acc);
    if (!amount1) return std::nullopt;
    // 2. AmountCA = p / XRRateCA, from the unrounded product unless the form keeps it first.
    const double product =
        product_kept_first ? amount1->ToDouble() : amount.ToDouble() * rates.rate_acc;
    const std::optional<Decimal> amount_ca = DividedByRate(product, rates.rate_ca);
    // 3. Amount2 = Amount1 / XRStdRate, in decimals from the stored Amount1.
    const std::optional<Decimal> amount2 = Divided(*amount1, rates.std_rate);
    if (!amount_ca || !amount2) return std::nullopt;
    return LineAmountSet{amount, *amount_ca, *amount1, *amount2};
}

bool MayRecompute(LineForm form, bool approved, bool approval_begun) {
    if (approved) return false;
    return !(approval_begun && RulesOf(form).approval_begun_stops);
}

std::optional<double> RateAfterCurrencyChoice(LineForm form, std::optional<double> found,
                                              double current) {
    if (found) return *found;
    switch (RulesOf(form).missing_rate) {
        case LineFormRules::MissingRate::Zero:
            return 0.0;
        case LineFormRules::MissingRate::Keep:
            return current;
        case LineFormRules::MissingRate::Refuse:
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<LineAmountSet> AllocationCopyAmounts(Decimal allocated, const LineRates& rates) {
    const std::optional<Decimal> amount1 = Decimal::TryMulRate(allocated, rates.rate_acc);
    if (!amount1) return std::nullopt;
    const std::optional<Decimal> amount2 = Divided(*amount1, rates.std_rate);
    const std::optional<Decimal> amount_ca = DividedByRate(amount1->ToDouble(), rates.rate_ca);
    if (!amount2 || !amount_ca) return std::nullopt;
    return LineAmountSet{allocated, *amount_ca, *amount1, *amount2};
}

std::optional<CostCentreShare> PercentShare(Decimal pct, const LineAmountSet& line) {
    // Each amount on its own, exact until it is kept at four decimals.
    const auto share = [&](Decimal of) { return PercentOfAmount(pct, of); };
    const auto amount = share(line.amount), ca = share(line.amount_ca), a1 = share(line.amount1),
               a2 = share(line.amount2);
    if (!amount || !ca || !a1 || !a2) return std::nullopt;
    return CostCentreShare{pct, {*amount, *ca, *a1, *a2}};
}

std::optional<CostCentreShare> AmountShare(Decimal amount, const LineAmountSet& line,
                                           const LineRates& rates) {
    // 1. The percentage at three decimals (0 on a line of amount 0).
    const std::optional<Decimal> pct3 = PercentOf(amount, line.amount);
    if (!pct3) return std::nullopt;
    // 2. Amount1 from the line rate, Amount2 from Amount1.
    const std::optional<Decimal> amount1 = Decimal::TryMulRate(amount, rates.rate_acc);
    if (!amount1) return std::nullopt;
    const std::optional<Decimal> amount2 = Divided(*amount1, rates.std_rate);
    // 3. AmountCA from the stored percentage, so it carries that rounding.
    const std::optional<Decimal> amount_ca = PercentOfAmount(*pct3, line.amount_ca);
    if (!amount2 || !amount_ca) return std::nullopt;
    return CostCentreShare{*pct3, {amount, *amount_ca, *amount1, *amount2}};
}

std::string LineSideOf(bool inflow) {
    return inflow ? "C" : "D";
}

Side EffectiveSide(std::string_view dc, Decimal amount) {
    if (amount.IsZero()) return Side::None;
    const bool debit = Clip(dc) == "D";
    const bool credit = Clip(dc) == "C";
    if (!debit && !credit) return Side::None;
    return (debit == (amount.Sign() > 0)) ? Side::Debit : Side::Credit;
}

PartnerFields PartnerFieldsOf(int conn_type) {
    switch (conn_type) {
        case 1:
            return {false, true, false};
        case 2:
            return {true, false, false};
        case 4:
            return {false, false, true};
        default:
            return {};
    }
}

bool DisbursementListRefused(int conn_type, int wizard, std::string_view doc_type,
                             std::optional<std::int32_t> project_line, std::int32_t this_line) {
    const auto takes = [&](std::initializer_list<int> types) {
        for (const int t : types) {
            if (t == conn_type) return true;
        }
        return false;
    };
    if (doc_type == "2" || doc_type == "7") return !takes({0, 1, 4});
    if (doc_type == "4") {
        if (conn_type == 4)
            return !project_line || (*project_line != 0 && *project_line != this_line);
        return !takes({0, 1});
    }
    if (doc_type == "5") return wizard == 1 || !takes({0, 2, 4});
    if (doc_type == "6") return !takes({0, 2, 4});
    if (doc_type == "8") return wizard == 1 || !takes({0, 1, 4});
    return true;
}

bool ReceiptListRefused(int conn_type, std::string_view doc_type,
                        std::optional<std::int32_t> project_line, std::int32_t this_line) {
    if (conn_type == 1 || conn_type == 3) return true;
    if (Clip(doc_type) == "3" && conn_type == 4) {
        if (!project_line) return true;
        return *project_line != 0 && *project_line != this_line;
    }
    return false;
}

bool ReceiptEntityRuleHolds(std::string_view doc_type, int single_entity,
                            std::string_view account_entity, std::string_view header_entity,
                            std::string_view entity1, std::string_view entity2) {
    const std::string_view kind = Clip(doc_type);
    if (kind != "1" && kind != "3") return false;
    return EntityRuleHolds(single_entity, account_entity, header_entity, entity1, entity2);
}

bool EntityRuleHolds(int single_entity, std::string_view account_entity,
                     std::string_view header_entity, std::string_view entity1,
                     std::string_view entity2) {
    const std::string_view entity = Clip(account_entity);
    switch (single_entity) {
        case 0:
            return entity >= Clip(entity1) && entity <= Clip(entity2);
        case 1:
            return entity == Clip(header_entity);
        default:
            return false;
    }
}

bool AllocationTabShown(int conn_type, std::string_view customer, std::string_view supplier,
                        std::string_view currency, int pmt_alloc) {
    const bool partner =
        (conn_type == 1 && !Clip(supplier).empty()) || (conn_type == 2 && !Clip(customer).empty());
    return partner && !Clip(currency).empty() && pmt_alloc == 1;
}

int LineWindowHeight(bool allocation_tab_shown, bool cost_centre_tab_shown) {
    return (allocation_tab_shown || cost_centre_tab_shown) ? 352 : 196;
}

}  // namespace cb::vouchers
