// The database routines of the module's transaction types.
//
//   CACopyCATrTypeUsers(source type, target type): every login allowed to use the source type
//   may use the target type too; logins the target already has are kept as they are.
#pragma once

namespace cb::db {

// Registers the routines (once; later calls do nothing). Safe from any thread.
void RegisterTypeRoutines();

}  // namespace cb::db
