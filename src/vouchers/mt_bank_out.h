// MT_BankOut: the bank disbursement list, a member of the voucher list template. Opened from
// the host's menu; its header form is MT_BankOutForm, found through the header-form registry
// (common/header_forms.h), and its surety bond buttons open MP_BondBankOut and
// MP_VoidBondBankOut once those windows are registered.
#pragma once

void MT_BankOut();
