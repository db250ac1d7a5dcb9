/*
 * Edits a text field through braille keys, showing the current line in braille and speaking what
 * changed. The text is one string with the cursor as an offset into it; lines are found by
 * searching for LF each time, so no line table has to be kept in step. Keys arrive in
 * OnBrailleKey, which passes them to the insert, delete and movement methods. Those methods move
 * the cursor, mark it as placed by the user and then refresh the output. A single-line field shows
 * its label before the text, and cursor cells are shifted by that width.
 */
#include <algorithm>
#include <string>

#include "readoption.h"
#include "tivctrl.h"

namespace {

using Text = std::u16string;

// Words for the check-box and radio presentation codes.
struct StateWord {
    int control;
    const char16_t* word;
};
constexpr StateWord kStateWords[] = {
    { 0, u"ボタン" },
    { 1, u"チェックあり" },
    { 2, u"チェックなし" },
    { 15, u"選択" },
    { 16, u"未選択" },
    { 3, u"選択リスト" },
    { 9, u"リンク" },
};

// Lines end at LF; a CR before the LF belongs to the break.
int LineStart(const Text& t, int pos)
{
    while (pos > 0 && t[pos - 1] != u'\n')
        --pos;
    return pos;
}

int LineLength(const Text& t, int start)
{
    std::size_t end = t.find(u'\n', start);
    if (end == Text::npos) return static_cast<int>(t.size()) - start;
    // The CR is left out of the length: in "ab\r\ncd" the LF is at 3, so the line from 0 has
    // length 2. The test against start keeps an empty line from looking at the character before
    // it.
    if (static_cast<int>(end) > start && t[end - 1] == u'\r') --end;
    return static_cast<int>(end) - start;
}

int LineOffset(const Text& t, int line)
{
    int start = 0;
    for (int i = 0; i < line; ++i) {
        std::size_t nl = t.find(u'\n', start);
        // A line number past the end gives the start of the last line.
        if (nl == Text::npos) break;
        start = static_cast<int>(nl) + 1;
    }
    return start;
}

// Keeps a position inside the text and off the middle of a CR LF pair.
int Clamp(const Text& t, int pos)
{
    pos = std::clamp(pos, 0, static_cast<int>(t.size()));
    // In "a\r\nb" position 2 lies between CR and LF and becomes 1, so an insertion or deletion
    // there cannot split the pair.
    if (pos > 0 && pos < static_cast<int>(t.size()) && t[pos - 1] == u'\r' && t[pos] == u'\n') --pos;
    return pos;
}

bool IsBreakAt(const Text& t, int pos)
{
    return pos < static_cast<int>(t.size()) && (t[pos] == u'\r' || t[pos] == u'\n');
}

int BreakWidth(const Text& t, int pos)
{
    if (pos + 1 < static_cast<int>(t.size()) && t[pos] == u'\r' && t[pos + 1] == u'\n') return 2;
    return 1;
}

// The field's text followed by the word of its check-box or radio state, if any.
CString WithState(const CString& text, int control)
{
    for (const StateWord& s : kStateWords) {
        if (s.control != control) continue;
        bool blank = text.IsEmpty() || text[text.GetLength() - 1] == u' ';
        return blank ? text + s.word : text + u' ' + s.word;
    }
    // A code without an entry in the table adds no word.
    return text;
}

} // namespace

void CTivEdit::Empty()
{
    m_body.Empty();
    m_label.Empty();
    m_cursor = 0;
    m_cursorPlaced = false;
    m_cursorAsked = false;
    m_directEntry = false;
}

void CTivEdit::SetText(const CString& text, int show)
{
    m_body = text;
    const Text& t = m_body.str();
    // A row and column asked for through SetCursor are worked out again on the new text, so
    // SetCursor may be called before the text arrives. Without such a request, a cursor already
    // placed keeps its offset as far as the new text allows, and an unplaced one goes to the end.
    if (m_cursorAsked) {
        int start = LineOffset(t, m_cursorRow);
        m_cursor = start + std::clamp(m_cursorColumn, 0, LineLength(t, start));
    } else if (!m_cursorPlaced) {
        m_cursor = static_cast<int>(t.size());
    }
    m_cursor = Clamp(t, m_cursor);
    if (show) {
        ShowLine();
        SpeakField();
    }
}

CString CTivEdit::GetText(int) const
{
    return m_body;
}

void CTivEdit::SetFocus(const CString& label, int speak)
{
    m_label = label;
    CWnd::SetFocus();
    ShowLine();
    if (!speak) return;
    if (m_multiLine)
        Speak(LabelPrefix() + Shown(GetLine()));
    else
        SpeakField();
}

void CTivEdit::SetCursor(int column, int line)
{
    // The row and column are stored as asked, not as limited by the present text, so that a later
    // SetText can still reach them. Moving or editing drops the request.
    m_cursorColumn = std::max(column, 0);
    m_cursorRow = std::max(line, 0);
    m_cursorAsked = true;
    m_cursorPlaced = true;
    const Text& t = m_body.str();
    int start = LineOffset(t, m_cursorRow);
    m_cursor = Clamp(t, start + std::min(m_cursorColumn, LineLength(t, start)));
}

int CTivEdit::GetCursorPos() const
{
    return m_cursor - LineStart(m_body.str(), m_cursor);
}

int CTivEdit::GetCursorLine() const
{
    const Text& t = m_body.str();
    return static_cast<int>(std::count(t.begin(), t.begin() + m_cursor, u'\n'));
}

int CTivEdit::GetLineCount() const
{
    const Text& t = m_body.str();
    // A final LF opens one more, empty line: "a\r\n" counts as 2 and an empty text as 1.
    return static_cast<int>(std::count(t.begin(), t.end(), u'\n')) + 1;
}

CString CTivEdit::GetLine() const
{
    int start = LineStart(m_body.str(), m_cursor);
    return m_body.Mid(start, LineLength(m_body.str(), start));
}

CString CTivEdit::GetLine(int line) const
{
    if (line < 0 || line >= GetLineCount()) return CString();
    int start = LineOffset(m_body.str(), line);
    return m_body.Mid(start, LineLength(m_body.str(), start));
}

void CTivEdit::PlayBrl(int position, const CString& text, int)
{
    if (text.IsEmpty()) return;
    ShowBraille(text, position);
}

void CTivEdit::PlayTts(const CString& text)
{
    Speak(text);
}

CString CTivEdit::Shown(const CString& text) const
{
    // Mask 8 is a password field: only the number of characters shows.
    if (m_mask & 8) return CString(u'*', text.GetLength());
    return text;
}

void CTivEdit::ShowLine() const
{
    CString prefix = m_multiLine ? CString() : LabelPrefix();
    CString line = WithState(prefix + Shown(GetLine()), m_control);
    // The state word follows the text, so only the label shifts the cursor: with the prefix "ab "
    // and cursor column 2, the braille cursor is at 5.
    ShowBraille(line, prefix.GetLength() + GetCursorPos());
}

void CTivEdit::SpeakField() const
{
    Speak(WithState(m_multiLine ? Shown(GetLine()) : LabelPrefix() + Shown(m_body), m_control));
}

bool CTivEdit::Insert(const CString& text)
{
    bool ascii = std::all_of(text.str().begin(), text.str().end(), [](char16_t c) { return c < 0x80; });
    // A refused insertion leaves the text and cursor as they were. One non-ASCII character is
    // enough for an ASCII-only field to refuse the whole string.
    if (m_readOnly || text.IsEmpty() || (m_asciiOnly && !ascii)) {
        Beep();
        return false;
    }
    m_body.Insert(m_cursor, text.GetString());
    m_cursor += text.GetLength();
    m_cursorPlaced = true;
    m_cursorAsked = false;
    ShowLine();
    // A line break is not spoken; the newly shown line is the only response.
    if (text != u"\r\n") Speak(Shown(text));
    return true;
}

int CTivEdit::DeleteBefore()
{
    const Text& t = m_body.str();
    if (m_readOnly || m_cursor == 0) {
        Beep();
        return 1;
    }
    // A CR LF pair goes as one unit, so joining two lines takes one key press and leaves no stray
    // CR.
    int width = (m_cursor >= 2 && t[m_cursor - 1] == u'\n' && t[m_cursor - 2] == u'\r') ? 2 : 1;
    // Copied before the deletion because it is spoken afterwards.
    CString removed = m_body.Mid(m_cursor - width, width);
    m_body.Delete(m_cursor - width, width);
    m_cursor -= width;
    m_cursorPlaced = true;
    m_cursorAsked = false;
    ShowLine();
    if (!IsBreakAt(removed.str(), 0)) Speak(Shown(removed));
    return 1;
}

int CTivEdit::LineStep(int direction)
{
    // With the device's warning messages set to 1 the caller reports: the cursor moves
    // without a word, and an end gives no beep.
    const bool quiet = GetWarningMessage() == 1;
    const Text& t = m_body.str();
    int start = LineStart(t, m_cursor);
    // The column comes from the current line at each step and is not remembered: going from column
    // 4 through a line of 2 characters leaves the cursor at column 2 on the lines after it.
    int column = m_cursor - start;
    int target;
    if (direction < 0) {
        if (start == 0) {
            if (!quiet) Beep();
            return 1;
        }
        // start - 1 is the LF that ends the previous line, so the search back from it stops at
        // that line's start.
        target = LineStart(t, start - 1);
    } else {
        std::size_t nl = t.find(u'\n', m_cursor);
        if (nl == Text::npos) {
            if (!quiet) Beep();
            return 1;
        }
        target = static_cast<int>(nl) + 1;
    }
    m_cursor = target + std::min(column, LineLength(t, target));
    m_cursorPlaced = true;
    m_cursorAsked = false;
    if (quiet) return 1;
    ShowLine();
    Speak(Shown(GetLine()));
    return 1;
}

int CTivEdit::CharStep(int direction)
{
    const Text& t = m_body.str();
    int size = static_cast<int>(t.size());
    if ((direction < 0 && m_cursor == 0) || (direction > 0 && m_cursor >= size)) {
        Beep();
        return 1;
    }
    if (direction > 0)
        m_cursor += IsBreakAt(t, m_cursor) ? BreakWidth(t, m_cursor) : 1;
    else
        m_cursor = Clamp(t, m_cursor - 1);
    m_cursorPlaced = true;
    m_cursorAsked = false;
    ShowLine();
    // The character now under the cursor is spoken; at a break or at the end of the text nothing
    // is said.
    if (m_cursor < size && !IsBreakAt(t, m_cursor)) Speak(Shown(m_body.Mid(m_cursor, 1)));
    return 1;
}

int CTivEdit::MoveTo(int offset)
{
    m_cursor = Clamp(m_body.str(), offset);
    m_cursorPlaced = true;
    m_cursorAsked = false;
    ShowLine();
    Speak(Shown(GetLine()));
    return 1;
}

int CTivEdit::OnBrailleKey(UINT key, LPARAM)
{
    using namespace tiv::brlkey;
    // In direct entry Yes and No only end the mode and are used up. Enter, Back and Exit end it
    // too, but then go on to their normal handling below.
    if (key == DirectEntry) {
        m_directEntry = true;
        return 1;
    }
    if (m_directEntry) {
        if (key == Yes || key == No) {
            m_directEntry = false;
            return 1;
        }
        if (key == Enter || key == Back || key == Exit) m_directEntry = false;
    }
    switch (key) {
    case Backspace:
        return DeleteBefore();
    case Space:
        Insert(u" ");
        // Returns 1 even when Insert refuses: Insert has already beeped, and a 0 would tell the
        // caller the key was not taken.
        return 1;
    case Enter:
        // A single-line field leaves Enter to its caller.
        if (!m_multiLine) return 0;
        Insert(u"\r\n");
        return 1;
    case ScrollUp:
        return LineStep(-1);
    case ScrollDown:
        return LineStep(1);
    case CharLeft:
        return CharStep(-1);
    case CharRight:
        return CharStep(1);
    case First:
        return MoveTo(0);
    case Last:
        return MoveTo(m_body.GetLength());
    case Repeat:
        ShowLine();
        SpeakField();
        return 1;
    default:
        break;
    }
    char16_t ch = tiv::BrailleKeyToAscii(key);
    if (!ch) return 0;
    Insert(CString(ch));
    return 1;
}

int CTivEdit::OnBrailleCursor(WPARAM cell, LPARAM)
{
    const Text& t = m_body.str();
    int prefix = m_multiLine ? 0 : LabelPrefix().GetLength();
    // The cell is capped before the cast so that a huge value cannot turn negative. A cell on the
    // label gives column 0; with a prefix of 3, cell 5 gives column 2.
    int column = std::max(static_cast<int>(std::min<WPARAM>(cell, 0x7FFFFFFF)) - prefix, 0);
    int start = LineStart(t, m_cursor);
    m_cursor = start + std::min(column, LineLength(t, start));
    m_cursorPlaced = true;
    m_cursorAsked = false;
    ShowLine();
    if (m_cursor < static_cast<int>(t.size()) && !IsBreakAt(t, m_cursor))
        Speak(Shown(m_body.Mid(m_cursor, 1)));
    return 1;
}

BOOL CTivEdit::OnReadJPNEditTXT(const JPNDATA* data)
{
    if (!data) return FALSE;
    // The text ends at the stated length, the buffer's size or the first null, whichever comes
    // first, so an overlong dwLength cannot cause a read past szText.
    std::size_t limit = std::min<std::size_t>(data->dwLength, JPNDATA_TEXT_MAX);
    std::size_t n = 0;
    while (n < limit && data->szText[n] != 0)
        ++n;
    if (n == 0) return FALSE;
    return Insert(CString(std::u16string(data->szText, n))) ? TRUE : FALSE;
}

void CTivEdit::OnReadAll()
{
    m_readingAll = true;
    // Reading starts at the beginning of the cursor's line; PositionAtReadStop adds its offset to
    // this start.
    m_readStart = LineStart(m_body.str(), m_cursor);
    Speak(Shown(m_body.Mid(m_readStart)));
}

void CTivEdit::PositionAtReadStop(WPARAM offset, LPARAM)
{
    m_readingAll = false;
    // The offset is capped at the text length before the sum is narrowed to int; Clamp then brings
    // the sum inside the text.
    std::size_t target = m_readStart + std::min<WPARAM>(offset, static_cast<WPARAM>(m_body.GetLength()));
    m_cursor = Clamp(m_body.str(), static_cast<int>(target));
    m_cursorPlaced = true;
    m_cursorAsked = false;
    ShowLine();
}
