// Links and forms of the page screen: following a link, sending a form, and the actions of
// its file fields and select lists.
#include "MainFrame.h"

#include "PageForm.h"
#include "PagewalkKeys.h"
#include "UrlHandOff.h"
#include "codepage.h"

namespace {

using namespace pagewalk_keys;

// ActivateLink tests for this only at the start of the href and then cuts off its seven
// characters, so the prefix and the number passed to Mid change together.
constexpr const char16_t* kMailScheme = u"mailto:";

// The condition for where a jump to an anchor may land. The type carries flags, so the hidden bit
// is tested by itself.
bool IsShownInForm(const PageElement& e)
{
    return !(e.type & PE_HIDDEN);
}

} // namespace

int CMainFrame::ActivateLink(const PageElement& element)
{
    // Text without a link target gets here too, since OnElementKey sends Enter on a text element
    // to this method.
    if (!element.href) {
        Beep();
        return 1;
    }
    const CString href = pagewalk::ElementText(element.href);
    if (href.Find(kMailScheme) == 0) {
        OpenMailTo(m_hShellWnd, m_hWnd, href.Mid(7));
        return 1;
    }
    // A target in this page is looked up among the elements and nothing is fetched. For "#top" the
    // name searched for is "top", in an anchor's name or its value.
    if (href.Find(u'#') == 0) {
        Fragment = href.Mid(1);
        int anchor = -1;
        for (int i = 0, count = HtmlGetElementCount(); i < count && anchor < 0; ++i) {
            const PageElement* e = HtmlGetElement(i);
            if (e->type == PE_ANCHOR
                && (pagewalk::ElementText(e->name) == Fragment
                    || pagewalk::ElementText(e->value) == Fragment))
                anchor = i;
        }
        Fragment.Empty();
        // The search starts just past the anchor and stops at the first shown element: with the
        // anchor at 12 and 13 hidden, 14 becomes current. With no anchor found, -1 makes
        // GoToElement beep and show the current element again.
        GoToElement(anchor < 0 ? -1 : SearchElements(anchor, +1, IsShownInForm));
        return 1;
    }
    CString url;
    if (!ResolvePageUrl(href, url)) {
        Beep();
        return 1;
    }
    // Cleared before the fetch, as the home, reload and history commands do too.
    SchemeAdded = 0;
    Fetch(url, nullptr, FetchNewPage);
    return 1;
}

int CMainFrame::SubmitForm(const PageElement& element)
{
    // What was typed must be stored in its element first, because BuildFormData reads the form
    // from the elements and not from the edit.
    SaveFocusedValue();
    // A field's ref is the index of the element that starts its form; a field outside a form ends
    // at the check below with nothing sent.
    const int form = element.ref;
    const PageElement* start = HtmlGetElement(form);
    if (form < 0 || !pagewalk::IsFormStart(start)) return 1;
    const std::int32_t type = pagewalk::MaskedType(element);
    // The button's index is passed on only when the form is sent from a button. Enter in a text or
    // password field gives -1, so no button counts as clicked.
    const int clicked = type == PE_INPUT_SUBMIT || type == PE_INPUT_IMAGE ? CurrentElement : -1;
    bool sentPassword = false;
    const CString body = pagewalk::BuildFormData(form, clicked, PageCharset, &sentPassword);
    CString url;
    if (!ResolvePageUrl(pagewalk::ElementText(start->value), url)) {
        Beep();
        return 1;
    }
    SchemeAdded = 0;
    // For a GET form the data goes after the "?" and the body is null; otherwise the same data is
    // passed as the body.
    if (start->type == PE_FORM_GET) {
        // A password in the URL is fetched, but the page stays out of the settings file.
        NextFetchCarriesSecret = sentPassword;
        Fetch(url + u"?" + body, nullptr, FetchNewPage);
    } else {
        Fetch(url, body.GetString(), FetchNewPage);
    }
    return 1;
}

int CMainFrame::ChooseFormFile(PageElement& element)
{
    SaveFocusedValue();
    const CString path = SelectFormFile(pagewalk::ElementText(element.value));
    // No path chosen: the element keeps the value it had and the screen is drawn again.
    if (path.IsEmpty()) {
        ShowScreen();
        return 0;
    }
    pagewalk::SetElementValue(element, CStringToMb(path, CP_ACP));
    return 1;
}

// The previous or next option of the select list shown, which fills ListBox.
int CMainFrame::MoveInSelect(UINT key)
{
    // Rows count from 0 and the options follow the select element directly, so row n is element
    // CurrentElement + 1 + n. With the select at 20 and row 2 chosen, the option is 23; the
    // previous one is 20 + 2 = 22 and the next one 20 + 2 + 2 = 24. At either end the key beeps
    // and the choice stays.
    const int selection = ListBox->GetCurSel();
    if (key == Backspace || key == PrevOptionKey) {
        if (selection - 1 < 0)
            Beep();
        else
            pagewalk::SelectOption(CurrentElement, CurrentElement + selection);
    } else if (key == Space || key == NextOptionKey) {
        if (selection + 1 >= ListBox->GetCount())
            Beep();
        else
            pagewalk::SelectOption(CurrentElement, CurrentElement + selection + 2);
    } else {
        // 0 tells the caller that the key was not used; the screen is not redrawn then.
        return 0;
    }
    ShowScreen();
    return 1;
}

// Takes the charset from the page on show. A clickedIndex of -1 means that no button was clicked,
// as in SubmitForm.
CString CMainFrame::BuildFormData(int formIndex, int clickedIndex)
{
    return pagewalk::BuildFormData(formIndex, clickedIndex, PageCharset);
}

CString CMainFrame::UrlEncodeForPage(const CString& text)
{
    return pagewalk::UrlEncodeForPage(text, PageCharset);
}
