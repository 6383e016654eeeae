// What the bond windows share: the questions they put to the database through the carrier,
// the states of a bond and the texts of its history.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/rights.h"
#include "platform/bruma/carrier.h"
#include "platform/db/connection.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/decimal.h"

namespace cb::bonds {

// A rights list of `named` slots followed by empty ones, 32 in all.
std::string RightsList(const std::string& named);

// Whether the group has a bond; nullopt when the question failed (its message was shown):
// a failed question is no answer, and nothing may go on as if the group had none.
std::optional<bool> BondGroupHasBonds(const std::string& group);

// One value of a carrier query; nullopt after the driver's message shown with `reaction`.
std::optional<std::int64_t> CarrierInt(const std::string& sql, bruma::SqlReaction reaction);
std::optional<Decimal> CarrierAmount(const std::string& sql, bruma::SqlReaction reaction);
std::optional<std::string> CarrierText(const std::string& sql, bruma::SqlReaction reaction);

// The remaining credit limit of the group for the credit limit, the bond `leave_out` not
// counted (CA_BondCLRemainMaster).
std::optional<Decimal> RemainingLimit(const std::string& group, Decimal limit,
                                      const std::string& leave_out = {});
// `amount` of `currency` in the group's currency at the current rate period, as the credit
// limit adds it (GETCONVCURR); nullopt after the message when there is no rate.
std::optional<Decimal> InGroupCurrency(const std::string& currency, const std::string& group_ccy,
                                       Decimal amount);

// The group as stored (its currency and credit limit), read again; nullopt after the message.
struct StoredGroup {
    std::string currency;
    Decimal credit_limit;
};
std::optional<StoredGroup> ReadStoredGroup(const std::string& group);
// What a stored collateral adds to its group's credit limit: 0 when ignored or not stored,
// else its amount in the group's currency; nullopt after the message (no rate, a failure).
std::optional<Decimal> StoredCollateralValue(const std::string& group, int number,
                                             const std::string& group_ccy);

// Whether the query with bound values gives a row; nullopt after the driver's message.
std::optional<bool> AnyRow(const std::string& sql, const std::vector<db::SqlValue>& params);

// The bond in CAO: disbursed (it has its bank disbursement), received (and its receipt).
bool Disbursed();
bool Received();

// The text of a history status (1 to 5); other values show their number.
std::string HistoryStatusText(int status);

// A date as the windows write it in their texts, day-month-year with dashes ("" for none).
std::string DayText(Date d);
// The unsigned form of the module's amount picture.
std::string UnsignedAmountPicture();

// The login as the bond routines take it: 12 characters, blank-padded.
std::string PaddedLogin();

}  // namespace cb::bonds
