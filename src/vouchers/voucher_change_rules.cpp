#include "vouchers/voucher_change_rules.h"

#include <cctype>

#include "common/rights.h"
#include "platform/access/access.h"
#include "platform/bruma/globals.h"
#include "platform/bruma/tables/ca_vouchers.h"

namespace cb::vouchers {

std::string RightsNameOfKind(std::string_view doc_type) {
    if (doc_type == "1") return "CashReceipt";
    if (doc_type == "3") return "BankReceipt";
    return {};
}

bool MayChangeNumber(std::string_view doc_type) {
    if (cb::SupervisorLevel()) return true;
    const std::string name = RightsNameOfKind(doc_type);
    if (name.empty()) return false;
    std::string group = GLO.CURRENTUSERGROUP.str();
    while (!group.empty() && group.back() == ' ') group.pop_back();
    for (char& c : group) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::uint32_t mask = ds_Allowed(AppNumQueue, name);
    return group == "CHANGENO" && (mask & cb::RightBit(6)) == 0 && (mask & cb::kAccessRight) != 0;
}

bool HeaderStillChangeable() {
    if (Access::CATRHDR.GetByKey(CATRHDR_Record::KEY1) != 0) return false;
    return CAT4.Posted == 0 && CAT4.Void_ == 0;
}

}  // namespace cb::vouchers
