// Position of an address typed as one text: the text is matched level by level against
// the stored names, following every name that matches.
#pragma once

#include "ResultCode.h"
#include "geodex2.h"

#include <string_view>

namespace geodex {

Code PosByFullAddr(std::string_view text, GeodexResult* result);

} // namespace geodex
