// The page screen: reading keys over the page's elements, shortcut keys of the commands, and
// one element shown as the line, link or field it is.
#include "MainFrame.h"

#include "HtmlEntities.h"
#include "PageForm.h"
#include "PagewalkKeys.h"

namespace {

using namespace pagewalk_keys;
using pagewalk::MaskedType;

bool IsShownOnPage(const PageElement& e)
{
    return !(e.type & PE_HIDDEN);
}
bool IsField(const PageElement& e)
{
    return (e.type & 0xF000) != 0;
}
bool IsShownLink(const PageElement& e)
{
    return IsShownOnPage(e) && e.href;
}
bool IsShownLinkOrField(const PageElement& e)
{
    return IsShownOnPage(e) && (e.href || IsField(e));
}
bool IsShownField(const PageElement& e)
{
    return IsShownOnPage(e) && IsField(e);
}
bool IsShownNotField(const PageElement& e)
{
    return IsShownOnPage(e) && !IsField(e);
}
bool IsTextEntry(const PageElement& e)
{
    const std::int32_t type = MaskedType(e);
    return type == PE_INPUT_TEXT || type == PE_INPUT_PASSWORD || type == PE_TEXTAREA;
}

// Where an element search starts: at the current element, or outside either end.
enum class From { Current, BeforeFirst, AfterLast };

// A key that runs a command, or that searches for the next element meeting a condition.
struct PageKey {
    UINT key;
    int command; // 0: a search
    int direction = 0;
    From from = From::Current;
    bool (*match)(const PageElement&) = nullptr;
};

const PageKey kPageKeys[] = {
    { PageTextKey, CmdShowPageText },
    { UrlEntryKey, CmdEnterUrl },
    { ReadToHereKey, CmdReadToHere },
    { ReadFromHereKey, CmdReadFromHere },
    { HomeKey, CmdHomePage },
    { PageBackKey, CmdPageBack },
    { PageForwardKey, CmdPageForward },
    { PrevHeadingShortcut, CmdPrevHeading },
    { NextHeadingShortcut, CmdNextHeading },
    { PrevTextShortcut, CmdPrevText },
    { NextTextShortcut, CmdNextText },
    { ReloadKey, CmdReload },
    { HistoryKey, CmdHistory },
    { FindKey, CmdFind },
    { FindNextKey, CmdFindNext },
    { FeedListKey, CmdFeedList },
    { SetHomeKey, CmdSetHome },
    { AddFavoriteKey, CmdAddFavorite },
    { FavoritesKey, CmdOpenFavorites },
    { First, 0, +1, From::BeforeFirst, IsShownOnPage },
    { Last, 0, -1, From::AfterLast, IsShownOnPage },
    { NextLinkOrField, 0, +1, From::Current, IsShownLinkOrField },
    { PrevLinkOrField, 0, -1, From::Current, IsShownLinkOrField },
    { NextField, 0, +1, From::Current, IsShownField },
    { PrevField, 0, -1, From::Current, IsShownField },
};

// Keys of every element but a text entry, where they are typed instead.
const PageKey kReadingKeys[] = {
    { PrevHeadingDot, CmdPrevHeading },
    { NextHeadingDot, CmdNextHeading },
    { PrevLinkDot, 0, -1, From::Current, IsShownLink },
    { NextLinkDot, 0, +1, From::Current, IsShownLink },
    { PrevTextDot, CmdPrevText },
    { NextTextDot, CmdNextText },
    { PrevTextOrLink, 0, -1, From::Current, IsShownNotField },
    { NextTextOrLink, 0, +1, From::Current, IsShownNotField },
};

template <std::size_t N> const PageKey* KeyRow(const PageKey (&table)[N], UINT key)
{
    for (const PageKey& row : table)
        if (row.key == key) return &row;
    return nullptr;
}

int StartOf(const PageKey& row, int current)
{
    if (row.from == From::BeforeFirst) return -1;
    if (row.from == From::AfterLast) return HtmlGetElementCount();
    return current;
}

} // namespace

int CMainFrame::OnPageScreenKey(UINT key, LPARAM)
{
    if (key == Exit) {
        PostMessage(WM_CLOSE);
        return 1;
    }
    SaveFocusedValue();
    if (key == MainMenuKey) {
        OpenMainMenu();
        return 1;
    }
    if (key == HelpMenuKey) {
        OpenPageHelpMenu();
        return 1;
    }
    if (key == Repeat) {
        ShowScreen();
        return 1;
    }
    auto run = [this](const PageKey& row) {
        if (row.command)
            DoCommand(row.command);
        else
            GoToElement(SearchElements(StartOf(row, CurrentElement), row.direction, row.match));
        return 1;
    };
    if (const PageKey* row = KeyRow(kPageKeys, key)) return run(*row);
    if (key == ScrollUp || key == Previous) return MoveByLine(-1);
    if (key == ScrollDown || key == Next) return MoveByLine(+1);
    PageElement* e = HtmlGetElement(CurrentElement);
    if (CurrentElement < 0 || !e) return 0;
    if (!IsTextEntry(*e)) {
        if (const PageKey* row = KeyRow(kReadingKeys, key)) return run(*row);
    }
    return OnElementKey(*e, key);
}

// The first element after (direction +1) or before (-1) `from` that matches; -1 for none.
int CMainFrame::SearchElements(int from, int direction, bool (*match)(const PageElement&))
{
    const int count = HtmlGetElementCount();
    for (int i = from + direction; i >= 0 && i < count; i += direction)
        if (match(*HtmlGetElement(i))) return i;
    return -1;
}

// Makes an element current and shows it; -1 (nothing found) gives the beep and shows the
// current element again.
void CMainFrame::GoToElement(int index)
{
    if (index < 0) {
        Beep();
    } else {
        ElementLine = -1;
        CurrentElement = index;
    }
    ShowScreen();
}

// The previous or next line: inside a text area first, then the shown element beyond.
int CMainFrame::MoveByLine(int direction)
{
    const PageElement* e = HtmlGetElement(CurrentElement);
    if (CurrentElement >= 0 && e && MaskedType(*e) == PE_TEXTAREA
        && MoveTextAreaCursor(direction < 0 ? ScrollUp : ScrollDown)) {
        OutputEdit->OnBrailleKey(Repeat, 0);
        return 1;
    }
    const int found = SearchElements(CurrentElement, direction, IsShownOnPage);
    if (found < 0) {
        Beep();
        ShowScreen();
        return 1;
    }
    CurrentElement = found;
    // A text area opens at its last line from below, at its first line from above.
    if (direction > 0)
        ElementLine = -1;
    else if (MaskedType(*HtmlGetElement(found)) == PE_TEXTAREA)
        ElementLine = -2;
    ShowScreen();
    return 1;
}

int CMainFrame::OnElementKey(PageElement& e, UINT key)
{
    switch (MaskedType(e)) {
    case PE_TEXT:
        return key == Enter ? ActivateLink(e) : 0;
    case PE_INPUT_TEXT:
    case PE_INPUT_PASSWORD:
    case PE_INPUT_SUBMIT:
    case PE_INPUT_IMAGE:
        return key == Enter ? SubmitForm(e) : 0;
    case PE_INPUT_RESET:
        if (key != Enter) return 0;
        pagewalk::ResetForm(e.ref);
        ShowScreen();
        return 1;
    case PE_INPUT_RADIO:
        if (key != Space) return 0;
        SaveFocusedValue();
        pagewalk::SelectRadio(e.ref, e.name, CurrentElement);
        ShowScreen();
        return 1;
    case PE_INPUT_CHECKBOX:
        if (key != Space) return 0;
        SaveFocusedValue();
        e.on = 1 - e.on;
        ShowScreen();
        return 1;
    case PE_INPUT_FILE:
        return key == Enter ? ChooseFormFile(e) : 0;
    case PE_SELECT:
        return MoveInSelect(key);
    case PE_TEXTAREA:
        return 0;
    default:
        Beep();
        return 0;
    }
}

// ---- one element shown ----

// What an element reads as: its text or value by type, entities decoded and line breaks
// trimmed (a text area as it is), a heading with its level.
CString CMainFrame::ElementDisplayText(const PageElement& e) const
{
    const std::int32_t type = MaskedType(e);
    CString text;
    switch (type) {
    case PE_TEXT:
        text = pagewalk::ElementText(e.text);
        break;
    case PE_INPUT_TEXT:
    case PE_INPUT_PASSWORD:
    case PE_INPUT_FILE:
    case PE_TEXTAREA:
    case PE_INPUT_SUBMIT:
    case PE_INPUT_RESET:
    case PE_INPUT_IMAGE:
        text = pagewalk::ElementText(e.value);
        break;
    case PE_INPUT_RADIO:
    case PE_INPUT_CHECKBOX:
        text = pagewalk::ElementText(e.text && *e.text ? e.text : e.value);
        break;
    default:
        break;
    }
    if (type != PE_TEXTAREA) {
        text = DecodeHtmlEntities(text);
        text.Trim(u"\r\n");
    }
    if (e.type & PE_HEADING) {
        CString level;
        level.Format(LoadMsgText(MsgHeadingLevel).GetString(), static_cast<int>(e.type & 0xF));
        text += level;
    }
    return text;
}

void CMainFrame::ShowElement(int index, BOOL wait)
{
    const PageElement* e = index >= 0 ? HtmlGetElement(index) : nullptr;
    if (!e) return;
    const CString text = ElementDisplayText(*e);
    if (e->href && *e->href) {
        ShowTextLine(text, CString(), wait);
        return;
    }
    auto orDefault = [this](const CString& label, UINT message) {
        return label.IsEmpty() ? LoadMsgText(message) : label;
    };
    switch (MaskedType(*e)) {
    case PE_TEXT:
        Announce(text, wait);
        break;
    case PE_INPUT_TEXT:
        ShowTextField(LoadMsgText(MsgEntryField), text, FALSE, wait);
        break;
    case PE_INPUT_PASSWORD:
        ShowPasswordField(LoadMsgText(MsgPassword), text, wait);
        break;
    case PE_INPUT_SUBMIT:
    case PE_INPUT_IMAGE:
        ShowElementButton(orDefault(text, MsgSubmit), wait);
        break;
    case PE_INPUT_RESET:
        ShowElementButton(orDefault(text, MsgReset), wait);
        break;
    case PE_INPUT_RADIO:
        ShowRadioButton(text.IsEmpty() ? CString(u" ") : text, CString(), e->on, wait);
        break;
    case PE_INPUT_CHECKBOX:
        ShowCheckBox(CString(u" "), text.IsEmpty() ? CString(u" ") : text, e->on, wait);
        break;
    case PE_INPUT_FILE:
        ShowElementButton(LoadMsgText(MsgFileChoice) + text, wait);
        break;
    case PE_SELECT:
        ShowSelectField(index, wait);
        break;
    case PE_TEXTAREA:
        ShowTextAreaElement(text, wait);
        break;
    default:
        break;
    }
}

// A text area from its first or last line (ElementLine -1 or -2), or the line its cursor is
// on when the edit shows it already.
void CMainFrame::ShowTextAreaElement(const CString& text, BOOL wait)
{
    if (ElementLine < 0) {
        ShowTextArea(text, ElementLine, wait);
        ElementLine = OutputEdit->GetCursorLine();
        return;
    }
    if (!wait) {
        OutputEdit->OnBrailleKey(Repeat, 0);
        return;
    }
    const CString line = OutputEdit->GetLine();
    OutputEdit->PlayBrl(0, line, 0);
    OutputEdit->SetSync(1);
    OutputEdit->PlayTts(line);
    OutputEdit->SetSync(0);
}
