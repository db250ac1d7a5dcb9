/*
 * Translates one braille line into the caller's buffer, zeroed first so that a null or overlong
 * line leaves it empty.
 */
#include "BackTranslation.h"

#include <cstring>

namespace daisy {

int BackTranslateLine(const char* braille, char* out, int size, TranslationState& state)
{
    if (!out || size <= 0) return 0;
    std::memset(out, 0, static_cast<std::size_t>(size));
    if (!braille) return 0;
    // Looking one byte past the limit exposes an overlong line.
    const std::size_t length = strnlen(braille, kMaxLineInput + 1);
    if (length > kMaxLineInput || length > static_cast<std::size_t>(size)) return 0;
    TextSink text(out, static_cast<std::size_t>(size) - 1);
    TranslateKanaLine({ braille, length }, text, state);
    return 1;
}

} // namespace daisy
