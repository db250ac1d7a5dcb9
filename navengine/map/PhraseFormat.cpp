/*
 * Fills text templates in one pass from left to right. Both public fillers share Substitute and
 * differ in the placeholder letters they allow; what an argument adds goes straight to the output
 * and is not scanned again. DoublePercent prepares text that will itself become part of a
 * template, and a later fill undoes the doubling.
 */
#include "PhraseFormat.h"

#include <iterator>

namespace navmap {

namespace {

void AppendArg(std::u16string& out, const PhraseArg& arg)
{
    if (const auto* text = std::get_if<std::u16string_view>(&arg)) {
        out += *text;
        return;
    }
    const std::string digits = std::to_string(std::get<int>(arg));
    out.append(digits.begin(), digits.end());
}

// Substitutes "%%" and the placeholders listed in kinds ("s", "sd"), one argument each.
std::u16string Substitute(
    std::u16string_view format, const PhraseArg* args, std::size_t count, std::u16string_view kinds)
{
    std::u16string out;
    out.reserve(format.size() + 32);
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char16_t c = format[i];
        // A "%" at the very end has no letter after it and is copied, which also keeps format[i +
        // 1] in range.
        if (c != u'%' || i + 1 == format.size()) {
            out += c;
            continue;
        }
        const char16_t spec = format[i + 1];
        if (spec == u'%') {
            out += u'%';
            ++i;
        } else if (kinds.find(spec) != std::u16string_view::npos && next < count) {
            // The argument's own type decides its form, not the letter: a number given for "%s"
            // still comes out as digits.
            AppendArg(out, args[next++]);
            ++i;
        } else {
            // Only the "%" is copied; the character after it is handled by the next round.
            out += c;
        }
    }
    return out;
}

} // namespace

std::u16string FormatPhrase(std::u16string_view format, std::initializer_list<PhraseArg> args)
{
    return Substitute(format, std::data(args), args.size(), u"sd");
}

std::u16string FillPhrase(std::u16string_view phrase, std::u16string_view first, std::u16string_view second)
{
    const PhraseArg args[] = { first, second };
    return Substitute(phrase, args, 2, u"s");
}

std::u16string DoublePercent(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        out += c;
        // "5%" becomes "5%%", which FillPhrase turns back into "5%".
        if (c == u'%') out += u'%';
    }
    return out;
}

} // namespace navmap
