// Establishments by exact name.
#pragma once

#include "ResultCode.h"
#include "ResultLists.h"

#include <string_view>

namespace geodex {

// Appends every establishment named name; an unknown name appends nothing and gives 0.
Code EstabByName(std::string_view name, GeodexResult3* list);

} // namespace geodex
