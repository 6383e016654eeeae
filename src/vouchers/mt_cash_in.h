// MT_CashIn: the cash receipt list, the model member of the voucher list template. Opened
// from the host's menu; its header form is MT_CashInForm, found through the header-form
// registry (common/header_forms.h).
#pragma once

void MT_CashIn();
