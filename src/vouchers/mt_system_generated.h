// MT_SystemGenerated: the list of the system-generated vouchers of the current period (their
// type carries System_ 1), of every document kind: the vouchers other parts of the suite
// write through the database. A reduced member of the voucher list template: one tab, no
// approve, post, void, remark or number buttons, Insert and Delete disabled. Its voucher form
// is MT_SystemGeneratedForm, found through the header-form registry.
#pragma once

void MT_SystemGenerated();
