// The display commands: paging through the lines of the entry on show, jumping to its marks,
// moving to neighbouring words and switching the view and the English code.
#include "DicIndex.h"
#include "MarkSearch.h"

#include <algorithm>

namespace taclex {
namespace {

struct MarkCommand {
    int command;
    int level;
    bool forward;
};

constexpr MarkCommand kMarkCommands[] = {
    { 25, 1, true },
    { 26, 1, false },
    { 27, 2, true },
    { 28, 2, false },
    { 31, 3, true },
    { 32, 3, false },
    { 29, 4, true },
    { 30, 4, false },
};

constexpr int kSwitchCode = 40;
constexpr int kFirstLine = 13;

// The headings of the English codes (the dot-5 cell is the double quote).
constexpr const char16_t* kUebHeading = u";,,UEB @!3\"\\4";
constexpr const char16_t* kEbaeHeading = u";,,EBAE @!3\"\\4";

} // namespace

const DicIndex::CommandEntry DicIndex::kCommands[] = {
    { 10, &DicIndex::NextLine },
    { 12, &DicIndex::PreviousLine },
    { 13, &DicIndex::FirstLine },
    { 14, &DicIndex::LastLine },
    { 22, &DicIndex::LoadHit },
    { 23, &DicIndex::LoadNextWord },
    { 24, &DicIndex::LoadPreviousWord },
    { 33, &DicIndex::SwitchView },
};

CString DicIndex::DisplayString(int command)
{
    // After the code switch the entry is shown again from its first line.
    if (lastCommand == kSwitchCode && command != kSwitchCode) command = kFirstLine;
    if (command == kSwitchCode) return SwitchCode();
    const auto found = std::find_if(std::begin(kCommands), std::end(kCommands),
        [command](const CommandEntry& e) { return e.command == command; });
    if (found != std::end(kCommands))
        (this->*found->run)();
    else
        JumpToMark(command);
    lastCommand = command;
    return LayoutLine();
}

std::u16string_view DicIndex::Text() const
{
    const std::u16string_view all = text.str();
    return all.substr(0, static_cast<std::size_t>(std::clamp(textLength, 0, static_cast<int>(all.size()))));
}

CString DicIndex::LayoutLine()
{
    m_layout.Use(LayoutFor(dicNo, displayMode), width, m_textVersion);
    BuiltLine built = m_layout.Build(Text(), lineStart);
    line = CString(std::move(built.text));
    linePos = built.end;
    return line;
}

void DicIndex::NextLine()
{
    if (linePos < textLength - 2) lineStart = linePos;
}

void DicIndex::PreviousLine()
{
    if (lineStart == 0) return;
    m_layout.Use(LayoutFor(dicNo, displayMode), width, m_textVersion);
    lineStart = m_layout.PreviousLineStart(Text(), lineStart);
}

void DicIndex::FirstLine()
{
    lineStart = 0;
}

// Pages on until a further page would not move (nor would a line that consumed nothing).
void DicIndex::LastLine()
{
    for (;;) {
        LayoutLine();
        if (linePos >= textLength - 2 || linePos <= lineStart) return;
        lineStart = linePos;
    }
}

void DicIndex::LoadHit()
{
    LoadEntry(22);
}

void DicIndex::LoadNextWord()
{
    LoadEntry(23);
}

void DicIndex::LoadPreviousWord()
{
    LoadEntry(24);
}

void DicIndex::JumpToMark(int command)
{
    const auto found = std::find_if(std::begin(kMarkCommands), std::end(kMarkCommands),
        [command](const MarkCommand& m) { return m.command == command; });
    if (found != std::end(kMarkCommands))
        lineStart = MarkJump(Text(), dicNo, found->level, found->forward, lineStart);
}

void DicIndex::SwitchView()
{
    displayMode = (displayMode + 1) % 2;
    lineStart = 0;
}

CString DicIndex::SwitchCode()
{
    m_shared.ueb = !m_shared.ueb;
    LoadEntry(22);
    lineStart = 0;
    lastCommand = kSwitchCode;
    return m_shared.ueb ? kUebHeading : kEbaeHeading;
}

} // namespace taclex
