// Accounting periods, currencies, and exchange rates: rate types, rate periods and the rates
// of each currency pair within a period.
#pragma once

#include "platform/bruma/table.h"

// Status fields are 0 open; CAStatus is the module's own: 0 open, 1 closed, 2 permanently
// closed. The previous and next period of a period are PeriodID - 1 and + 1.
#define CB_COLUMNS_QYPERIOD(COLUMN, KEY)                                        \
    COLUMN(PeriodID, Long, 0)                                                   \
    COLUMN(Description, CString, 40)                                            \
    COLUMN(Year, Short, 0)                                                      \
    COLUMN(Month, Short, 0)                                                     \
    COLUMN(StartDate, Date, 0)                                                  \
    COLUMN(EndDate, Date, 0)                                                    \
    COLUMN(GLStatus, Short, 0)                                                  \
    COLUMN(CAStatus, Short, 0)                                                  \
    COLUMN(ARStatus, Short, 0)                                                  \
    COLUMN(APStatus, Short, 0)                                                  \
    COLUMN(CATransferBalance_, Short, 0) /* 1 = balance transfer out allowed */ \
    COLUMN(StartingPeriod_, Short, 0)                                           \
    COLUMN(ClosingRateID, Long, 0) /* 0 = no closing rate yet */                \
    KEY(KEY1, Primary, PeriodID)
CB_DECLARE_TABLE(QYPERIOD, QYP, CB_COLUMNS_QYPERIOD)

#define CB_COLUMNS_QYCURRENCY(COLUMN, KEY) \
    COLUMN(CurrencyID, Text, 3)            \
    COLUMN(Description, CString, 40)       \
    KEY(KEY1, Primary, CurrencyID)
CB_DECLARE_TABLE(QYCURRENCY, QYC, CB_COLUMNS_QYCURRENCY)

#define CB_COLUMNS_QYXRTYPE(COLUMN, KEY) \
    COLUMN(XRType, Text, 5)              \
    COLUMN(Description, CString, 25)     \
    KEY(QYXRTYPE, Primary, XRType)
CB_DECLARE_TABLE(QYXRTYPE, QYXT, CB_COLUMNS_QYXRTYPE)

// A rate period of one rate type covers Date1..Date2, both included.
#define CB_COLUMNS_QYXRPERIOD(COLUMN, KEY) \
    COLUMN(XRPeriod, Long, 0)              \
    COLUMN(Date1, Date, 0)                 \
    COLUMN(Date2, Date, 0)                 \
    COLUMN(XRType, Text, 5)                \
    KEY(KEY1, Primary, XRPeriod)           \
    KEY(FK_QYXRPERIOD_REF_QYXRTYPE, Dup, XRType)
CB_DECLARE_TABLE(QYXRPERIOD, QYX3, CB_COLUMNS_QYXRPERIOD)

// Rate: one unit of Ccy1 in Ccy2.
#define CB_COLUMNS_QYXRATE(COLUMN, KEY) \
    COLUMN(XRPeriod, Long, 0)           \
    COLUMN(Ccy1, Text, 3)               \
    COLUMN(Ccy2, Text, 3)               \
    COLUMN(Rate, Real, 0)               \
    KEY(KEY1, Primary, XRPeriod, Ccy1, Ccy2)
CB_DECLARE_TABLE(QYXRATE, QYX4, CB_COLUMNS_QYXRATE)
