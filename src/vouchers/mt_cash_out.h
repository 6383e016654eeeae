// MT_CashOut: the cash disbursement list, a member of the voucher list template. Opened from
// the host's menu; its header form is MT_CashOutForm, found through the header-form registry
// (common/header_forms.h).
#pragma once

void MT_CashOut();
