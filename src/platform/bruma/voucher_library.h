// The global library's functions over voucher data, as the module calls them: whether the
// approval of a voucher has begun, and an amount in another currency. Both ask the
// database's routines (platform/db/voucher_routines.h) on the calling thread's connection.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/runtime/decimal.h"

namespace cb::bruma {

// GETDETAILAPPROVED(site, voucher, module): 1 once an approval row of the voucher is approved,
// else 0. A read that fails shows the driver's message through the library's error handler
// and gives 1: every lock treats 1 like Approved, so a voucher whose state cannot be read is
// never taken for one that may still be changed.
std::int32_t GetDetailApproved(std::string_view site, std::int64_t voucher,
                               std::string_view module);

// GETCONVCURR(rate period, from, to, amount): the amount in `to` at the period's rate. No
// rate, or a failed read, shows the message and gives nothing (never 0 or the amount as it was).
std::optional<Decimal> GetConvCurr(std::int32_t rate_period, std::string_view from,
                                   std::string_view to, Decimal amount);

}  // namespace cb::bruma
