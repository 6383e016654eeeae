// Reads the framework makes on a table it only knows at run time (the update file, a drop
// list's table): by the primary key, and from the start of a key given by its position.
#pragma once

#include <vector>

#include "platform/bruma/file_manager.h"

namespace cb::bruma::detail {

// The row whose primary key is in the buffer; non-0 when the table has no unique key, the
// row is missing (35) or the read failed.
int ReadByPrimaryKey(FileManager& file);
// Deletes the rows whose primary key equals `values` (in the key's column order).
int RemoveByPrimaryKey(FileManager& file, const std::vector<db::SqlValue>& values);
// Positions before the first row of the table's key number `index` (first 0).
int SetAtStartOfKey(FileManager& file, int index);

}  // namespace cb::bruma::detail
