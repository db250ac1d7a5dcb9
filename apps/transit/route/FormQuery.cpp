/*
 * Checks the stations of a route form and turns its fields into a query string. The checks work on
 * the values ReadStations collects, apart from any encoding. BuildFormQuery walks the fields in
 * order and passes each value through AddPair to EncodeFormValue, which converts it character by
 * character into bytes of the page's charset and escapes them. The form is only read, and no state
 * is kept between calls.
 */
#include "FormQuery.h"

#include <string>

#include "JapaneseCharsets.h"
#include "codepage.h"

namespace transit {

namespace {

constexpr UINT kShiftJis = 932;

bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// One character's bytes in the page's charset.
std::string CharacterBytes(std::u16string_view character, const CString& charset)
{
    if (charset == u"utf-8") return WideToMb(character, CP_UTF8);
    std::string bytes = WideToMb(character, kShiftJis);
    // EUC-JP and JIS are reached by way of Shift-JIS, with the pair converted in place: あ is 82 A0
    // there, A4 A2 in EUC-JP and 24 22 in JIS.
    if (bytes.size() == 2 && (charset == u"euc-jp" || charset == u"iso-2022-jp")) {
        auto lead = static_cast<unsigned char>(bytes[0]);
        auto trail = static_cast<unsigned char>(bytes[1]);
        if (charset == u"euc-jp")
            SjisPairToEucJp(lead, trail);
        else
            SjisPairToJis(lead, trail);
        bytes[0] = static_cast<char>(lead);
        bytes[1] = static_cast<char>(trail);
    }
    return bytes;
}

bool StaysAsIs(unsigned char b)
{
    return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '-' || b == '.'
        || b == '_';
}

void AddPair(CString& query, const FormField& field, const CString& value, const CString& charset)
{
    if (!query.IsEmpty()) query += u'&';
    query += field.Name + u"=" + EncodeFormValue(value, charset);
}

} // namespace

Stations ReadStations(const HtmlForm& form)
{
    Stations s;
    for (const FormField& f : form.Fields) {
        if (f.Name == u"eki1") s.departure = f.Value;
        if (f.Name == u"eki2") s.arrival = f.Value;
        if (f.Name == u"eki3") s.via = f.Value;
    }
    return s;
}

bool SameStationGiven(const Stations& s)
{
    // Empty names never count as equal, so a form with neither departure nor arrival is left to
    // MissingStation.
    auto same = [](const CString& a, const CString& b) { return !a.IsEmpty() && a == b; };
    return same(s.departure, s.arrival) || same(s.departure, s.via) || same(s.arrival, s.via);
}

int MissingStation(const Stations& s)
{
    // The departure is tested first, so it is the one reported when both are empty.
    if (s.departure.IsEmpty()) return SearchNoDeparture;
    if (s.arrival.IsEmpty()) return SearchNoArrival;
    return SearchStarted;
}

CString EncodeFormValue(const CString& value, const CString& charset)
{
    static const char kHex[] = "0123456789ABCDEF";
    const std::u16string& text = value.str();
    CString out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::size_t units = 1;
        // A surrogate pair must be converted as one character, since its halves mean nothing
        // alone: D842 DFB7 gives F0 A0 AE B7 in UTF-8.
        if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) units = 2;
        for (unsigned char b : CharacterBytes(std::u16string_view(text).substr(i, units), charset)) {
            if (b == ' ')
                out += u'+';
            else if (StaysAsIs(b))
                out += static_cast<char16_t>(b);
            else {
                out += u'%';
                out += static_cast<char16_t>(kHex[b >> 4]);
                out += static_cast<char16_t>(kHex[b & 15]);
            }
        }
        i += units - 1;
    }
    return out;
}

CString BuildFormQuery(const HtmlForm& form, int button, const CString& charset)
{
    const auto& fields = form.Fields;
    const int count = static_cast<int>(fields.size());
    // An index out of range, or one that is not a button, counts as -1, and the loop then takes
    // the form's first button.
    int chosen = button >= 0 && button < count && IsButtonField(fields[button].Type) ? button : -1;
    CString query;
    for (int i = 0; i < count; ++i) {
        const FormField& f = fields[i];
        switch (f.Type) {
        case FieldText:
        case FieldText2:
        case FieldPassword:
        case FieldHidden:
            if (!f.Name.IsEmpty()) AddPair(query, f, f.Value, charset);
            break;
        case FieldSelect:
            if (f.Name.IsEmpty()) break;
            if (!f.Value.IsEmpty())
                AddPair(query, f, f.Value, charset);
            else if (i + 1 < count && fields[i + 1].Type == FieldOption)
                AddPair(query, f, fields[i + 1].Value, charset);
            break;
        case FieldRadioChecked:
        case FieldCheckboxChecked:
            if (!f.Name.IsEmpty()) AddPair(query, f, f.Value, charset);
            break;
        default:
            // Only the index is noted here, as the button's pair goes behind the other fields.
            // Unchecked boxes and radio buttons also arrive here and add nothing.
            if (IsButtonField(f.Type) && chosen < 0) chosen = i;
            break;
        }
    }
    if (chosen < 0 || fields[chosen].Name.IsEmpty()) return query;
    const FormField& b = fields[chosen];
    // An image button sends a click position in place of its value; one named go adds
    // "go.x=0&go.y=0".
    if (b.Type == FieldImage) {
        if (!query.IsEmpty()) query += u'&';
        query += b.Name + u".x=0&" + b.Name + u".y=0";
    } else {
        AddPair(query, b, b.Value, charset);
    }
    return query;
}

} // namespace transit
