// The database's voucher routines and rules: the approval rows of a voucher and the header's
// Approved flag derived from them, the checks that guard approval and posting, posting to the
// ledger and back, renumbering, the temporary number of a header written before it has one,
// and the conversion of amounts between currencies.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/db/connection.h"

struct sqlite3;

namespace cb::db {

// The detail row of an approval set in force for a voucher (ApprovalSetRule).
struct ApprovalRule {
    bool sequential = false;  // approvers in order
    bool by_groups = false;   // with sequential: group after group
    bool partial = false;     // `minimal` approvals suffice
    std::int64_t minimal = 0;
};

// One approval row of a voucher as the rule sees it.
struct ApprovalStep {
    std::int64_t approver_no = 0;
    std::int64_t group_no = 0;
    bool approved = false;
};

// Whether the rows make the voucher approved under the rule. Approvals count in the order the
// rule demands: a sequential rule counts the approved rows before the first unapproved one
// (by groups: the rows of the groups before the first incomplete group and that group's
// approved rows). Every row must count, or `minimal` of them (at most all) when partial.
// No rows: not approved.
bool ApprovedByRule(const ApprovalRule& rule, std::span<const ApprovalStep> steps);

// What a change of a voucher's state asked of the database found: done, or why nothing was
// changed, from the voucher as stored when the change was made (the result of CA_ApproveStep,
// CA_VoidVoucher and CA_ChangeRemark).
enum class VoucherChange : std::int64_t {
    Done = 0,
    Gone = 1,          // no such voucher (deleted)
    Void = 2,          // void
    Posted = 3,        // posted
    InApproval = 4,    // approved, or one of its approval rows is
    StepApproved = 5,  // the login's step is approved already
    NoStep = 6,        // the login has no such step (the rows were rebuilt)
    NotApproved = 7,   // not approved
    NotPosted = 8,     // not posted
};

// Registers with the routine registry (once; later calls do nothing):
//   CATrHdr_CheckApproval(site, voucher)               the header's Approved from its rows
//   CACreate_CATRHdr_Approval(site, voucher, type, total1)  rebuilds the approval rows
//   GetPK_Approval(site, voucher, module) -> PK_ of the detail row in force, 0 none
//   QY_AllowedToApprove(site, voucher, module, approver no, group no) -> 1 / 0
//   QY_AllowedToUnapprove(site, voucher, module, group no) -> 1 / 0
//   GETDETAILAPPROVED(site, voucher, module) -> 1 once some approval row is approved
//   CA_CheckPmtAllocation(site, voucher) -> 0 when a line that must be allocated is not
//   CATRHdr_CheckCC(site, voucher) -> the first line whose split differs from it, 0 none
//   CA_CheckCOAID(site, voucher) -> the number of lines without a known account
//   CA_ManualPost(site, voucher, login, batch)        the ledger journal; Posted 1
//   CA_ManualUnpost(site, voucher, login)             takes the posting back; Posted 0
//   CAChangeTRNo(number, new number, kind, login)     renumbers a voucher
//   CA_ApproveStep(site, voucher, approver no, login, date) -> VoucherChange; the step approved
//   CA_VoidVoucher(site, voucher, login) -> VoucherChange; the voucher void
//   CA_ChangeRemark(site, voucher, remark) -> VoucherChange; the header remark replaced
//   CA_DeleteTemporaryVouchers(login) -> headers removed that still carry a ":" number
//   GETCONVCURR(rate period, from, to, amount) -> the amount in `to`
// Every one runs in one transaction and refuses (error 90 with the reason) rather than
// report a check it could not make as passed.
void RegisterVoucherRoutines();

// The SQL function the approval triggers call, cb_voucher_approved(site, voucher): 1 or 0
// from the voucher's approval rows, NULL when it has none. Every SQLite connection has it; on
// the server it is a function of the schema (VoucherSchemaStatements).
Status RegisterVoucherSqlFunctions(sqlite3* db);

// The database's own rules on voucher tables, created with the schema ("if not exists"):
// a header written without a number gets a temporary one (":" and the row's number); the
// header's Approved follows its approval rows; a removed header takes its lines, approval,
// cost-centre, allocation and check rows with it; an allocation written with No_ 0 gets the
// line's next number; a voucher is never void and approved (or in approval) at once, and a
// posted voucher's approvals are not taken back.
std::vector<std::string> VoucherSchemaStatements(Engine engine);

}  // namespace cb::db
