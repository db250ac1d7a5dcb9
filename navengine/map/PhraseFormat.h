// Texts of the route guidance from templates, without a printf-style function: a map name
// put into a template always comes out as itself.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace navmap {

// One argument of a template: a text or a number.
using PhraseArg = std::variant<std::u16string_view, int>;

// A fixed template with typed arguments: "%s" and "%d" take the next argument in its own
// form, "%%" is one per-cent sign; a placeholder without an argument, and any other "%",
// stays as it stands. Arguments are copied as they are, never read as templates.
std::u16string FormatPhrase(std::u16string_view format, std::initializer_list<PhraseArg> args);

// Fills a crossing phrase: "%%" becomes "%", the first two "%s" take the two texts; nothing
// else is a placeholder.
std::u16string FillPhrase(std::u16string_view phrase, std::u16string_view first, std::u16string_view second);

// A map text for a crossing phrase: every "%" doubled.
std::u16string DoublePercent(std::u16string_view text);

} // namespace navmap
