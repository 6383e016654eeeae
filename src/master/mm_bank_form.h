// MM_BankForm: the form of one bank. Opened by MM_Bank's CallUpdate with the request in
// GlobalRequest (1 insert, 2 change, 3 delete; 6 view) and the bank in the CAB buffer; the
// answer is GlobalResponse and the bank as written stays in CAB.
#pragma once

void MM_BankForm();
