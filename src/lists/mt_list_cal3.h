// MT_ListCAL3: the contra lists of a cash or bank receipt's line (the receipt-side lists
// CACRCONTRAACCLIST): neither supplier nor surety-bond lists, under the kind's entity rule and
// the login's entities. On a bank receipt with project financing on, project lists are left
// out unless the line being edited (CAT2) is the voucher's project line. Called with
// GlobalRequest 4; completed leaves the chosen list in CAC7 and GLC7.
#pragma once

void MT_ListCAL3();
