#include "HangingIndent.h"

#include <string_view>

namespace pgmt {
namespace {

// The 46 basic kana in syllabary order (a i u e o, ka ... wa wo n).
constexpr std::u16string_view kKana = u"ABCFI*<%$[:\\?]WORNQTKLMPSUVX&!Z(Y=)/+>EHDGJ'90";

// Reads a label from its first cell after the optional opening parenthesis "7".
class LabelScan {
public:
    LabelScan(const BrailleLine& line, int left, int right)
        : m_line(line)
        , m_left(left)
        , m_right(right)
    {
    }

    int Value()
    {
        int i = m_left;
        while (i < m_right - 7 && At(i) == u' ')
            ++i;
        if (At(i) == u'7') {
            m_parenthesised = true;
            ++i;
        }
        char16_t c = At(i);
        if (c == u'#') return Number(i + 1);
        if (c == u',' || c == u';') return Letters(i + 1);
        if (c != u' ' && kKana.find(c) != std::u16string_view::npos) return Closing(i + 1);
        return 0;
    }

private:
    char16_t At(int i) const { return m_line.GetCell(i); }

    // An optional full stop, the closing parenthesis of a parenthesised label and two spaces.
    int Closing(int i) const
    {
        if (At(i) == u'4') ++i;
        if (m_parenthesised && At(i++) != u'7') return 0;
        return At(i) == u' ' && At(i + 1) == u' ' ? i - m_left : 0;
    }

    int Number(int i) const
    {
        while (i <= m_right - 9 && At(i) >= u'A' && At(i) <= u'J')
            ++i;
        return Closing(i);
    }

    int Letters(int i) const
    {
        for (int k = 0; k < 2 && At(i) == u','; ++k)
            ++i;
        while (i <= m_right - 9 && At(i) >= u'A' && At(i) <= u'Z')
            ++i;
        if (int value = Closing(i)) return value;
        if (m_parenthesised) return 0;
        if (At(i) == u'3' && At(i + 1) == u' ') return i - m_left;
        if (At(i) == u'"' && At(i + 1) == u'1' && At(i + 2) == u' ') return i + 1 - m_left;
        return 0;
    }

    const BrailleLine& m_line;
    int m_left;
    int m_right;
    bool m_parenthesised = false;
};

} // namespace

int ListItemIndent(const BrailleLine& line, int left, int right)
{
    return LabelScan(line, left, right).Value();
}

int HangingIndentOf(const BrailleLine& line, int left, int right, int threshold)
{
    if (line.IsBlank(left, right)) return 0;
    int label = ListItemIndent(line, left, right);
    if (label > 0) return label;
    int leading = line.LeadingSpaces(left);
    return leading >= threshold ? leading : 0;
}

} // namespace pgmt
