// MT_ListType2: the couple types a voucher line may name: system-generated types with
// automatic numbering whose cash account is the line's account (CAT2:COAID) and not blocked.
// The caller puts the typed couple type into CAT:TrType and sets GlobalRequest 4; a chosen
// type is copied into the line's couple type (CAT2:CoupleTRType), Exit leaves the line as it
// was.
#pragma once

void MT_ListType2();
