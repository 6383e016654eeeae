// The advance write-off: the small remainders that advances keep after settlement cleared by
// settlements the database makes.
//
//   CA_WriteOffAdvDef: the set-up window (menu): the threshold ("CAAdvWO_UseAmt") and the cash
//   contra list ("CAAdvWO_UseCode") of the suite's configuration.
//   CA_WriteOffAdv: the run (menu): refuses without a threshold above 0 and an existing list,
//   or without the period's closing rate; on OK it draws a session number that names this run
//   alone, has the database fill the work table with the entity's advances that qualify, opens
//   the selection list, and removes the session's rows at the end whatever happened.
//   MT_ListAdvanceWO(session, threshold, list, period, entity, end date): the selection list
//   of one run: a double-click marks or unmarks a row, Select All / UnSelect All mark the rows
//   it shows, and Process has the database write off the marked ones and tells how many
//   settlements it made. It asks the run's right ("CA_WriteOffAdv") itself.
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/date_time.h"
#include "platform/runtime/decimal.h"

void CA_WriteOffAdvDef();
void CA_WriteOffAdv();
void MT_ListAdvanceWO(std::int32_t session, cb::Decimal threshold, const std::string& list,
                      std::int32_t period, const std::string& entity, cb::Date end_date);
