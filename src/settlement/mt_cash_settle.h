// MT_CashSettle: the advance settlement list (document kind "9"), a member of the voucher list
// template. Opened from the host's menu; its header form is MT_CashSettleForm, found through
// the header-form registry (common/header_forms.h), so the list runs before its form exists.
#pragma once

void MT_CashSettle();
