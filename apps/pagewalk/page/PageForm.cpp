/*
 * Turns a form in the converter's global element list into the text to send, and changes field
 * states in that list. Each form action checks that its index is a form start, then walks forward
 * until the form's end or a null element. BuildFormData reads the on flags and values that
 * ResetForm, SelectRadio, SelectOption and SetElementValue write. Names and values go from
 * Shift-JIS to wide text and then, character by character, to percent-encoded bytes of the page's
 * charset.
 */
#include "PageForm.h"

#include <string>

#include "HtmlString.h"
#include "JapaneseCharsets.h"
#include "codepage.h"

namespace pagewalk {

namespace {

// The bytes of one character (one UTF-16 unit, or a surrogate pair in UTF-8) in the charset.
std::string CharBytes(std::u16string_view ch, const CString& charset)
{
    if (charset == u"utf-8") return WideToMb(ch, CP_UTF8);
    if (charset == u"euc-jp") {
        std::string utf8 = WideToMb(ch, CP_UTF8);
        char out[16];
        int n = Utf8ToEucJp(utf8.data(), static_cast<int>(utf8.size()), out, sizeof out);
        return std::string(out, static_cast<std::size_t>(n));
    }
    std::string bytes = WideToMb(ch, CP_ACP);
    // Single bytes stay as they are; only two-byte characters are mapped. Hiragana "a" is 82 A0 in
    // Shift-JIS and 24 22 in JIS, so it is sent as "%24%22".
    if (charset == u"iso-2022-jp" && bytes.size() == 2) {
        auto lead = static_cast<unsigned char>(bytes[0]), trail = static_cast<unsigned char>(bytes[1]);
        SjisPairToJis(lead, trail);
        bytes = { static_cast<char>(lead), static_cast<char>(trail) };
    }
    return bytes;
}

bool IsKeptAsIs(unsigned char b)
{
    return b == '-' || b == '_' || b == '.' || (b >= '0' && b <= '9') || (b >= 'a' && b <= 'z')
        || (b >= 'A' && b <= 'Z');
}

bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Each pair begins with "&", the first one too; BuildFormData cuts that one off at the end. A
// field without a value still sends "name=".
void AppendPair(CString& out, const PageElement& e, bool image, const CString& charset)
{
    CString name = UrlEncodeForPage(ElementText(e.name), charset);
    if (image) {
        out += u"&" + name + u".x=0&" + name + u".y=0";
        return;
    }
    out += u"&" + name + u"=";
    if (e.value) out += UrlEncodeForPage(ElementText(e.value), charset);
}

} // namespace

CString ElementText(const char* text)
{
    return text ? MbToCString(text, CP_ACP) : CString();
}

CString UrlEncodeForPage(const CString& text, const CString& charset)
{
    static const char16_t* hex = u"0123456789ABCDEF";
    const std::u16string& units = text.str();
    CString out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        std::size_t n = 1;
        // Only UTF-8 takes both halves in one step, since a lone half has no valid encoding there.
        // A half without its partner goes through alone.
        if (charset == u"utf-8" && IsHighSurrogate(units[i]) && i + 1 < units.size()
            && IsLowSurrogate(units[i + 1]))
            n = 2;
        // The bytes must be unsigned: a negative char would give a negative index into hex.
        for (unsigned char b : CharBytes(std::u16string_view(units).substr(i, n), charset)) {
            if (b == ' ') {
                out += u'+';
            } else if (IsKeptAsIs(b)) {
                out += static_cast<char16_t>(b);
            } else {
                out += u'%';
                out += hex[b >> 4];
                out += hex[b & 15];
            }
        }
        i += n - 1;
    }
    return out;
}

CString BuildFormData(int form, int clicked, const CString& charset, bool* sentPassword)
{
    // Set before the first return, so the caller's flag is defined even when form is no form
    // start.
    if (sentPassword) *sentPassword = false;
    if (!IsFormStart(HtmlGetElement(form))) return CString();
    CString out;
    for (int i = form + 1;; ++i) {
        const PageElement* e = HtmlGetElement(i);
        if (!e || e->type == PE_FORM_END) break;
        // This must precede the test below, so that the default button itself is sent. Once
        // clicked is set, later default buttons no longer qualify.
        if (clicked == -1 && (e->type & PE_DEFAULT_SUBMIT)) clicked = i;
        const bool field = (e->type & 0xF000) != 0;
        if (!field || !(e->on || i == clicked) || HtmlStrLen(e->name) == 0) continue;
        AppendPair(out, *e, MaskedType(*e) == PE_INPUT_IMAGE, charset);
        if (sentPassword && MaskedType(*e) == PE_INPUT_PASSWORD && HtmlStrLen(e->value) > 0)
            *sentPassword = true;
    }
    return out.IsEmpty() ? out : out.Mid(1);
}

void SetElementValue(PageElement& e, const std::string& sjis)
{
    // The old value is released and the pointer cleared before the allocation, so a failed
    // allocation leaves the field without a value instead of with a dangling pointer. The text is
    // a separate string, so it survives the release.
    HtmlFreeMem(e.value);
    e.value = nullptr;
    if (sjis.empty()) return;
    auto* copy = static_cast<char*>(HtmlMalloc(sjis.size() + 1));
    if (!copy) return;
    HtmlStrCpy(copy, sjis.c_str());
    e.value = copy;
}

void ResetForm(int form)
{
    if (!IsFormStart(HtmlGetElement(form))) return;
    for (int i = form + 1;; ++i) {
        PageElement* e = HtmlGetElement(i);
        if (!e || e->type == PE_FORM_END) break;
        if (!(e->type & 0xF000)) continue;
        e->on = e->initialOn;
        SetElementValue(*e, e->initialValue ? e->initialValue : "");
    }
}

void SelectRadio(int form, const char* name, int index)
{
    if (!name || !IsFormStart(HtmlGetElement(form))) return;
    for (int i = form + 1;; ++i) {
        PageElement* e = HtmlGetElement(i);
        if (!e || e->type == PE_FORM_END) break;
        // An index that is no radio button of this name turns the whole group off.
        if (MaskedType(*e) == PE_INPUT_RADIO && HtmlStrICmp(e->name, name) == 0) e->on = i == index ? 1 : 0;
    }
}

void SelectOption(int select, int option)
{
    const PageElement* s = HtmlGetElement(select);
    if (!s || s->type != PE_SELECT) return;
    for (int i = select + 1;; ++i) {
        PageElement* e = HtmlGetElement(i);
        // The first element that is not an option ends the list, so options of a later select are
        // not touched.
        if (!e || e->type != PE_OPTION) break;
        e->on = i == option ? 1 : 0;
    }
}

} // namespace pagewalk
