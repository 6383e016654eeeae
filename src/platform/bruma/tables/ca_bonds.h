// Surety bonds: the bond groups (credit facilities with their contra lists, percentages and
// credit limit), their collateral, the bonds issued under them and each bond's history.
#pragma once

#include "platform/bruma/table.h"

// A bond group. CreditLimit and CLRemain are computed by the database from the collateral and
// the bonds; the form only stores what it was given.
#define CB_COLUMNS_CABONDGROUP(COLUMN, KEY)                                      \
    COLUMN(BondGroupID, CString, 10)                                             \
    COLUMN(Desc_, CString, 50)                                                   \
    COLUMN(CreditLimit, Decimal, 0) /* the counted collateral, group currency */ \
    COLUMN(CLRemain, Decimal, 0)    /* CA_BondCLRemainMaster's last answer */    \
    COLUMN(BondStartDate, Date, 0)                                               \
    COLUMN(BondDueDate, Date, 0)                                                 \
    COLUMN(CurrencyID, Text, 3)                                                  \
    COLUMN(Address, CString, 200)                                                \
    COLUMN(SuretyBondListID, CString, 10)                                        \
    COLUMN(LoanToValueListID, CString, 10)                                       \
    COLUMN(MarginDepositListID, CString, 10)                                     \
    COLUMN(ProvisionListID, CString, 10)                                         \
    COLUMN(AdminFeeListID, CString, 10)                                          \
    COLUMN(SuretyBondPct, Decimal, 0)                                            \
    COLUMN(LoanToValuePct, Decimal, 0)                                           \
    COLUMN(MarginDepositPct, Decimal, 0)                                         \
    COLUMN(ProvisionPct, Decimal, 0)                                             \
    COLUMN(AdminFeePct, Decimal, 0)                                              \
    COLUMN(ProvisionMinValue, Decimal, 0)                                        \
    COLUMN(AdminFeeMinValue, Decimal, 0)                                         \
    COLUMN(OtherCCYCLPct, Decimal, 0)                                            \
    KEY(CABONDGROUP, Primary, BondGroupID)
CB_DECLARE_TABLE(CABONDGROUP, CAG, CB_COLUMNS_CABONDGROUP)

// The collateral of a group; No_ counts from 1 within the group.
#define CB_COLUMNS_CABONDCOLLATERAL(COLUMN, KEY)                       \
    COLUMN(BondGroupID, CString, 10)                                   \
    COLUMN(No_, Short, 0)                                              \
    COLUMN(Type_, CString, 15)                                         \
    COLUMN(Amount, Decimal, 0)                                         \
    COLUMN(Expired, Date, 0)                                           \
    COLUMN(Remarks, CString, 25)                                       \
    COLUMN(CurrencyID, Text, 3)                                        \
    COLUMN(Ignored, Byte, 0) /* 1 = not counted in the credit limit */ \
    COLUMN(Remarks2, CString, 25)                                      \
    KEY(CABONDCOLLATERAL, Primary, BondGroupID, No_)
CB_DECLARE_TABLE(CABONDCOLLATERAL, CAR, CB_COLUMNS_CABONDCOLLATERAL)

// A surety bond. SiteID, CATRSys, BankDisbNo and BankReceiptNo name its bank vouchers and
// are written by the database routines only.
#define CB_COLUMNS_CABOND(COLUMN, KEY)                                          \
    COLUMN(BondID, CString, 10)                                                 \
    COLUMN(Desc_, CString, 50)                                                  \
    COLUMN(BondGroupID, CString, 10)                                            \
    COLUMN(ContactPerson, CString, 50)                                          \
    COLUMN(CustID, CString, 10)                                                 \
    COLUMN(Remarks, CString, 100)                                               \
    COLUMN(RequiredAmount, Decimal, 0)                                          \
    COLUMN(RequestDocNo, CString, 50)                                           \
    COLUMN(RequestDate, Date, 0)                                                \
    COLUMN(AddressedTo, CString, 1000)                                          \
    COLUMN(Purpose, CString, 1000)                                              \
    COLUMN(CurrencyID, Text, 3)                                                 \
    COLUMN(BankGuaranteeNo, CString, 50)                                        \
    COLUMN(SelfFinancing, Decimal, 0) /* margin deposit (%) */                  \
    COLUMN(BankFinancing, Decimal, 0) /* loan to value (%) */                   \
    COLUMN(Provisi, Decimal, 0)       /* provision (%) */                       \
    COLUMN(ValidFromDate, Date, 0)                                              \
    COLUMN(ValidToDate, Date, 0)                                                \
    COLUMN(SalesPerson, CString, 10) /* the requestor, QYEMPLOYEE */            \
    COLUMN(SiteID, CString, 10)                                                 \
    COLUMN(CATRSys, Long, 0) /* 0 while the bond has no bank disbursement */    \
    COLUMN(BankReceiptNo, CString, 15)                                          \
    COLUMN(RegisterDate, Timestamp, 0)                                          \
    COLUMN(SuretyBondPct, Decimal, 0)                                           \
    COLUMN(AdminFeePct, Decimal, 0)                                             \
    COLUMN(Rate, Real, 0) /* group currency units for one unit of the bond's */ \
    COLUMN(BankDisbNo, CString, 15)                                             \
    COLUMN(Printed, Byte, 0)                                                    \
    COLUMN(SuretyBondDate, Date, 0)                                             \
    KEY(CABOND, Primary, BondID)                                                \
    KEY(FK_ARCUSTOMER, Dup, CustID)                                             \
    KEY(FK_BONDGROUP, Dup, BondGroupID, BondID)
CB_DECLARE_TABLE(CABOND, CAO, CB_COLUMNS_CABOND)

// The events of a bond, written by the database: 1 printed, 2 issued and paid, 3 cleared,
// 4 and 5 the same two after a voided earlier voucher.
#define CB_COLUMNS_CABONDHISTORY(COLUMN, KEY) \
    COLUMN(BondID, CString, 10)               \
    COLUMN(Sys, Long, 0)                      \
    COLUMN(EventDate, Timestamp, 0)           \
    COLUMN(Status_, Short, 0)                 \
    COLUMN(TRNo, CString, 15)                 \
    COLUMN(UserID, CString, 12)               \
    KEY(CABONDHISTORY, Primary, BondID, Sys)
CB_DECLARE_TABLE(CABONDHISTORY, CABH, CB_COLUMNS_CABONDHISTORY)
