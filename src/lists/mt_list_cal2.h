// MT_ListCAL2: the couple contra lists of a disbursement, check or system-generated voucher's
// line: lists on the cash account of the voucher's type (CAT4:TrType, read into CAT), not for
// the check wizards, not surety-bond lists, under the kind's single-entity rule. Called with
// GlobalRequest 4; completed leaves the chosen list in CAC5 and GLC7.
#pragma once

void MT_ListCAL2();
