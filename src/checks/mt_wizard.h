// The check-processing wizards: runs that clear, deposit, cancel or receive back many checks at
// once. A run starts in an entry window (MT_WizardCheck from the menu, MT_WizardCheck2 from a
// check voucher list's Checks Wizard button), which reserves a session of the work table
// CACHECKSTOPROCESS and has the database fill it; the wizard's session list shows the
// session's checks with their count and totals, its session check form adds or changes one
// check (picked from the wizard's check pick list), and its create window has the database
// make one voucher per check. The entry window removes the session when the list returns.
//
//   wizard 1 clear issued checks     (process type 6, vouchers of kind "7")
//   wizard 2 deposit received checks (5, "6"; optionally into another bank account)
//   wizard 3 cancel issued checks    (4, "7"; a contra list and account)
//   wizard 4 cancel received checks  (3, "6"; a contra list and account when shown)
//   wizard 5 receive rejected checks (7, "5"; after the contra-list setting check)
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/date_time.h"

void MT_WizardCheck();
// `caller`: "RC" receive-checks lists, "DRC" the deposit list, any other code the clear and
// cancel issued checks list. Guarded by the rights "MT_WizardCheck2".
void MT_WizardCheck2(const std::string& caller);

void MT_Wizard1(std::int32_t session, cb::Date process_date);
void MT_Wizard2(std::int32_t session, cb::Date process_date);
void MT_Wizard3(std::int32_t session, cb::Date process_date);
void MT_Wizard4(std::int32_t session, cb::Date process_date);
void MT_Wizard5(std::int32_t session, cb::Date process_date);

void MT_Wizard1_Form(std::int32_t session);
void MT_Wizard2_Form(std::int32_t session);
void MT_Wizard3_Form(std::int32_t session);
void MT_Wizard4_Form(std::int32_t session);
void MT_Wizard5_Form(std::int32_t session);

void MT_Wizard1_ListCheck(std::int32_t session);
void MT_Wizard2_ListCheck(std::int32_t session);
void MT_Wizard3_ListCheck(std::int32_t session);
void MT_Wizard4_ListCheck(std::int32_t session);
void MT_Wizard5_ListCheck(std::int32_t session);

void MT_Wizard1_Create(std::int32_t session, cb::Date process_date);
void MT_Wizard2_Create(std::int32_t session, cb::Date process_date);
void MT_Wizard3_Create(std::int32_t session, cb::Date process_date);
void MT_Wizard4_Create(std::int32_t session, cb::Date process_date);
void MT_Wizard5_Create(std::int32_t session, cb::Date process_date);

// The create windows' pick lists: the accounts a cancel wizard may book against, the bank
// accounts of the current entity (not blocked) and the wizard lists of a deposit's bank.
void MT_Wizard3_ListCOA();
void MT_Wizard2_ListBank();
void Select_CAL_Wizard2();

namespace cb::checks {

// The document kind and the cash account's entity of the transaction type last chosen in a
// create window of wizards 3, 4 or 5 on this thread (the pick lists and the cancel wizards'
// tests read them). Kept per thread: two runs at once never see each other's type.
std::string& WizardDocType();
std::string& WizardEntityID();

// The bank account whose wizard lists Select_CAL_Wizard2 offers (its COAID); 0 offers none.
std::int32_t& WizardListBank();

}  // namespace cb::checks
