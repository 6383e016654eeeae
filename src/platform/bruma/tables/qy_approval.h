// The rules of an approval set: its detail rows, each in force for a range of the voucher's
// currency-1 total, and the approvers of each detail row. The database builds a voucher's
// approval rows (CATRHDRAPPROVAL) from the row in force and derives the header's Approved.
#pragma once

#include "platform/bruma/table.h"

// ApprovalSetRule. Sequential_ 1: approvers in the order of their numbers (with Group_ not 0:
// group after group, in any order within a group). Partial_ 1: Minimal_ approvals suffice,
// else every approver must approve.
#define CB_COLUMNS_QYAPPROVALSETDTL(COLUMN, KEY)                                           \
    COLUMN(PK, Long, 0)                                                                    \
    COLUMN(AppSetID, CString, 10)  /* QYAPPROVALSET */                                     \
    COLUMN(Module, CString, 3)     /* "CA" */                                              \
    COLUMN(AmountFrom, Decimal, 0) /* in force from this currency-1 total ... */           \
    COLUMN(AmountTo, Decimal, 0)   /* ... up to this one, inclusive; 0 = no upper bound */ \
    COLUMN(Sequential_, Short, 0)                                                          \
    COLUMN(Group_, Byte, 0)                                                                \
    COLUMN(Partial_, Short, 0)                                                             \
    COLUMN(Minimal_, Long, 0) /* approvals needed when Partial_ is 1 */                    \
    KEY(PK_, Primary, PK)                                                                  \
    KEY(FK_QYAPPROVALSETDTL_REF_QYAPPROVALSET, Dup, AppSetID)
CB_DECLARE_TABLE(QYAPPROVALSETDTL, QYA2, CB_COLUMNS_QYAPPROVALSETDTL)

// The approvers of a detail row; ApproverNo orders them (from 1), GroupNo groups them.
#define CB_COLUMNS_QYAPPROVALSETUSERS(COLUMN, KEY) \
    COLUMN(PK, Long, 0) /* QYAPPROVALSETDTL */     \
    COLUMN(ApproverNo, Short, 0)                   \
    COLUMN(ApproverID, CString, 12) /* a login */  \
    COLUMN(GroupNo, Byte, 0)                       \
    KEY(KEY1, Primary, PK, ApproverNo)
CB_DECLARE_TABLE(QYAPPROVALSETUSERS, QYA3, CB_COLUMNS_QYAPPROVALSETUSERS)
