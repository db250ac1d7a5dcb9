// Typing with word wrap, overwriting, backspace with pulling text up, and breaking lines,
// on the work page of a book at its cursor.
#pragma once

#include "BrailleBook.h"

#include <string>
#include <string_view>

class LineEditor {
public:
    explicit LineEditor(BrailleBook& book)
        : m_book(book)
    {
    }

    // The text is the cursor's line with the typed character inserted at the column (one
    // cell longer than the line); false when it is not.
    bool Type(std::u16string_view text, int column);
    bool Overwrite(std::u16string_view text, int column);
    // Deletes the cell before the column; false when there is none to delete.
    bool Backspace(int column);
    // Breaks the line at the column; the first part takes the paragraph-end mark given.
    bool Break(int column, int mark);

    // The line's text with one extra cell: the cell pushed past the right margin, with the
    // word it ends, is cut off and returned; the line takes the rest.
    std::u16string WrapOut(BrailleLine& line, std::u16string text) const;
    // Puts the text in front of the line's text; returns what is pushed off its end.
    std::u16string InsertAtStart(BrailleLine& line, std::u16string_view text) const;

private:
    // Carries the text into the cursor's line and on through the following lines.
    void Carry(std::u16string text, int indent);
    // To the next text line; a paragraph-end mark on the line left moves down with it.
    void MoveToNextLine();
    bool TypeOnNumberLine(std::u16string text, int column);
    void CarryTypedWord(const std::u16string& word, int column, int indent);
    bool BackspaceAtMargin();
    bool NextLineIndented() const;
    void PullUp();
    // The indent the work page can take: the margins must stay 8 cells apart.
    int UsableIndent(int indent) const;

    BrailleBook& m_book;
};
