#include "PageNumbers.h"

#include <algorithm>

namespace pgmt {
namespace {

// The digits of one form: letters A..J with J for zero, or the characters 0..9.
struct DigitForm {
    char16_t one, nine, zero;

    static bool Letter(char16_t c) { return c >= u'A' && c <= u'J'; }
    static bool Character(char16_t c) { return c >= u'0' && c <= u'9'; }
    bool Holds(char16_t c) const { return zero == u'J' ? Letter(c) : Character(c); }
    char16_t Next(char16_t c) const { return c == zero ? one : static_cast<char16_t>(c + 1); }
};

constexpr DigitForm kLetters { u'A', u'I', u'J' };
constexpr DigitForm kCharacters { u'1', u'9', u'0' };

// Adds one to the number that ends at 'last'; a carry past its first digit inserts a new
// first digit.
void Increment(std::u16string& text, int last, int numberColumn, const DigitForm& form)
{
    int i = last;
    while (i >= numberColumn && form.Holds(text[i])) {
        if (text[i] != form.nine) {
            text[i] = form.Next(text[i]);
            return;
        }
        text[i--] = form.zero;
    }
    text.insert(text.begin() + (i + 1), form.one);
}

} // namespace

void WriteFirstPageNumber(BrailleLine& line0, int numberColumn)
{
    line0.SetCell(numberColumn, u'#');
    line0.SetCell(numberColumn + 1, u'A');
}

void NumberFromPrevious(const BrailleLine& previous, BrailleLine& line0, int numberColumn)
{
    numberColumn = std::max(numberColumn, 0);
    int last = previous.LastNonSpace(numberColumn, previous.Width());
    if (last < 0) return;
    char16_t digit = previous.GetCell(last);
    if (!DigitForm::Letter(digit) && !DigitForm::Character(digit)) return;
    std::u16string text = line0.Cells();
    text.resize(std::max<std::size_t>(text.size(), last + 1), u' ');
    std::copy_n(previous.Cells().begin(), last + 1, text.begin());
    Increment(text, last, numberColumn, DigitForm::Letter(digit) ? kLetters : kCharacters);
    line0.SetText(text);
}

} // namespace pgmt
