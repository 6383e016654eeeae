// MM_TypeUserForm: adds, changes or deletes one login allowed to use the type in the CAT
// buffer. The logins offered are those with access to the entity of the type's cash account.
#pragma once

void MM_TypeUserForm();
