// The database's routines of the pending approval window: the tests a voucher passes before
// an approver's step is approved there, written once and run by both the window's Approve
// (CA_ApprovePending) and its Approve All (CA_ApproveAll), and the relation text of a line.
#pragma once

#include <cstdint>

namespace cb::db {

// What CA_ApprovePending found (its first column). 3..16 are the tests of the chain in their
// order, the voucher refused by that test; the second column then holds the detail the
// message shows (the line of an uneven cost-centre split, the check discrepancy).
enum class PendingApproval : std::int64_t {
    Approved = 0,
    NumberTemporary = 3,  // the number still begins with ":"
    NoLines = 4,          // no line
    LineWithoutAccount = 5,
    NegativeAmount = 6,
    InterEntity = 7,       // single-entry receive checks: debit and credit spread over entities
    CoupleMissing = 8,     // couple entry on the line: a transfer's first line lacks its couple
    CostCentreUneven = 9,  // detail: the line number
    CostCentreZero = 10,   // a split still on the placeholder cost centre "0"
    CheckEntity = 11,      // a check of another entity than the header's
    CheckTotal = 12,       // detail: the discrepancy in home currency 1
    NotAllocated = 13,
    EffectiveDate = 14,  // a received check effective too long after the earliest due date
    NoEmployee = 15,     // an advance without employee
    AdvanceTotal = 16,   // an advance whose total is not its advance lines' total
    PeriodClosed = 30,   // the voucher's period is not open: nothing done, nothing shown
    Gone = 31,           // no such voucher (deleted), or void or approved meanwhile
    ListChanged = 32,    // the approval set in force, or the login's step, changed
};

// Registers with the routine registry (once; later calls do nothing):
//   CA_ApprovePending(site, voucher, approver no, login, date, approval key, couple setting,
//       receive-check default) -> one row (PendingApproval, detail text): the login's step
//       approved on the date when every test passes and the approval set in force is still
//       `approval key`; nothing written otherwise
//   CA_ApproveAll(site from, site to, entity from, entity to, period, login, couple setting,
//       date, pattern, sort column, receive-check default) -> the number of steps approved:
//       each row the pending list offers the login (its filter, and the search: an empty
//       pattern takes every row; sort column 1 the vouchers dated on or after `date`, 2 and 3
//       those whose number or manual reference matches the pattern), through the same tests,
//       each in a savepoint of its own; a refused voucher keeps its row
//   CA_Hubungan(site, voucher, line) -> the relation text of the line (partner, account,
//       remarks, couple number)
// Every one runs in one transaction and refuses (error 90 with the reason) rather than report
// a test it could not make as passed.
void RegisterApprovalRoutines();

}  // namespace cb::db
