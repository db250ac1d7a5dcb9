// The URL entry, favorites, feed list, history and find screens, the two searches, and the
// page text.
#include "MainFrame.h"

#include <array>
#include <string>

#include "HtmlEntities.h"
#include "PageForm.h"
#include "PagewalkKeys.h"
#include "codepage.h"
#include "winfile.h"

namespace {

using namespace pagewalk_keys;

// The items a screen's focus moves through, forward with key 112 and back with key 28.
struct ItemCycle {
    int screen;
    int ScreenFocus::*focus;
    std::array<int, 5> items;
    int count;
};

const ItemCycle kCycles[] = {
    { ScreenUrl, &ScreenFocus::Url, { ItemUrlEdit, ItemOk, ItemCancel }, 3 },
    { ScreenFavorites, &ScreenFocus::Favorites, { ItemFavoritesList, ItemOk, ItemDelete, ItemCancel }, 4 },
    { ScreenFeeds, &ScreenFocus::Feeds, { ItemFeedList, ItemOk, ItemCancel }, 3 },
    { ScreenHistory, &ScreenFocus::History, { ItemHistoryList, ItemOk, ItemCancel }, 3 },
    { ScreenFindPage, &ScreenFocus::Find,
        { ItemFindEdit, ItemFindOption1, ItemFindOption2, ItemSearch, ItemCancel }, 5 },
    { ScreenFindText, &ScreenFocus::Find,
        { ItemFindEdit, ItemFindOption1, ItemFindOption2, ItemSearch, ItemCancel }, 5 },
};

// The item after (step +1) or before (-1) the given one; an item outside the cycle goes to
// its first.
int NextInCycle(const ItemCycle& cycle, int item, int step)
{
    for (int i = 0; i < cycle.count; ++i)
        if (cycle.items[i] == item) return cycle.items[(i + step + cycle.count) % cycle.count];
    return cycle.items[0];
}

// Keys 112 and 28 on any of these screens: the focus to the next or previous item.
bool MoveFocus(CMainFrame& f, UINT key)
{
    if (key != NextLinkOrField && key != PrevLinkOrField) return false;
    for (const ItemCycle& cycle : kCycles) {
        if (cycle.screen != f.ScreenId) continue;
        f.SaveFocusedValue();
        f.Focus.*cycle.focus = NextInCycle(cycle, f.FocusItem(), key == NextLinkOrField ? +1 : -1);
        f.ShowScreen();
        return true;
    }
    return false;
}

void ToPageScreen(CMainFrame& f)
{
    f.ScreenId = ScreenPage;
    f.ShowScreen();
}

void ToTextScreen(CMainFrame& f)
{
    f.ScreenId = ScreenText;
    f.ShowScreen();
}

void NotFound(CMainFrame& f)
{
    f.Beep();
    f.Announce(f.LoadMsgText(MsgNotFound), TRUE);
}

// The favorites entry chosen on the list, its selection saved first; null, with the screen
// shown again, when nothing is chosen.
const ListItem* ChosenFavorite(CMainFrame& f)
{
    f.SaveFocusedValue();
    const int s = f.Favorites.Sel[f.Favorites.Depth];
    if (s >= 0 && s < f.Favorites.Entries.GetSize()) return &f.Favorites.Entries[s];
    f.ShowScreen();
    return nullptr;
}

// The keys of the feed list and history screens: OK and the list open the chosen entry,
// cancel, 218 and 88 go back to the page, enter on any other item beeps.
int OnListScreenKey(CMainFrame& f, UINT key, int listItem, void (*open)(CMainFrame& f))
{
    if (MoveFocus(f, key)) return 1;
    if (key == Exit || key == Back || (key == Enter && f.FocusItem() == ItemCancel)) {
        ToPageScreen(f);
        return 1;
    }
    if (key != Enter) return 0;
    if (f.FocusItem() == ItemOk || f.FocusItem() == listItem) {
        f.SaveFocusedValue();
        open(f);
    } else {
        f.Beep();
    }
    return 1;
}

// The keys of the two find screens: enter on the word, an option or the search button
// searches and goes back, as cancel, 218 and 88 do.
int OnFindScreenKey(CMainFrame& f, UINT key, void (*back)(CMainFrame& f), void (*search)(CMainFrame& f))
{
    if (MoveFocus(f, key)) return 1;
    if (key == Exit || key == Back || (key == Enter && f.FocusItem() == ItemCancel)) {
        back(f);
        return 1;
    }
    if (key != Enter) return 0;
    if (f.FocusItem() < ItemFindEdit || f.FocusItem() > ItemSearch) {
        f.Beep();
        return 1;
    }
    f.SaveFocusedValue();
    search(f);
    back(f);
    return 1;
}

// What an element reads as in a search or in the page text; false when it gives no text
// (and, in the page text, no line). A password field stands as its label, so what was typed
// there is never searched, shown or saved.
bool ElementTextOf(CMainFrame& f, const PageElement& e, bool forPageText, CString& text)
{
    using pagewalk::ElementText;
    const std::int32_t type = pagewalk::MaskedType(e);
    UINT emptyDefault = 0;
    switch (type) {
    case PE_TEXT:
    case PE_OPTION:
        text = ElementText(e.text);
        break;
    case PE_INPUT_PASSWORD:
        text = f.LoadMsgText(MsgPassword);
        return true;
    case PE_INPUT_TEXT:
    case PE_INPUT_FILE:
    case PE_TEXTAREA:
        text = ElementText(e.value);
        break;
    case PE_INPUT_SUBMIT:
    case PE_INPUT_IMAGE:
        text = ElementText(e.value);
        emptyDefault = MsgSubmit;
        break;
    case PE_INPUT_RESET:
        text = ElementText(e.value);
        emptyDefault = MsgReset;
        break;
    case PE_INPUT_RADIO:
    case PE_INPUT_CHECKBOX:
        text = ElementText(e.text && *e.text ? e.text : e.value);
        break;
    default:
        return false;
    }
    text = DecodeHtmlEntities(text);
    text.Trim(u"\r\n");
    if (forPageText && emptyDefault && text.IsEmpty()) text = f.LoadMsgText(emptyDefault);
    return true;
}

// Every line of the page text, with the index of the element that gives it.
template <typename Visit> void ForEachPageLine(CMainFrame& f, Visit visit)
{
    const int count = HtmlGetElementCount();
    for (int i = 0; i < count; ++i) {
        const PageElement* e = HtmlGetElement(i);
        CString text;
        if (e && ElementTextOf(f, *e, true, text)) visit(i, text);
    }
}

} // namespace

// ---- the screens ----

int CMainFrame::OnUrlScreenKey(UINT key, LPARAM)
{
    if (MoveFocus(*this, key)) return 1;
    if (key == Exit) {
        ToPageScreen(*this);
        return 1;
    }
    if (key != Enter) return 0;
    if (FocusItem() == ItemUrlEdit || FocusItem() == ItemOk) {
        SaveFocusedValue();
        CString url;
        if (UrlText.Find(u"//") == 0) {
            SchemeAdded = 1;
            url = u"http:" + UrlText;
        } else if (UrlText.Find(u"://", 1) >= 1) {
            SchemeAdded = 0;
            url = UrlText;
        } else {
            SchemeAdded = 1;
            url = u"http://" + UrlText;
        }
        Fetch(url, nullptr, FetchNewPage);
    } else if (FocusItem() == ItemCancel) {
        ToPageScreen(*this);
    } else {
        Beep();
    }
    return 1;
}

int CMainFrame::OnFavoritesScreenKey(UINT key, LPARAM)
{
    if (MoveFocus(*this, key)) return 1;
    if (key == Exit || key == Back) {
        ToPageScreen(*this);
        return 1;
    }
    if (key == Backspace) {
        if (FocusItem() != ItemFavoritesList) return 0;
        SaveFocusedValue();
        if (Favorites.Depth > 0) {
            --Favorites.Depth;
        } else {
            Announce(LoadMsgText(MsgFavoritesTop), TRUE);
            Favorites.Depth = 0;
            Favorites.Sel[0] = 0;
        }
        ShowScreen();
        return 1;
    }
    if (key == DeleteFavoriteKey) {
        AskToDeleteFavorite();
        return 1;
    }
    if (key != Enter) return 0;
    switch (FocusItem()) {
    case ItemOk:
    case ItemFavoritesList:
        OpenChosenFavorite();
        break;
    case ItemCancel:
        ToPageScreen(*this);
        break;
    case ItemDelete:
        AskToDeleteFavorite();
        break;
    default:
        Beep();
        break;
    }
    return 1;
}

void CMainFrame::OpenChosenFavorite()
{
    const ListItem* chosen = ChosenFavorite(*this);
    if (!chosen) return;
    const ListItem entry = *chosen;
    if (entry.isFolder) {
        // The deepest level has no room for another: that folder is not entered.
        if (Favorites.Depth + 1 >= kFavoritesLevels) {
            Beep();
            ShowScreen();
            return;
        }
        ++Favorites.Depth;
        Favorites.Sel[Favorites.Depth] = 0;
        Favorites.Path[Favorites.Depth] = entry.url;
        ShowScreen();
    } else if (!entry.url.IsEmpty()) {
        SchemeAdded = 0;
        Fetch(entry.url, nullptr, FetchNewPage);
    } else {
        Announce(LoadMsgText(MsgNoUrl), TRUE);
        ShowScreen();
    }
}

void CMainFrame::AskToDeleteFavorite()
{
    const ListItem* chosen = ChosenFavorite(*this);
    if (!chosen) return;
    if (chosen->isFolder) {
        Beep();
        ShowScreen();
        return;
    }
    CString question;
    question.Format(LoadMsgText(MsgAskDelete).GetString(), chosen->title.GetString());
    OpenPrompt(PromptDeleteFavorite, question);
}

int CMainFrame::OnFeedsScreenKey(UINT key, LPARAM)
{
    return OnListScreenKey(*this, key, ItemFeedList, [](CMainFrame& f) {
        const int s = f.FeedSel;
        if (s < 0 || s >= f.FeedLinks.GetSize()) {
            f.ShowScreen();
            return;
        }
        CString url;
        if (f.FeedLinks[s].url.IsEmpty()) {
            f.Announce(f.LoadMsgText(MsgFeedNoUrl), TRUE);
            f.ShowScreen();
        } else if (!f.ResolvePageUrl(f.FeedLinks[s].url, url)) {
            f.Beep();
            f.ShowScreen();
        } else {
            f.SchemeAdded = 0;
            f.Fetch(url, nullptr, FetchNewPage);
        }
    });
}

int CMainFrame::OnHistoryScreenKey(UINT key, LPARAM)
{
    return OnListScreenKey(*this, key, ItemHistoryList, [](CMainFrame& f) {
        const int s = f.HistorySel;
        if (s < 0 || s >= kHistorySize) {
            f.ShowScreen();
        } else if (f.History[s].url.IsEmpty()) {
            f.Announce(f.LoadMsgText(MsgHistoryNoUrl), TRUE);
            f.ShowScreen();
        } else {
            // The stored address is absolute and used as it is.
            f.SchemeAdded = 0;
            f.Fetch(f.History[s].url, nullptr, FetchNewPage);
        }
    });
}

int CMainFrame::OnFindPageScreenKey(UINT key, LPARAM)
{
    return OnFindScreenKey(*this, key, ToPageScreen,
        [](CMainFrame& f) { f.SearchPage(f.Find.Text, f.Find.Option1, f.Find.Option2); });
}

int CMainFrame::OnFindTextScreenKey(UINT key, LPARAM)
{
    return OnFindScreenKey(*this, key, ToTextScreen,
        [](CMainFrame& f) { f.SearchText(f.Find.Text, f.Find.Option1, f.Find.Option2); });
}

// ---- the searches ----

void CMainFrame::SearchPage(const CString& word, int down, int ignoreCase)
{
    const int hit = FindInPage(word, CurrentElement, down, ignoreCase);
    if (hit < 0) {
        NotFound(*this);
        return;
    }
    ElementLine = -1;
    CurrentElement = hit;
}

void CMainFrame::SearchText(const CString& word, int down, int ignoreCase)
{
    const int line = FindInText(word, TextCursor.Y, down, ignoreCase);
    if (line < 0) {
        NotFound(*this);
        return;
    }
    TextCursor.X = 0;
    TextCursor.Y = line;
}

int CMainFrame::FindInPage(CString word, int start, int down, int ignoreCase)
{
    if (word.IsEmpty()) return -1;
    LastFind.Text = word;
    LastFind.Option1 = down;
    LastFind.Option2 = ignoreCase;
    if (ignoreCase) word.MakeLower();
    const int count = HtmlGetElementCount();
    const int step = down ? +1 : -1;
    for (int i = start + step; i >= 0 && i < count; i += step) {
        const PageElement* e = HtmlGetElement(i);
        if (!e || (e->type & PE_HIDDEN)) continue;
        CString text;
        if (!ElementTextOf(*this, *e, false, text) || text.IsEmpty()) continue;
        if (ignoreCase) text.MakeLower();
        if (text.Find(word) >= 0) return i;
    }
    return -1;
}

int CMainFrame::FindInText(CString word, int cursorLine, int down, int ignoreCase)
{
    if (word.IsEmpty()) return -1;
    LastFind.Text = word;
    LastFind.Option1 = down;
    LastFind.Option2 = ignoreCase;
    CString text = PageText;
    if (ignoreCase) {
        word.MakeLower();
        text.MakeLower();
    }
    if (text.IsEmpty()) return -1;
    const std::u16string_view all(text.GetString(), static_cast<std::size_t>(text.GetLength()));
    const std::u16string_view what(word.GetString(), static_cast<std::size_t>(word.GetLength()));
    int line = 0;
    int found = -1;
    std::size_t counted = 0; // line feeds counted before this position
    for (std::size_t at = all.find(what); at != std::u16string_view::npos; at = all.find(what, at + 1)) {
        for (; counted < at; ++counted)
            if (all[counted] == u'\n') ++line;
        if (down && line > cursorLine) return line;
        if (!down) {
            if (line >= cursorLine) break;
            found = line;
        }
    }
    return down ? -1 : found;
}

// ---- the page text ----

int CMainFrame::BuildPageText(int index)
{
    PageText.Empty();
    int line = -1;
    ForEachPageLine(*this, [&](int i, const CString& text) {
        PageText += text + u"\r\n";
        if (i <= index) ++line;
    });
    return line;
}

// Written whole beside the target and renamed over it, so a failed save leaves any earlier
// file as it was.
int CMainFrame::SavePageText(const CString& path)
{
    std::string bytes;
    ForEachPageLine(*this, [&](int, const CString& text) { bytes += CStringToMb(text, CP_ACP) + "\r\n"; });
    return ReplaceDeviceFile(path.str(), bytes) ? 1 : 0;
}
