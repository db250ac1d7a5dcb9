/*
 * Scans a form's text once, character by character, and turns its tags into a list of field
 * records that the remaining functions query or change. FindForm picks a form out of a page and
 * hands it to ParseForm, which runs a fresh FormReader: Read cuts the text into words, EndToken
 * sends the first word of a tag to TagName and later ones to Attribute, and EndTag appends the
 * finished record. Options are stored as fields of their own after their select and under its
 * name; SelectOption relies on the name, IsSkippedField on the order.
 */
#include "HtmlForm.h"

#include <string>

#include "wininet.h"

namespace transit {

namespace {

using std::u16string;
using std::u16string_view;
constexpr std::size_t npos = u16string::npos;
// The longest action address the URL combining gives.
constexpr DWORD kMaxActionLength = 1024;

struct TypeCode {
    const char16_t* type;
    int code;
};
// Type values compared with case: "TEXT" is no type we know, and the field is dropped.
constexpr TypeCode kInputTypes[] = {
    { u"text", FieldText },
    { u"input", FieldText },
    { u"password", FieldPassword },
    { u"submit", FieldSubmit },
    { u"reset", FieldReset },
    { u"image", FieldImage },
    { u"button", FieldButton },
    { u"radio", FieldRadio },
    { u"checkbox", FieldCheckbox },
    { u"hidden", FieldHidden },
};

struct ListLabel {
    const char16_t* name;
    const char16_t* label;
};
constexpr ListLabel kDateTimeLabels[] = {
    { u"Dym", u"月" },
    { u"Ddd", u"日" },
    { u"Dhh", u"時" },
    { u"Dmn1", u"分" },
    { u"Dmn2", u"" },
};

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

u16string Trim(u16string_view text)
{
    std::size_t first = 0, last = text.size();
    while (first < last && IsBlank(text[first]))
        ++first;
    while (last > first && IsBlank(text[last - 1]))
        --last;
    return u16string(text.substr(first, last - first));
}

// When combining fails, for instance because the result does not fit the buffer, the action stays
// as the page wrote it.
CString CombineAction(const CString& value, const CString& baseUrl)
{
    char16_t buffer[kMaxActionLength] = {};
    DWORD length = kMaxActionLength;
    if (InternetCombineUrlW(baseUrl, value, buffer, &length, 0)) return CString(buffer);
    return value;
}

// The scanner's state over one form text.
class FormReader {
public:
    FormReader(const CString& baseUrl)
        : m_baseUrl(baseUrl)
    {
    }
    // Nothing is reset at the start, so a reader serves one form text only.
    HtmlForm Read(u16string_view text);

private:
    void OpenTag(u16string_view text, std::size_t at);
    void EndToken(u16string_view token, bool endsTag);
    void TagName(const u16string& name);
    void Attribute(const u16string& word);
    void InputAttribute(const u16string& name, const CString& value);
    void EndSelect();
    void EndTag();
    // The pointer holds only until the next field is appended, since the vector may then move its
    // records.
    FormField* LastField() { return m_form.Fields.empty() ? nullptr : &m_form.Fields.back(); }
    bool ValidIndex(int index) const { return index >= 0 && index < static_cast<int>(m_form.Fields.size()); }

    CString m_baseUrl;
    HtmlForm m_form;
    // m_inTag spans "<" to ">", and quotes count only within it; m_firstWord means the tag's name
    // is still to come.
    bool m_inTag = false, m_inQuote = false, m_firstWord = false;
    u16string m_tagName;
    // m_keep decides at the end of the tag whether m_field becomes a field of the form.
    bool m_keep = false, m_checked = false;
    FormField m_field;
    // The last text between tags that was not blank; it labels the text field after it or the
    // option it belongs to.
    CString m_lastText;
    CString m_selectName;
    // m_inSelect is set only by a select that has a name, so options of a nameless select are not
    // collected.
    bool m_inSelect = false, m_inOption = false, m_optionSelected = false;
    // Positions in Fields rather than pointers, because the list grows while a select is open; -1
    // stands for none.
    int m_selectIndex = -1, m_chosenIndex = -1;
};

HtmlForm FormReader::Read(u16string_view text)
{
    std::size_t tokenStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // A "<" within quotes belongs to an attribute value; any other one starts a tag, even if
        // the tag before it never got its ">".
        if (c == u'<' && !m_inQuote) {
            OpenTag(text.substr(tokenStart, i - tokenStart), i);
            tokenStart = i + 1;
        } else if (c == u'"' && m_inTag) {
            // Quotes keep blanks and ">" inside a value, so value="a b" reaches Attribute as one
            // word. The quote marks stay in the word and are taken off there.
            m_inQuote = !m_inQuote;
        } else if ((c == u' ' || c == u'>') && m_inTag && !m_inQuote) {
            EndToken(text.substr(tokenStart, i - tokenStart), c == u'>');
            tokenStart = i + 1;
        }
    }
    // The starting field is the first one the user can work on. A checked radio button qualifies,
    // an unchecked one does not; with no candidate Current stays 0.
    for (std::size_t i = 0; i < m_form.Fields.size(); ++i) {
        const FormField& f = m_form.Fields[i];
        if (f.Type != FieldHidden && f.Type != FieldOption && f.Type != FieldRadio
            && !IsUnfocusedName(f.Name)) {
            m_form.Current = static_cast<int>(i);
            break;
        }
    }
    return m_form;
}

void FormReader::OpenTag(u16string_view text, std::size_t)
{
    // Blank text between tags does not replace m_lastText, so a label survives the line breaks and
    // tags between it and its field.
    const u16string seen = Trim(text);
    if (!seen.empty()) {
        m_lastText = CString(seen);
        // Radio buttons and check boxes carry their label behind them, so it is filled in here,
        // after the field was stored. Only the first text counts, as the label is then no longer
        // empty.
        FormField* last = LastField();
        if (last && last->Label.IsEmpty() && last->Type >= FieldRadio && last->Type <= FieldCheckboxChecked)
            last->Label = m_lastText;
    }
    m_inTag = true;
    m_firstWord = true;
    m_tagName.clear();
    m_keep = false;
    m_checked = false;
}

void FormReader::EndToken(u16string_view raw, bool endsTag)
{
    const u16string token = Trim(raw);
    // Repeated blanks give empty words. They are passed over without using up m_firstWord, so "<
    // input" still has the name "input".
    if (!token.empty()) {
        if (m_firstWord) {
            m_firstWord = false;
            TagName(AsciiLower(token));
        } else {
            Attribute(token);
        }
    }
    if (endsTag) EndTag();
}

void FormReader::TagName(const u16string& name)
{
    m_tagName = name;
    if (name == u"input") {
        // An input without a type attribute is a text field; InputAttribute replaces the code when
        // a type follows.
        m_field.Type = FieldText;
        m_keep = true;
    } else if (name == u"select") {
        m_field.Type = FieldSelect;
        m_keep = true;
    }
    if (!m_inSelect) return;
    if (name == u"/select") {
        EndSelect();
    } else if (name == u"/option" && m_inOption) {
        // OpenTag has already stored the text before this tag, so m_lastText is the option's own
        // text and the last field is that option.
        if (FormField* last = LastField()) last->Label = m_lastText;
        m_inOption = false;
    } else if (name == u"option") {
        FormField* last = LastField();
        // A new option also ends the one before it, as pages may leave out "</option>".
        if (m_inOption && last) last->Label = m_lastText;
        m_field.Type = FieldOption;
        m_keep = true;
        // Options have no name of their own in the page; the select's name lets SelectOption find
        // them.
        m_field.Name = m_selectName;
        m_inOption = true;
    }
}

// Gives the select the value of its chosen option, then forgets the select. The last option gets
// its label here if no "</option>" came. Without any option both the value and the label stay
// empty.
void FormReader::EndSelect()
{
    FormField* last = LastField();
    if (m_inOption && last) last->Label = m_lastText;
    if (ValidIndex(m_selectIndex) && ValidIndex(m_chosenIndex))
        m_form.Fields[m_selectIndex].Value = m_form.Fields[m_chosenIndex].Value;
    m_inSelect = m_inOption = m_optionSelected = false;
    m_selectIndex = m_chosenIndex = -1;
    m_selectName.Empty();
}

void FormReader::Attribute(const u16string& word)
{
    // Only the first "=" splits the word, so action=a?b=c keeps "a?b=c" as its value. A word
    // without "=", such as "checked", is all name with an empty value.
    const std::size_t equals = word.find(u'=');
    const u16string name = AsciiLower(word.substr(0, equals));
    u16string raw = equals == npos ? u16string() : word.substr(equals + 1);
    if (raw.size() >= 2 && raw.front() == u'"' && raw.back() == u'"') raw = raw.substr(1, raw.size() - 2);
    const CString value(raw);
    if (m_tagName == u"form") {
        if (name == u"action") m_form.Action = CombineAction(value, m_baseUrl);
        if (name == u"method") m_form.Method = value;
    } else if (m_tagName == u"input") {
        InputAttribute(name, value);
    } else if (m_tagName == u"select" && name == u"name") {
        m_field.Name = value;
        m_selectName = value;
        m_field.Value.Empty();
        // Select mode starts at the name attribute, before the tag ends; EndTag then records the
        // select's index. The chosen option starts as none, so nothing carries over from an
        // earlier select.
        m_inSelect = true;
        m_optionSelected = false;
        m_chosenIndex = -1;
    }
    // The presence of the word counts, whatever its value. EndTag looks at the flag only for radio
    // buttons and check boxes.
    if (name == u"checked") m_checked = true;
    if (m_tagName == u"option" && m_inSelect) {
        if (name == u"value") m_field.Value = value;
        if (name == u"selected") m_optionSelected = true;
    }
}

void FormReader::InputAttribute(const u16string& name, const CString& value)
{
    if (name == u"type") {
        for (const TypeCode& t : kInputTypes) {
            if (value == t.type) {
                m_field.Type = t.code;
                return;
            }
        }
        // A type not in the table drops the whole field at EndTag, even when its name and value
        // are given.
        m_keep = false;
    } else if (name == u"name") {
        // "value" and "alt" fill the same member, so the later one in the tag wins.
        m_field.Name = value;
    } else if (name == u"value" || name == u"alt") {
        m_field.Value = value;
    }
}

// Settles the label and the state that depend on the type, which is known only once all attributes
// are read, then stores the field. m_field is cleared after every tag, kept or not, so that no
// attribute reaches the next tag.
void FormReader::EndTag()
{
    if (m_keep) {
        FormField& f = m_field;
        const int index = static_cast<int>(m_form.Fields.size());
        switch (f.Type) {
        case FieldText:
            f.Label = m_lastText;
            break;
        case FieldSubmit:
        case FieldImage:
        case FieldReset:
        case FieldButton:
            f.Label = f.Value;
            break;
        case FieldSelect:
            f.Label.Empty();
            m_selectIndex = index;
            break;
        case FieldOption:
            f.Label.Empty();
            // The first option is chosen by default and a selected one replaces it. With options
            // at 6, 7 and 8 and 7 selected, the index goes to 6, then 7, and stays there; of
            // several selected options the last wins.
            if (m_optionSelected && ValidIndex(m_selectIndex)) m_chosenIndex = index;
            m_optionSelected = false;
            if (m_chosenIndex < 0) m_chosenIndex = index;
            break;
        case FieldRadio:
        case FieldCheckbox:
            f.Label.Empty();
            // Relies on each checked code following its unchecked one: 10 becomes 11, and 12
            // becomes 13.
            if (m_checked) f.Type += 1;
            break;
        case FieldHidden:
            f.Label.Empty();
            break;
        default:
            f.Label = m_lastText;
            break;
        }
        m_form.Fields.push_back(f);
    }
    m_field.Clear();
    m_inTag = false;
    m_inQuote = false;
}

} // namespace

std::u16string AsciiLower(std::u16string_view text)
{
    u16string out(text);
    for (char16_t& c : out)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return out;
}

// The name is searched in the lower-cased copy, but the value is compared with case in the
// original; both have the same positions. In <form name="fm_nori"> the name is found at 6, the
// quote is at 11, and the value runs from 12 up to 19.
bool TagAttributeIs(const CString& tag, const CString& attribute, const CString& value)
{
    const u16string& text = tag.str();
    const u16string lower = AsciiLower(text);
    const std::size_t at = lower.find(AsciiLower(attribute.str()) + u"=");
    if (at == npos) return false;
    const std::size_t start = at + attribute.GetLength() + 1;
    if (start >= text.size()) return false;
    std::size_t first = start, end;
    if (text[start] == u'"') {
        first = start + 1;
        end = text.find(u'"', first);
    } else {
        // An unquoted value ends at the next blank, or at ">" when it is the last attribute.
        end = text.find(u' ', start);
        if (end == npos) end = text.find(u'>', start);
    }
    if (end == npos) return false;
    return text.compare(first, end - first, value.str()) == 0;
}

HtmlForm ParseForm(const CString& formText, const CString& baseUrl)
{
    return FormReader(baseUrl).Read(formText.str());
}

HtmlForm FindForm(const CString& page, const CString& action, const CString& name, const CString& baseUrl)
{
    const u16string& text = page.str();
    if (text.empty()) return HtmlForm();
    const u16string lower = AsciiLower(text);
    // The trailing blank in the search text means that a bare "<form>" is not considered.
    for (std::size_t at = lower.find(u"<form "); at != npos; at = lower.find(u"<form ", at + 1)) {
        const std::size_t close = lower.find(u'>', at);
        if (close == npos) continue;
        const CString tag(text.substr(at, close - at + 1));
        if (!action.IsEmpty() && !TagAttributeIs(tag, u"action", action)) continue;
        if (!name.IsEmpty() && !TagAttributeIs(tag, u"name", name)) continue;
        const std::size_t end = lower.find(u"</form>", at);
        if (end == npos) continue;
        // The 7 is the length of "</form>", so the closing tag is part of the text. Reading stops
        // at the first match, even if that form has no fields.
        return ParseForm(CString(text.substr(at, end + 7 - at)), baseUrl);
    }
    return HtmlForm();
}

bool IsUnfocusedName(const CString& name)
{
    return name == u"Czu" || name == u"Sop";
}

// An index outside the list counts as skipped. Options and unchecked radio buttons are passed
// over, so navigation stops at a select itself and at the checked button of a group; a select not
// directly followed by an option is passed over too.
bool IsSkippedField(const HtmlForm& form, int index)
{
    const auto& fields = form.Fields;
    if (index < 0 || index >= static_cast<int>(fields.size())) return true;
    const FormField& f = fields[index];
    if (f.Type == FieldHidden || f.Type == FieldOption || f.Type == FieldRadio) return true;
    if (f.Type == FieldSelect
        && (index + 1 >= static_cast<int>(fields.size()) || fields[index + 1].Type != FieldOption))
        return true;
    return IsUnfocusedName(f.Name);
}

void LabelDateTimeLists(HtmlForm& form)
{
    for (FormField& f : form.Fields) {
        // Options share the select's name, so the type test keeps their own labels from being
        // overwritten.
        if (f.Type != FieldSelect) continue;
        for (const ListLabel& l : kDateTimeLabels)
            if (f.Name == l.name) f.Label = l.label;
    }
}

void SetFieldValue(HtmlForm& form, const CString& name, const CString& value)
{
    for (FormField& f : form.Fields) {
        if (f.Name == name && f.Type >= FieldText && f.Type <= FieldPassword) {
            f.Value = value;
            return;
        }
    }
}

void SelectOption(HtmlForm& form, const CString& name, int n)
{
    CString value;
    FormField* select = nullptr;
    int count = 0;
    for (FormField& f : form.Fields) {
        if (f.Name != name) continue;
        // The count starts at 0 and advances only on options of this name, so n = 1 takes the
        // second one. An n out of range leaves the value empty, and the select is then emptied.
        if (f.Type == FieldOption && count++ == n) value = f.Value;
        if (f.Type == FieldSelect) select = &f;
    }
    if (select) select->Value = value;
}

void SetChecked(HtmlForm& form, const CString& name, int index)
{
    for (std::size_t i = 0; i < form.Fields.size(); ++i) {
        FormField& f = form.Fields[i];
        if (f.Name != name) continue;
        // The index is a position in Fields, not a count among fields of this name. If it points
        // at a field of another name, all of this name are unchecked.
        const bool on = static_cast<int>(i) == index;
        if (f.Type == FieldRadio || f.Type == FieldRadioChecked) f.Type = on ? FieldRadioChecked : FieldRadio;
        if (f.Type == FieldCheckbox || f.Type == FieldCheckboxChecked)
            f.Type = on ? FieldCheckboxChecked : FieldCheckbox;
    }
}

} // namespace transit
