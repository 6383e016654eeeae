// MT_Wizard3_ListCAL: the contra lists allowed on a voucher of one document kind, for the
// check wizards' create windows and the disbursement and check line form. With `wizard` 0 the
// kind and entity are the voucher's (CAT4:DocType, CAT4:EntityID) and wizard and other lists
// are offered alike; with 1 they are the wizard type's (CAT:DocType, the entity of its cash
// account in GLC7) and only wizard lists are offered; any other flag offers nothing. Called
// with GlobalRequest 4; completed leaves the chosen list in CAC5 and its account in GLC7.
#pragma once

#include <cstdint>

void MT_Wizard3_ListCAL(std::int32_t wizard);
// With `wizard` 1, the wizard type's context where wizard lists are required only when
// `wizard_lists_only`: the cancel-received wizard asks for one only when received checks are
// booked on the customer's receivable, and its pick list offers what its typed test accepts.
void MT_Wizard3_ListCAL(std::int32_t wizard, bool wizard_lists_only);
