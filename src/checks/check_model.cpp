#include "checks/check_model.h"

#include "platform/bruma/globals.h"
#include "platform/bruma/settings.h"
#include "platform/bruma/tables/qy_setup.h"
#include "platform/db/quote.h"
#include "platform/runtime/text.h"
#include "vouchers/voucher_queries.h"

namespace cb::checks {

bool IsCheckVoucher(std::string_view doc_type) {
    const std::string_view kind = Trim(doc_type);
    return kind == "5" || kind == "6" || kind == "7" || kind == "8";
}

std::int16_t KindForNewRow(std::string_view doc_type, bool clear) {
    const std::string_view kind = Trim(doc_type);
    if (kind == "5") return kReceive;
    if (kind == "6") return kDeposit;
    if (kind == "7") return clear ? kClearIssued : kCancelIssued;
    if (kind == "8") return kIssue;
    return 0;
}

bool GoesFurther(std::int16_t kind) {
    return kind != kReceive && kind != kIssue && kind != kNeverWritten;
}

std::string ProcessedFurtherSql(std::string_view site, std::int32_t voucher) {
    return "select 1 where exists(select 1 from DBA.CACheckDtl where TransID not in (1,2,100) "
           "and SiteID=" +
           db::SqlText(Clip(site)) + " and CATRSys=" + db::SqlInt(voucher) + ")";
}

std::optional<bool> ProcessedFurther(std::string_view site, std::int32_t voucher,
                                     std::string_view doc_type, bruma::SqlReaction reaction) {
    if (!IsCheckVoucher(doc_type)) return false;
    const auto found = vouchers::AskNumber(ProcessedFurtherSql(site, voucher), reaction);
    if (!found) return std::nullopt;
    return *found == 1;
}

CheckLimit CountRule(std::string_view doc_type, std::string_view setting) {
    const std::string_view kind = Trim(doc_type);
    const std::string_view value = Trim(setting);
    if (kind == "5") {
        if (value == "1") return CheckLimit::OnePerLine;
        if (value == "2") return CheckLimit::OnePerVoucher;
    } else if (kind == "8" && value == "2") {
        return CheckLimit::OnePerVoucher;
    }
    return CheckLimit::None;
}

CheckLimit CountRuleInForce(std::string_view doc_type) {
    const std::string_view kind = Trim(doc_type);
    if (kind == "5") return CountRule(kind, bruma::GetConfig("CA:OneCheck", "G", "G", "1"));
    if (kind == "8") return CountRule(kind, bruma::GetConfig("CA:APOneCheck", "G", "G", "1"));
    return CheckLimit::None;
}

bool ReceiveCheckMode(std::string_view doc_type) {
    if (Trim(doc_type) != "5" || GLO.RECEIVECHECK != 1) return false;
    QYS.ID = 1;
    if (Access::QYSETUP.GetByKey(QYSETUP_Record::KEY1) != 0) return false;
    return Trim(QYS.Column_5.str()) == "2";
}

std::optional<LineAmounts> AmountsFromChecks(const std::optional<CheckSums>& sums,
                                             double rate_acc) {
    if (!sums) return LineAmounts{};
    const auto amount_ca = Decimal::TryMulRate(sums->amount, rate_acc);
    if (!amount_ca) return std::nullopt;
    return LineAmounts{sums->amount, *amount_ca, sums->amount1, sums->amount2};
}

std::optional<CheckAmounts> ConvertCheck(Decimal amount, double rate, Decimal standard_rate) {
    const auto rate4 = Decimal::TryFromDouble(rate);
    if (!rate4) return std::nullopt;
    const auto amount1 = Decimal::TryMul(amount, *rate4);
    if (!amount1) return std::nullopt;
    if (standard_rate == Decimal()) return CheckAmounts{*amount1, Decimal()};
    const auto amount2 = Decimal::TryDiv(*amount1, standard_rate);
    if (!amount2) return std::nullopt;
    return CheckAmounts{*amount1, *amount2};
}

}  // namespace cb::checks
