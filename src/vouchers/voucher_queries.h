// Small questions the voucher windows ask the database through the carrier, with the reaction
// to a failed statement chosen by the caller: a failed question answers nothing (nullopt),
// never a number that could pass for an answer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/bruma/carrier.h"

namespace cb::vouchers {

// The first column of the first row as a number (0 when there is no row); nullopt when the
// statement failed (the reaction was shown).
std::optional<std::int64_t> AskNumber(const std::string& sql, bruma::SqlReaction reaction);

// Whether the voucher in CAT4 has a line; nullopt when the question failed. The line buffer
// is left as it is.
std::optional<bool> VoucherHasLines(bruma::SqlReaction reaction);

// The text in capitals (logins are compared so).
std::string Upper(std::string_view s);
// The current login is this one, compared without trailing blanks and in capitals.
bool IsCurrentLogin(std::string_view login);

}  // namespace cb::vouchers
