/*
 * Checks both halves of form handling: page text read into a list of fields, and such a list
 * written as a request body. The parser cases flatten each parsed field to one line of text, so a
 * whole form compares as a list of strings. The encoder cases build their fields by hand and so do
 * not depend on the parser. They check two results of a call, the body returned and the submit
 * label written through the last argument. A table of single values, read from a data file, covers
 * the escaping.
 */
#include "HtmlForm.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "codepage.h"

namespace {

using namespace tomeport;

std::string Utf8(const CString& text)
{
    return WideToMb(text.str(), CP_UTF8);
}

// A field as "kind label name value checked shown", kinds by their listing names.
std::vector<std::string> Fields(const HtmlForm& form)
{
    std::vector<std::string> out;
    for (const FormField& f : form.fields) {
        // The closing field gets the word "close" here, because its listing name is empty and its
        // line would otherwise start with a blank.
        const std::string kind = f.kind == KindClose ? "close" : Utf8(FieldKindName(f.kind));
        // Empty parts keep their blanks: the label 閉じる with no name and no value is followed by
        // three blanks and then "01", that is checked 0 and shown 1.
        out.push_back(kind + " " + Utf8(f.label) + " " + Utf8(f.name) + " " + Utf8(f.value) + " "
            + std::to_string(f.checked) + std::to_string(f.shown));
    }
    return out;
}

const CString kPageUrl = u"https://lib.example/tomeport/library/search/braille.html";

struct FormCase {
    const char* why;
    const char16_t* html;
    std::vector<std::string> fields;
};

TEST(ParseHtmlForm, FieldsAsTheScannerReadsThem)
{
    // Every expected list ends with this line: the parser adds a closing field of its own, even to
    // a form that has no fields.
    const std::string close = "close 閉じる   01";
    // The text before a field serves as its label until other text replaces it: 暗証 stands once in
    // the password case and labels both p and q. An option takes the name of its select and is not
    // shown.
    const FormCase cases[] = {
        { "a form without fields", u"<form action=\"x\"></form>", { close } },
        { "a label before an IME text field",
            u"<form><label>著者</label><input type=\"text\" class=\"IMEON\" name=\"au\" value=\"\"></form>",
            { "text 著者 au  01", close } },
        { "a text field without IME input, its label from the text before it",
            u"<form>ISBN <input type=\"text\" name=\"isbn\" value=\"4-00\"></form>",
            { "text_asc ISBN isbn 4-00 01", close } },
        { "a slash after the last attribute loses it", u"<form>題<input type=\"text\" name=\"t\"/></form>",
            { "text_asc 題   01", close } },
        { "single quotes and bare values are not attributes",
            u"<form><input type='text' name='a'><input type=text name=b></form>", { close } },
        { "inputs without a type or of other types make no field",
            u"<form><input name=\"a\"><input type=\"image\" name=\"b\"><input type=\"file\" name=\"c\">"
            u"<input type=\"button\" name=\"d\"><button type=\"button\" name=\"e\">x</button></form>",
            { close } },
        { "a password stays one with or without IME input",
            u"<form>暗証<input type=\"password\" name=\"p\"><input type=\"password\" class=\"IMEON\" name=\"q\"></form>",
            { "password 暗証 p  01", "password 暗証 q  01", close } },
        { "a checked check box takes the text after it once a tag follows",
            u"<form><input type=\"checkbox\" name=\"c\" value=\"1\" checked>点字<span></span>"
            u"<input type=\"radio\" name=\"r\" value=\"2\" checked=\"checked\">新しい順</form>",
            { "checkbox 点字 c 1 11", "radio 新しい順 r 2 11", close } },
        { "no tag after the text: the label stays empty", u"<input type=\"checkbox\" name=\"c\" value=\"1\">点字",
            { "checkbox  c 1 01", "close 閉じる   01" } },
        { "a named select with two options",
            u"<form>資料種別<select name=\"kind\"><option value=\"1\">A</option><option value=\"2\">B</option></select></form>",
            { "select 資料種別 kind  01", "option A kind 1 00", "option B kind 2 00", close } },
        { "a select without a name keeps no options",
            u"<form>種別<select><option value=\"1\">A</option></select></form>", { "select 種別   01", close } },
        { "an option without a value keeps the one before",
            u"<select name=\"s\"><option value=\"9\">A</option><option>B</option></select>",
            { "select  s  01", "option A s 9 00", "option B s 9 00", close } },
        { "submit, reset and button, labelled with their values",
            u"<input type=\"submit\" name=\"go\" value=\"検索 開始\"><input type=\"reset\" value=\"クリア\">"
            u"<button type=\"submit\" value=\"送る\">送る</button><input type=\"hidden\" name=\"h\" value=\"v\">",
            { "submit 検索 開始 go 検索 開始 01", "reset クリア  クリア 01", "submit 送る  送る 01", "hidden  h v 00",
                close } },
        { "a > inside quotes and <br> in a label",
            u"<form><label>タイ<br>トル</label><input type=\"text\" class=\"IMEON\" name=\"t\" value=\"a>b\"></form>",
            { "text タイトル t a>b 01", close } },
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.why);
        HtmlForm form;
        // 1 is expected even for the cases whose text has no form tag at all, such as the lone
        // check box; the fields are read without one.
        EXPECT_EQ(ParseHtmlForm(form, c.html, kPageUrl), 1);
        EXPECT_EQ(Fields(form), c.fields);
    }
}

TEST(ParseHtmlForm, ActionAndMethod)
{
    HtmlForm form;
    // Three stale fields go in first, so that a parser that only appended would end with four
    // fields instead of the one closing field.
    form.fields.resize(3);
    ParseHtmlForm(form, u"<form action=\"../cgi-bin/CN1MN1?a=1&amp;b=2\" method=\"post\"></form>", kPageUrl);
    // The address is made absolute, with ../ leading from library/search/ to library/, but &amp;
    // stays as written: the parser does not replace entities in the action.
    EXPECT_EQ(form.action, CString(u"https://lib.example/tomeport/library/cgi-bin/CN1MN1?a=1&amp;b=2"));
    EXPECT_EQ(form.method, CString(u"post"));
    EXPECT_EQ(form.fields.size(), 1u) << "emptied first";
}

// Builds one field without the parser. A member that has no parameter here, such as shown, keeps
// its default.
FormField Field(int kind, const char16_t* name, const char16_t* value, const char16_t* label = u"", int checked = 0)
{
    FormField f;
    f.kind = kind;
    f.name = name;
    f.value = value;
    f.label = label;
    f.checked = checked;
    return f;
}

struct EncodeCase {
    const char* why;
    // Options stand after their select, as the parser lists them. A select with an empty value
    // takes that of its first option: s becomes 1, k keeps its own 2, and z, with neither value
    // nor option, is not sent.
    std::vector<FormField> fields;
    // An index into fields. With -1, or the index of a field that is no submit, the first submit
    // of the form counts.
    int submit;
    const char16_t* body;
    const char16_t* label; // the submit label afterwards
};

// The submit used goes after the other fields, whatever its place: the fields h, go, x, p with
// submit 2 give h=1&p=q&x=y, and the unused go is left out.
TEST(EncodeHtmlForm, BodiesAndTheSubmitUsed)
{
    // A named and a nameless submit: the named one adds its name and value to the body, the
    // nameless one only gives its label.
    const FormField go = Field(KindSubmit, u"go", u"検索開始", u"検索開始");
    const FormField cancel = Field(KindSubmit, u"", u"取り消し", u"取り消し");
    // A form with Japanese text fields needs two characters in them together: 猫 alone gives an
    // empty body, 猫 and 夏 in two fields are sent. A nameless one adds nothing to that count but
    // still calls for it, so 長い文章 without a name empties the whole body, checked boxes included.
    const EncodeCase cases[] = {
        { "the library's example", { Field(KindTextAscii, u"au", u"山田 太郎"), cancel }, -1,
            u"au=%8E%52%93%63+%91%BE%98%59", u"取り消し" },
        { "one character of Japanese input sends nothing", { Field(KindText, u"t", u"猫"), go }, 1, u"", u"検索開始" },
        { "two characters are enough", { Field(KindText, u"t", u"猫"), Field(KindText, u"a", u"夏"), go }, 1,
            u"t=%94%4C&a=%89%C4&go=%8C%9F%8D%F5%8A%4A%8E%6E", u"検索開始" },
        { "the submit asked for, named, goes last",
            { Field(KindHidden, u"h", u"1"), go, Field(KindSubmit, u"x", u"y", u"Y"), Field(KindPassword, u"p", u"q") },
            2, u"h=1&p=q&x=y", u"Y" },
        { "another index falls back to the first submit", { Field(KindHidden, u"h", u"1"), cancel, go }, 0, u"h=1",
            u"取り消し" },
        { "no submit leaves the label", { Field(KindHidden, u"h", u"1") }, -1, u"h=1", u"before" },
        { "a select without a value sends its first option",
            { Field(KindSelect, u"s", u""), Field(KindOption, u"s", u"1"), Field(KindOption, u"s", u"2"),
                Field(KindSelect, u"k", u"2"), Field(KindOption, u"k", u"1"), Field(KindSelect, u"z", u"") },
            -1, u"s=1&k=2", u"before" },
        { "check boxes and radios only when on, nameless fields never",
            { Field(KindCheckbox, u"c", u"1", u"", 1), Field(KindCheckbox, u"d", u"1", u"", 0),
                Field(KindRadio, u"r", u"a", u"", 0), Field(KindRadio, u"r", u"b", u"", 1), Field(KindHidden, u"", u"x"),
                Field(KindText, u"", u"長い文章"), Field(KindClose, u"", u"") },
            -1, u"", u"before" },
        { "the same without the nameless IME field",
            { Field(KindCheckbox, u"c", u"1", u"", 1), Field(KindRadio, u"r", u"b", u"", 1) }, -1, u"c=1&r=b",
            u"before" },
    };
    for (const EncodeCase& c : cases) {
        SCOPED_TRACE(c.why);
        HtmlForm form;
        form.fields = c.fields;
        // Starting from a text that no submit has shows whether the label was written. It stays
        // "before" when the form has no submit, and it is set even when the body comes back empty,
        // as for the single 猫.
        CString label = u"before";
        EXPECT_EQ(EncodeHtmlForm(form, c.submit, label), CString(c.body));
        EXPECT_EQ(label, CString(c.label));
    }
}

// A text of the encoding table: {U+XXXX} stands for that character.
CString TableText(const std::string& cell)
{
    std::u16string text = MbToWide(cell, CP_UTF8);
    // The mark is 8 characters long and its 4 hex digits begin at offset 3, so {U+0009} becomes a
    // single tab. Each round makes the text 7 characters shorter, which ends the loop. Four digits
    // hold one UTF-16 unit.
    for (std::size_t at; (at = text.find(u"{U+")) != std::u16string::npos;)
        text.replace(at, 8, 1, static_cast<char16_t>(std::stoi(WideToMb(text.substr(at + 3, 4), CP_UTF8), nullptr, 16)));
    return CString(text);
}

// Names and values are encoded each on its own, so that a value cannot add a field. The table
// is checked against Python's urllib.parse by check_form_encoding.py.
TEST(EncodeHtmlForm, ReservedAndControlCharactersAndLatinOne)
{
    std::ifstream table(std::string(TOMEPORT_PAGES_TEST_DATA) + "/form_encoding.tsv");
    // A missing file ends the test here, before a loop that would have no rows to check.
    ASSERT_TRUE(table.good());
    std::string line;
    int rows = 0;
    while (std::getline(table, line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::size_t tab = line.find('\t');
        // The first tab parts the value from its encoding, so a value that holds a tab or a line
        // break has to spell it as {U+0009} or {U+000A}.
        const CString value = TableText(line.substr(0, tab));
        const CString encoded = TableText(line.substr(tab + 1));
        SCOPED_TRACE(line);
        HtmlForm form;
        // The second field does two jobs: its name holds an & that must come out as %26, and its
        // fixed text behind the value shows that the value ended where it should.
        form.fields = { Field(KindHidden, u"q", value), Field(KindHidden, u"n&m", u"1") };
        CString label;
        EXPECT_EQ(EncodeHtmlForm(form, -1, label), CString(u"q=") + encoded + u"&n%26m=1");
        ++rows;
    }
    // Fails when the file opens but holds hardly any rows, which the loop alone would let pass.
    EXPECT_GT(rows, 5);
    // A character without Shift_JIS bytes goes as the code page's "?", encoded too.
    HtmlForm form;
    form.fields = { Field(KindHidden, u"q", u"é") };
    CString label;
    EXPECT_EQ(EncodeHtmlForm(form, -1, label), CString(u"q=%3F"));
}

} // namespace
