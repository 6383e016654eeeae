// The sales and purchase orders of the suite's order modules, as the partner windows of the
// receivables and payables modules show them: one row per order with what it is worth and
// what of it was delivered.
#pragma once

#include "platform/bruma/table.h"

// A customer's sales order. Status_ 0 open, 1 closed (delivered or cut short), 2 cancelled;
// amounts in CurrencyID, DeliveredAmt never above Amount.
#define CB_COLUMNS_SOHDR(COLUMN, KEY)            \
    COLUMN(SiteID, CString, 10)                  \
    COLUMN(OrderNo, CString, 15)                 \
    COLUMN(OrderDate, Date, 0)                   \
    COLUMN(DeliveryDate, Date, 0) /* promised */ \
    COLUMN(CustID, CString, 10)                  \
    COLUMN(CurrencyID, Text, 3)                  \
    COLUMN(Amount, Decimal, 0)                   \
    COLUMN(DeliveredAmt, Decimal, 0)             \
    COLUMN(Status_, Short, 0)                    \
    COLUMN(Remarks, CString, 100)                \
    KEY(KEY1, Primary, SiteID, OrderNo)          \
    KEY(FK_CUST, Dup, CustID)
CB_DECLARE_TABLE(SOHDR, SOH, CB_COLUMNS_SOHDR)

// A supplier's purchase order, kept as the sales orders are (Status_, amounts).
#define CB_COLUMNS_POHDR(COLUMN, KEY)            \
    COLUMN(SiteID, CString, 10)                  \
    COLUMN(OrderNo, CString, 15)                 \
    COLUMN(OrderDate, Date, 0)                   \
    COLUMN(DeliveryDate, Date, 0) /* promised */ \
    COLUMN(SuppID, CString, 10)                  \
    COLUMN(CurrencyID, Text, 3)                  \
    COLUMN(Amount, Decimal, 0)                   \
    COLUMN(DeliveredAmt, Decimal, 0)             \
    COLUMN(Status_, Short, 0)                    \
    COLUMN(Remarks, CString, 100)                \
    KEY(KEY1, Primary, SiteID, OrderNo)          \
    KEY(FK_SUPP, Dup, SuppID)
CB_DECLARE_TABLE(POHDR, POH, CB_COLUMNS_POHDR)
