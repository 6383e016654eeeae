// The batch processes of the menu: MP_BatchPost posts the approved, unposted, not void vouchers
// of a range of dates, types, numbers and entities of the current period into one ledger batch
// (CA_BatchPost); MP_BatchUnpost unposts the posted vouchers of such ranges (CA_BatchUnpost).
// Each counts what it concerns before and after the run, reports the figures and closes.
#pragma once

void MP_BatchPost();
void MP_BatchUnpost();
