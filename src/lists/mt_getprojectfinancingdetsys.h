// MT_GETPROJECTFINANCINGDETSYS: with project financing on (configuration UsePF_and_InvSch 1),
// the lowest line number of voucher (site, voucher) booked on a project contra list
// (connection type 4); 0 when there is none or project financing is off. When the database
// cannot answer, the failure is shown and the answer is empty ("unknown"): a caller must not
// take that for "no project line".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

std::optional<std::int32_t> MT_GETPROJECTFINANCINGDETSYS(const std::string& site,
                                                         std::int32_t voucher);
