// MR_BookVoucher(site, CATRSys): one voucher shown for reading, opened from the book's detail.
#pragma once

#include <cstdint>
#include <string>

void MR_BookVoucher(const std::string& site, std::int32_t sys);

// MR_BookVoucherCheck(): the check rows of the line in CATRDTL of the voucher in CATRHDR, from
// the view's Checks button.
void MR_BookVoucherCheck();
