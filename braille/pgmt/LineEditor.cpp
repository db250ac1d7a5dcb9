/*
 * Edits the book's work page at its cursor, keeping words whole where the margins allow. Type lets
 * WrapOut cut off the word that no longer fits, and Carry inserts it in the following line, whose
 * own overflow goes on to the next until nothing is pushed off. Backspace reuses this path by
 * typing a line's text again in front of the next one. Left is the first text column and right the
 * column after the last. The methods move the book's cursor as they work, so positions needed
 * afterwards are saved first.
 */
#include "LineEditor.h"

#include "HangingIndent.h"

#include <algorithm>

namespace {

// A carried word is set off from the text after it by one space, by two after a full stop.
std::u16string Separated(const std::u16string& word)
{
    // The word must not be empty, because back() reads its last cell.
    return word + (word.back() == u'4' ? u"  " : u" ");
}

} // namespace

std::u16string LineEditor::WrapOut(BrailleLine& line, std::u16string text) const
{
    int left = m_book.Work().Left();
    int right = m_book.Work().Right();
    if (static_cast<int>(text.size()) != line.Width() + 1) return {};
    char16_t pushed = text[right];
    // Erasing at the right margin, not at the end, returns the cells beyond it to their own
    // columns.
    text.erase(right, 1);
    std::u16string word;
    if (pushed != u' ') {
        word.assign(1, pushed);
        // The first six cells always stay, so a word too long for the line is split. With left 0
        // and right 10, "ABC DEFGHIJ" leaves "ABC DE" and returns "FGHIJ".
        for (int i = right - 1; i > left + 5 && text[i] != u' '; --i) {
            word.insert(word.begin(), text[i]);
            text[i] = u' ';
        }
    }
    line.SetText(text);
    return word;
}

std::u16string LineEditor::InsertAtStart(BrailleLine& line, std::u16string_view text) const
{
    if (text.empty()) return {};
    std::u16string inserted(text);
    if (inserted.back() == u'4') inserted += u' ';
    int left = m_book.Work().Left();
    // The space separating the new text from the old goes in first, because everything after it is
    // inserted at the same column.
    std::u16string pushed = WrapOut(line, WithInserted(line.Cells(), left, u' '));
    // Inserting from last to first at a fixed column leaves the text in reading order. A word
    // pushed off later stood earlier in the line, so it goes in front of those already collected.
    for (auto c = inserted.rbegin(); c != inserted.rend(); ++c) {
        std::u16string word = WrapOut(line, WithInserted(line.Cells(), left, *c));
        if (!word.empty()) pushed = Separated(word) + pushed;
    }
    return TrimmedRight(pushed);
}

int LineEditor::UsableIndent(int indent) const
{
    const WorkPage& work = m_book.Work();
    // With left 0 and right 32, an indent of 24 is kept and 25 becomes 0.
    return indent >= 0 && work.Left() + indent <= work.Right() - 8 ? indent : 0;
}

void LineEditor::Carry(std::u16string text, int indent)
{
    WorkPage& work = m_book.Work();
    int left = work.Left();
    int right = work.Right();
    while (!text.empty()) {
        BrailleLine* line = m_book.CurrentLine();
        if (!line) return;
        int leading = line->LeadingSpaces(left);
        // Once a line starts further left than the indent, the rest of the text is carried without
        // one.
        if (leading < indent) indent = 0;
        // Text indented deeper than the carried text is not merged with it but pushed down by a
        // new line.
        if (leading > indent && !line->IsBlank(left, right)) m_book.OpenLine(m_book.Line());
        // The left margin is moved only for the insertion, so that WrapOut measures from the
        // indent; it must be restored before the cursor moves on.
        work.SetLeft(left + indent);
        text = InsertAtStart(*m_book.CurrentLine(), text);
        work.SetLeft(left);
        if (!text.empty()) m_book.NextTextLine();
    }
}

void LineEditor::MoveToNextLine()
{
    BrailleLine* leaving = m_book.CurrentLine();
    bool paragraphEnd = leaving && leaving->Mark();
    // Opening a new line for the mark keeps the overflow of a paragraph's last line out of the
    // next paragraph.
    if (paragraphEnd) leaving->SetMark(0);
    m_book.NextTextLine();
    if (!paragraphEnd) return;
    m_book.OpenLine(m_book.Line());
    m_book.CurrentLine()->SetMark(1);
}

bool LineEditor::TypeOnNumberLine(std::u16string text, int column)
{
    // There is no wrapping here: the cell pushed past the right margin is dropped.
    text.erase(m_book.Work().Right(), 1);
    m_book.CurrentLine()->SetText(text);
    if (column < m_book.Work().Right() - 1) m_book.SetColumn(column + 1);
    return true;
}

bool LineEditor::Type(std::u16string_view typed, int column)
{
    BrailleLine* line = m_book.CurrentLine();
    if (!line || static_cast<int>(typed.size()) != line->Width() + 1) return false;
    if (column < 0 || column > line->Width()) return false;
    m_book.SetColumn(column);
    if (m_book.Line() < m_book.FirstTextLine()) return TypeOnNumberLine(std::u16string(typed), column);
    const WorkPage& work = m_book.Work();
    int left = work.Left();
    int right = work.Right();
    std::u16string word = WrapOut(*line, std::u16string(typed));
    // The indent is taken from the line being left, so it has to be read before the cursor moves.
    int indent
        = m_book.AutoIndent() ? pgmt::HangingIndentOf(*line, left, right, m_book.IndentThreshold()) : 0;
    if (!word.empty()) {
        CarryTypedWord(word, column, indent);
    } else if (column < right - 1) {
        m_book.SetColumn(column + 1);
    } else if (typed[column] != u' ') {
        // The cursor waits past the last cell; a character typed there is the one WrapOut pushes
        // off, while a space moves to the next line.
        m_book.SetColumn(right);
    } else {
        MoveToNextLine();
        m_book.SetColumn(m_book.LeftMargin() + indent);
        const BrailleLine* reached = m_book.CurrentLine();
        if (reached->LeadingSpaces(left) > indent && !reached->IsBlank(left, right))
            m_book.OpenLine(m_book.Line());
    }
    return true;
}

// The word goes to the start of the next text line. The cursor stays after the typed
// character: on this line, or on the new one when the character went with the word.
void LineEditor::CarryTypedWord(const std::u16string& word, int column, int indent)
{
    int page = m_book.PageNumber();
    int line = m_book.Line();
    int right = m_book.Work().Right();
    MoveToNextLine();
    int hanging = m_book.CurrentLine()->LeadingSpaces(m_book.Work().Left()) >= indent ? indent : 0;
    m_book.SetHangingIndent(hanging);
    int length = static_cast<int>(word.size());
    // The word filled columns right - length + 1 to right of the typed text. With left 0, right
    // 32, no indent, column 30 and length 5 it began at 28, so the typed character lands in column
    // 2 and the cursor in 3.
    bool follow = column + length > right;
    if (follow) {
        page = m_book.PageNumber();
        line = m_book.Line();
        column = m_book.Work().Left() + UsableIndent(hanging) + column - right + length - 1;
    }
    Carry(word, hanging);
    m_book.MoveTo(page, line, std::min(column + 1, m_book.Width()));
}

bool LineEditor::Overwrite(std::u16string_view typed, int column)
{
    BrailleLine* line = m_book.CurrentLine();
    if (!line || static_cast<int>(typed.size()) != line->Width() + 1) return false;
    if (column < 0 || column > line->Width()) return false;
    std::u16string text(typed);
    // The old cell now stands just after the typed one: X over the A of "AB" arrives as "XAB" and
    // becomes "XB".
    if (column + 1 < static_cast<int>(text.size())) text.erase(column + 1, 1);
    line->SetText(text);
    m_book.SetColumn(column < m_book.Work().Right() - 1 ? column + 1 : column);
    return true;
}

bool LineEditor::Backspace(int column)
{
    BrailleLine* line = m_book.CurrentLine();
    if (!line) return false;
    int left = m_book.Work().Left();
    int right = m_book.Work().Right();
    m_book.SetColumn(column);
    if (column == left) return BackspaceAtMargin();
    if (column < left || column > right) return false;
    m_book.SetColumn(--column);
    line->DeleteCell(column, right);
    if (m_book.Line() < m_book.FirstTextLine() || line->Mark()) return true;
    // Text is pulled up only within a paragraph; a marked line or an indented next line stops it.
    if (!NextLineIndented()) PullUp();
    return true;
}

// To the end of the previous text line, deleting it when it is blank.
bool LineEditor::BackspaceAtMargin()
{
    int left = m_book.Work().Left();
    int right = m_book.Work().Right();
    int page = m_book.PageNumber();
    int line = m_book.Line();
    m_book.PrevTextLine();
    bool moved = page != m_book.PageNumber() || line != m_book.Line();
    BrailleLine* reached = m_book.CurrentLine();
    if (!reached) return true;
    if (reached->IsBlank(left, right)) {
        m_book.DeleteLine(m_book.Line());
        m_book.SetColumn(left);
        return true;
    }
    if (moved && m_book.Column() >= left && m_book.Column() < right) m_book.SetColumn(m_book.Column() + 1);
    // Clearing the mark joins the paragraph to the text after it.
    reached->SetMark(0);
    return true;
}

// The line that follows in the text begins with a space (or there is none).
bool LineEditor::NextLineIndented() const
{
    int left = m_book.Work().Left();
    int line = m_book.Line();
    if (line < m_book.LastTextLine(line)) return m_book.Work().Line(line + 1)->GetCell(left) == u' ';
    if (m_book.PageNumber() == m_book.PageCount()) return true;
    return m_book.Page(m_book.PageNumber() + 1)->Line(m_book.FirstTextLine())->GetCell(left) == u' ';
}

// The line's text goes in front of the next line's text, which then wraps on as typed.
void LineEditor::PullUp()
{
    int left = m_book.Work().Left();
    int right = m_book.Work().Right();
    int page = m_book.PageNumber();
    int line = m_book.Line();
    int column = m_book.Column();
    std::u16string text = TrimmedRight(m_book.CurrentLine()->Slice(left, right));
    // The next line's text moves into this place, so the saved text can be typed in front of it.
    m_book.DeleteLine(line);
    if (!text.empty()) {
        m_book.SetHangingIndent(0);
        text += u' ';
        // Typed last to first at the left margin. A word wrapped off here never includes the typed
        // cell, so Type returns the cursor to this line each time.
        for (auto c = text.rbegin(); c != text.rend(); ++c) {
            m_book.SetColumn(left);
            Type(WithInserted(m_book.CurrentLine()->Cells(), left, *c), left);
        }
        m_book.MoveTo(page, line, column);
        return;
    }
    // Spaces keep the pulled-up text two cells after the cursor.
    for (int n = 0; n < right - left; ++n) {
        const BrailleLine* current = m_book.CurrentLine();
        if (current->IsBlank(left, right) || left + current->LeadingSpaces(left) >= column + 2) break;
        m_book.SetColumn(left);
        Type(WithInserted(current->Cells(), left, u' '), left);
    }
    m_book.SetColumn(column);
}

bool LineEditor::Break(int column, int mark)
{
    BrailleLine* line = m_book.CurrentLine();
    if (!line) return false;
    int left = m_book.Work().Left();
    int right = m_book.Work().Right();
    m_book.SetColumn(column);
    if (column <= left) {
        m_book.OpenLine(m_book.Line());
        m_book.CurrentLine()->SetMark(mark);
        m_book.NextTextLine();
        return true;
    }
    if (column >= right) {
        line->SetMark(mark);
        m_book.NextTextLine();
        return true;
    }
    std::u16string tail = TrimmedRight(line->Slice(column, right));
    line->Blank(column, right);
    // The old mark is read before the new one replaces it, as it decides whether the tail needs a
    // line of its own.
    bool paragraphEnd = line->Mark() != 0;
    line->SetMark(mark);
    m_book.NextTextLine();
    if (paragraphEnd || m_book.CurrentLine()->GetCell(left) == u' ') {
        m_book.OpenLine(m_book.Line());
        // The end of the paragraph moves down with its last words.
        if (paragraphEnd) m_book.CurrentLine()->SetMark(1);
    }
    if (tail.empty()) return true;
    // Carry may run on over several lines or pages, so the start of the tail is saved for the
    // cursor.
    int page = m_book.PageNumber();
    int start = m_book.Line();
    m_book.SetHangingIndent(0);
    Carry(tail, 0);
    m_book.MoveTo(page, start, m_book.LeftMargin());
    return true;
}
