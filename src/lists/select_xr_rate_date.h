// SelectXRRate_Date: the exchange-rate period pick list by date, in two panes. The upper list
// offers the periods of every rate type that cover the date (both bounds included); the lower
// list shows the rates of the period under the upper list's cursor. What is picked is a period:
// the caller sets GlobalRequest to 4 and calls it; completed leaves the period in QYX3.
#pragma once

#include "platform/runtime/date_time.h"

void SelectXRRate_Date(cb::Date date);
