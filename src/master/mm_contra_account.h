// MM_ContraAccount: the maintenance list of the contra-account lists, opened by the host's
// menu, with its form MM_ContraAccountForm (request in GlobalRequest, the row in CAC5).
#pragma once

void MM_ContraAccount();
void MM_ContraAccountForm();
