// TQYFORMSET: the form-set pick list. Called with GlobalRequest 4; completed leaves the chosen
// form set in QYFS.
#pragma once

void TQYFORMSET();
