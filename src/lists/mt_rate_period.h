// MT_RatePeriod: the exchange-rate-period pick list of the system-generated voucher form. It
// offers the periods of any rate type whose first day is on or before the voucher date in the
// caller's CAT4.TrDate and whose last day is on or after it. The caller puts the current
// period in QYX3.XRPeriod, sets GlobalRequest to 4 and calls it; completed leaves the chosen
// period in QYX3.
#pragma once

void MT_RatePeriod();
