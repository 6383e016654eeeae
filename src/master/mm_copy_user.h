// MM_CopyUser: gives another transaction type every login allowed to use `source_type`.
#pragma once

#include <string>

void MM_CopyUser(const std::string& source_type);
