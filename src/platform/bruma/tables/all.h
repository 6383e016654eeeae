// Every table and view declaration of the data library. Including this header links them
// all into the program, so the registry (and schema creation, which walks it) sees each one.
#pragma once

#include "platform/bruma/tables/ap.h"
#include "platform/bruma/tables/ar.h"
#include "platform/bruma/tables/ca_accounts.h"
#include "platform/bruma/tables/ca_banks.h"
#include "platform/bruma/tables/ca_checks.h"
#include "platform/bruma/tables/ca_contra.h"
#include "platform/bruma/tables/ca_types.h"
#include "platform/bruma/tables/ca_vouchers.h"
#include "platform/bruma/tables/config.h"
#include "platform/bruma/tables/dummytotals.h"
#include "platform/bruma/tables/employee_usage.h"
#include "platform/bruma/tables/gl.h"
#include "platform/bruma/tables/qy_people.h"
#include "platform/bruma/tables/qy_periods.h"
#include "platform/bruma/tables/qy_setup.h"
#include "platform/bruma/tables/rp.h"
#include "platform/access/access_tables.h"
