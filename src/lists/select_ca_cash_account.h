// SelectCACashAccount: ledger accounts that are cash or bank accounts (blocked or not), of an
// entity in the user's range that the current login may work in. Called with GlobalRequest 4;
// completed leaves the chosen account in GLC (GLCOA2).
#pragma once

void SelectCACashAccount();
