/*
 * Turns the text of one form into a list of fields in a single left-to-right scan, and builds a
 * POST body from such a list. The scanner takes a tag's name first, lets each attribute fill
 * m_pending, and at the closing ">" copies it into the form if the tag made a field. Text between
 * tags is kept as a label for a field before or after it. The encoder needs only the list, so
 * values may be changed between parsing and encoding, but options must stay behind their select.
 */
#include "HtmlForm.h"

#include <string>

#include "PageText.h"
#include "codepage.h"

namespace tomeport {

namespace {


bool IsBlankOrLineEnd(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// The scanner's state over one form's text.
class FormScanner {
public:
    FormScanner(HtmlForm& form, const CString& requestUrl)
        : m_form(form)
        , m_requestUrl(requestUrl)
    {
    }
    void Scan(const CString& html);

private:
    void OnQuote(int at);
    void OnTagOpen(int at);
    void OnTokenEnd(int at);
    void OnTagName();
    void OnAttribute(const CString& token);
    void OnInputAttribute(const CString& name, const CString& token, bool button);
    void FinishField();

    HtmlForm& m_form;
    const CString& m_requestUrl;
    CString m_text;
    // Collects attributes in whatever order they come; FinishField resets it at every ">" that
    // ends a tag, so nothing leaks into the next one.
    FormField m_pending;
    CString m_lastText;
    CString m_tagName;
    CString m_selectName;
    CString m_optionValue;
    bool m_inTag = false;
    bool m_inQuote = false;
    bool m_firstToken = false;
    int m_tokenStart = 0;
    int m_quoteStart = 0;
    CString m_lastQuoted;
    bool m_imeOn = false;
    bool m_inSelect = false;
    // Set once the current tag is known to make a field; an input with no type or an unlisted one
    // leaves it false and is dropped.
    bool m_isPending = false;
};

void FormScanner::Scan(const CString& html)
{
    m_text = html;
    // Breaks go first so that a label split by one stays a single run: "Name<br>(kana)" labels the
    // next field "Name(kana)", where OnTagOpen would otherwise keep only "(kana)".
    for (const char16_t* br : { u"<br>", u"<br />", u"<BR>", u"<BR />" })
        m_text.Replace(br, u"");
    const int length = m_text.GetLength();
    for (int i = 0; i < length; ++i) {
        const char16_t c = m_text[i];
        // Inside quotes "<", ">" and blanks are plain text, so value="a > b" stays one token.
        // Quotes outside a tag are ignored.
        if (c == u'"' && m_inTag) {
            OnQuote(i);
        } else if (c == u'<' && !m_inQuote) {
            OnTagOpen(i);
        } else if (m_inTag && !m_inQuote && (IsBlankOrLineEnd(c) || c == u'>')) {
            OnTokenEnd(i);
            // OnTokenEnd has to run first, because the last attribute ends at this same ">".
            if (c == u'>') FinishField();
        }
    }
    FormField close;
    close.kind = KindClose;
    close.label = u"閉じる";
    close.name = m_pending.name;
    close.value = m_pending.value;
    close.shown = 1;
    m_form.fields.push_back(close);
}

void FormScanner::OnQuote(int at)
{
    // Stored at the closing quote, before the token around it ends, so OnAttribute finds the
    // token's own value here.
    if (m_inQuote) m_lastQuoted = StringFromRange(m_text, m_quoteStart, at);
    m_quoteStart = at + 1;
    m_inQuote = !m_inQuote;
}

void FormScanner::OnTagOpen(int at)
{
    CString text = StringFromRange(m_text, m_tokenStart, at);
    text.Trim(u" \t\r\n");
    if (!text.IsEmpty()) {
        m_lastText = text;
        if (!m_form.fields.empty()) {
            FormField& last = m_form.fields.back();
            // A radio or checkbox is labelled by the first text after it, while text fields and
            // selects take the text before them.
            if ((last.kind == KindRadio || last.kind == KindCheckbox) && last.label.IsEmpty()) last.label = text;
        }
    }
    m_inTag = true;
    m_imeOn = false;
    m_tagName.Empty();
    m_firstToken = true;
    m_isPending = false;
    m_tokenStart = at + 1;
}

void FormScanner::OnTokenEnd(int at)
{
    const CString token = StringFromRange(m_text, m_tokenStart, at);
    if (m_firstToken) {
        m_tagName = token;
        m_firstToken = false;
        OnTagName();
    } else {
        OnAttribute(token);
    }
    m_tokenStart = at + 1;
}

void FormScanner::OnTagName()
{
    if (m_tagName == u"select") {
        m_pending.kind = KindSelect;
        m_isPending = true;
    }
    if (!m_inSelect) return;
    if (m_tagName == u"/select") {
        m_inSelect = false;
        m_selectName.Empty();
    } else if (m_tagName == u"/option") {
        // An option becomes a field only at its end tag, when its text has been read: value "2"
        // around the text "CD" gives label "CD", value "2" and the select's name.
        m_pending.kind = KindOption;
        m_pending.name = m_selectName;
        m_pending.value = m_optionValue;
        m_isPending = true;
    }
}

// Only name="value" whose value is the text of the last quotes counts.
void FormScanner::OnAttribute(const CString& token)
{
    const int equals = token.Find(u'=');
    const CString name = equals < 0 ? token : token.Left(equals);
    // The token is rebuilt from its name and the last quoted text, then compared: value="5"
    // passes, value=5 does not.
    const bool exact = equals >= 0 && token == name + u"=\"" + m_lastQuoted + u"\"";
    if (m_tagName == u"input" || m_tagName == u"button") {
        if (exact || token == u"checked") OnInputAttribute(name, token, m_tagName == u"button");
        return;
    }
    if (!exact) return;
    if (m_tagName == u"form") {
        if (name == u"action") m_form.action = CombineUrl(m_requestUrl, m_lastQuoted);
        if (name == u"method") m_form.method = m_lastQuoted;
    } else if (m_tagName == u"select") {
        if (name == u"name") {
            m_pending.name = m_lastQuoted;
            m_pending.value.Empty();
            m_selectName = m_lastQuoted;
            m_inSelect = true;
        }
    } else if (m_tagName == u"option" && m_inSelect) {
        if (name == u"value") m_optionValue = m_lastQuoted;
    }
}

void FormScanner::OnInputAttribute(const CString& name, const CString& token, bool button)
{
    if (token == u"checked" || token == u"checked=\"checked\"") {
        m_pending.checked = 1;
        return;
    }
    if (name == u"type") {
        struct TypeKind {
            const char16_t* type;
            int kind;
            bool button;
        };
        // The last column tells whether a button tag may have the type too; an input may have each
        // of them.
        static constexpr TypeKind kTypes[] = {
            { u"text", KindText, false },
            { u"password", KindPassword, false },
            { u"submit", KindSubmit, true },
            { u"reset", KindReset, true },
            { u"radio", KindRadio, false },
            { u"checkbox", KindCheckbox, false },
            { u"hidden", KindHidden, false },
        };
        for (const TypeKind& t : kTypes)
            if (m_lastQuoted == t.type && (t.button || !button)) {
                m_pending.kind = t.kind;
                m_isPending = true;
            }
    } else if (name == u"name") {
        m_pending.name = m_lastQuoted;
    } else if (name == u"value") {
        m_pending.value = m_lastQuoted;
    } else if (name == u"class" && m_lastQuoted == u"IMEON") {
        m_imeOn = true;
    }
}

void FormScanner::FinishField()
{
    if (m_isPending) {
        FormField field = m_pending;
        switch (field.kind) {
        case KindText:
        case KindTextarea:
        case KindPassword:
            field.label = m_lastText;
            field.shown = 1;
            // Decided here and not in OnInputAttribute, because the class attribute may come after
            // type.
            if (field.kind == KindText && !m_imeOn) field.kind = KindTextAscii;
            break;
        case KindSubmit:
        case KindReset:
            field.label = field.value;
            field.shown = 1;
            break;
        case KindSelect:
            field.label = m_lastText;
            field.shown = 1;
            break;
        case KindRadio:
        case KindCheckbox:
            field.label.Empty();
            field.shown = 1;
            break;
        case KindOption:
            field.label = m_lastText;
            field.shown = 0;
            break;
        default:
            field.label.Empty();
            field.shown = 0;
            break;
        }
        m_form.fields.push_back(field);
    }
    ResetFormField(m_pending);
    m_isPending = false;
    m_inTag = false;
}

bool StaysRaw(char16_t c)
{
    // The four signs have a meaning in the body itself, so they are left to be escaped: "a&b"
    // becomes "a%26b".
    return c > 0x20 && c < 0x7F && c != u'&' && c != u'=' && c != u'+' && c != u'%';
}

void AppendEncoded(std::u16string& out, const CString& text)
{
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    const std::u16string& s = text.str();
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char16_t c = s[i];
        if (c == u' ') {
            out += u'+';
            continue;
        }
        if (StaysRaw(c)) {
            out += c;
            continue;
        }
        // A surrogate pair is one character.
        const bool pair = c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000;
        // U+3042, for one, is the bytes 82 A0 in Shift_JIS and comes out as "%82%A0". A pair is
        // converted in one call because its halves mean nothing alone.
        for (unsigned char byte : WideToMb(s.substr(i, pair ? 2 : 1), kShiftJisCodePage)) {
            out += u'%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
        if (pair) ++i;
    }
}

void AppendPair(std::u16string& body, const CString& name, const CString& value)
{
    if (!body.empty()) body += u'&';
    AppendEncoded(body, name);
    body += u'=';
    AppendEncoded(body, value);
}

bool IsButton(int kind)
{
    return kind == KindSubmit || kind == KindReset;
}

} // namespace

void ResetFormField(FormField& field)
{
    field = FormField();
}

const char16_t* FieldKindName(int kind)
{
    // Indexed by FieldKind, so the order must follow the enum; KindClose ends the range and has no
    // name.
    static constexpr const char16_t* kNames[] = { u"text", u"text_asc", u"textarea", u"password", u"submit",
        u"reset", u"select", u"option", u"radio", u"checkbox", u"hidden" };
    return kind >= 0 && kind < KindClose ? kNames[kind] : u"";
}

int ParseHtmlForm(HtmlForm& form, const CString& html, const CString& requestUrl)
{
    form = HtmlForm();
    FormScanner(form, requestUrl).Scan(html);
    return 1;
}

CString EncodeHtmlForm(const HtmlForm& form, int submitIndex, CString& submitLabel)
{
    const std::vector<FormField>& fields = form.fields;
    const int count = static_cast<int>(fields.size());
    // An index that is out of range or not a button becomes -1, and the loop below then takes the
    // first submit or reset.
    int chosen = submitIndex >= 0 && submitIndex < count && IsButton(fields[submitIndex].kind) ? submitIndex : -1;
    bool imeText = false;
    int imeLength = 0;
    std::u16string body;
    for (int i = 0; i < count; ++i) {
        const FormField& f = fields[i];
        switch (f.kind) {
        case KindText:
            imeText = true;
            // An unnamed Japanese field still turns the length rule on but adds nothing to the
            // count, as it is not sent.
            if (!f.name.IsEmpty()) imeLength += f.value.GetLength();
            [[fallthrough]];
        case KindTextAscii:
        case KindPassword:
        case KindHidden:
            if (!f.name.IsEmpty()) AppendPair(body, f.name, f.value);
            break;
        case KindSelect:
            if (f.name.IsEmpty()) break;
            // The parser leaves a select's value empty; until one is chosen, the option right
            // behind it supplies the value. With neither, nothing is sent.
            if (!f.value.IsEmpty())
                AppendPair(body, f.name, f.value);
            else if (i + 1 < count && fields[i + 1].kind == KindOption)
                AppendPair(body, f.name, fields[i + 1].value);
            break;
        case KindRadio:
        case KindCheckbox:
            if (!f.name.IsEmpty() && f.checked == 1) AppendPair(body, f.name, f.value);
            break;
        case KindSubmit:
        case KindReset:
            if (chosen < 0) chosen = i;
            break;
        default:
            break;
        }
    }
    // The button's pair comes last wherever the button stands in the form. Its label is handed out
    // even if the length rule below returns an empty body.
    if (chosen >= 0) {
        submitLabel = fields[chosen].label;
        if (!fields[chosen].name.IsEmpty()) AppendPair(body, fields[chosen].name, fields[chosen].value);
    }
    // The count runs over the named Japanese fields together: one character in each of two fields
    // is enough, one in total is not.
    if (imeText && imeLength < 2) return CString();
    return CString(std::move(body));
}

} // namespace tomeport
