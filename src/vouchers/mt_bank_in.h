// MT_BankIn: the bank receipt list, a member of the voucher list template. Opened from the
// host's menu; its header form is MT_BankInForm, found through the header-form registry
// (common/header_forms.h), and its surety bond buttons open MP_BondBankIn and
// MP_VoidBondBankIn once those windows are registered.
#pragma once

void MT_BankIn();
