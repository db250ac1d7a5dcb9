/*
 * Checks how form fields are encoded and gathered for sending, and how radio buttons, selects and
 * resets change them. The fixture converts one page with four forms into the global element list,
 * and the tests then find elements by type and name, change them in place and build the form data
 * again.
 */
#include <gtest/gtest.h>

#include "HtmlText.h"
#include "PageForm.h"
#include "codepage.h"
#include "tivtest.h"

namespace {

using pagewalk::BuildFormData;

TEST(PageForm, UrlEncodingPerCharset)
{
    const auto rows = tiv::test::ReadCaseTable(std::string(PAGEWALK_PAGE_TEST_DATA) + "/form_encoding.tsv");
    ASSERT_GT(rows.size(), 6u);
    for (const auto& row : rows) {
        // The cells are the page charset, the text and the encoded result.
        ASSERT_EQ(row.size(), 3u);
        const CString charset = MbToCString(row[0], CP_UTF8);
        EXPECT_EQ(
            tiv::test::Utf8(pagewalk::UrlEncodeForPage(MbToCString(row[1], CP_UTF8), charset).str()), row[2])
            << row[0] << " " << row[1];
    }
}

// A converted page with the forms of the tests; element indexes found by name.
class FormPage : public testing::Test {
protected:
    void SetUp() override
    {
        const std::string html = R"(<form action="/echo" method="get">
<input type="text" name="q" value="駅">
<input type="password" name="pw">
<input type="checkbox" name="c1" checked>
<input type="checkbox" name="c2" value="v2">
<input type="radio" name="r" value="a">
<input type="radio" name="R" value="b" checked>
<input type="hidden" name="h" value="1">
<select name="city"><option>東京<option value="osk" selected>大阪</select>
<textarea name="memo">行1</textarea>
<input type="submit" name="go" value="検索">
<input type="submit" name="go2" value="別">
<input type="reset">
<input type="button" name="b" value="押す">
</form>
<form action="/r"><input type="radio" name="r" value="z" checked></form>
<form action="/img"><input type="image" name="i" alt="送信"><input type="text" name="t"></form>
<form action="/none"></form>)";
        // HtmlToText is given code page bytes, so the UTF-8 literal is converted first. The
        // elements it makes are global and last until HtmlFreeElements.
        HtmlToText(WideToMb(MbToWide(html, CP_UTF8), CP_ACP).c_str());
    }
    void TearDown() override { HtmlFreeElements(); }
    // The index of the nth element of a masked type with that name (0-based).
    int Find(std::int32_t masked, const char* name, int nth = 0)
    {
        for (int i = 0; i < HtmlGetElementCount(); ++i) {
            const PageElement* e = HtmlGetElement(i);
            bool same = name ? (e->name && std::string(e->name) == name) : !e->name;
            // nth counts down only on a full match, because the tests before it cut the expression
            // short. With nth 1, the first match lowers it to 0 and the second is returned.
            if ((e->type & PE_FIELD_MASK) == masked && same && nth-- == 0) return i;
        }
        ADD_FAILURE() << name;
        // Data takes -1 as "no button clicked", so only the failure recorded above makes a missed
        // element visible.
        return -1;
    }
    int Form(int nth)
    {
        // Counts form starts from 0 in page order. A number past the last form gives -1.
        int n = 0;
        for (int i = 0; i < HtmlGetElementCount(); ++i)
            if (pagewalk::IsFormStart(HtmlGetElement(i)) && n++ == nth) return i;
        return -1;
    }
    std::string Data(int form, int clicked, const char16_t* charset = u"")
    {
        return tiv::test::Utf8(BuildFormData(form, clicked, charset).str());
    }
};

TEST_F(FormPage, DataOfTheSentFields)
{
    // Without a charset the expected bytes are Shift_JIS: 駅 is 0x89 0x77, and 0x77 is the letter
    // w, hence "%89w". A checked box without a value sends an empty one, while unchecked boxes,
    // the reset and the plain button send nothing.
    const int form = Form(0);
    // Sent from a text field: as if the first submit button had been pressed.
    EXPECT_EQ(Data(form, -1), "q=%89w&pw=&c1=&R=b&h=1&city=osk&memo=%8Ds1&go=%8C%9F%8D%F5");
    // The clicked submit button takes the place of the first one, so "go" is missing.
    EXPECT_EQ(
        Data(form, Find(PE_INPUT_SUBMIT, "go2")), "q=%89w&pw=&c1=&R=b&h=1&city=osk&memo=%8Ds1&go2=%95%CA");
    EXPECT_EQ(Data(form, -1, u"utf-8"),
        "q=%E9%A7%85&pw=&c1=&R=b&h=1&city=osk&memo=%E8%A1%8C1&go=%E6%A4%9C%E7%B4%A2");
    // An image button sends a pair of coordinates, 0 and 0 when it was not clicked, under its
    // name.
    EXPECT_EQ(Data(Form(2), -1), "i.x=0&i.y=0&t=");
    EXPECT_EQ(Data(Form(3), -1), "");
    EXPECT_EQ(Data(form + 1, -1), "") << "not a form start";
}

TEST_F(FormPage, APasswordWithAValueIsReported)
{
    // Starts as true so that the first check proves BuildFormData also clears the flag.
    bool sent = true;
    BuildFormData(Form(0), -1, u"", &sent);
    EXPECT_FALSE(sent);
    pagewalk::SetElementValue(*HtmlGetElement(Find(PE_INPUT_PASSWORD, "pw")), "secret");
    BuildFormData(Form(0), -1, u"", &sent);
    EXPECT_TRUE(sent);
}

TEST_F(FormPage, RadioSelectAndReset)
{
    const int form = Form(0);
    // Three buttons answer to this name: "r" and "R" form one group in the first form, and the
    // last belongs to the second form.
    const int a = Find(PE_INPUT_RADIO, "r"), b = Find(PE_INPUT_RADIO, "R"),
              other = Find(PE_INPUT_RADIO, "r", 1);
    pagewalk::SelectRadio(form, "r", a);
    EXPECT_EQ(HtmlGetElement(a)->on, 1);
    EXPECT_EQ(HtmlGetElement(b)->on, 0) << "names match without regard to case";
    EXPECT_EQ(HtmlGetElement(other)->on, 1) << "another form keeps its radio buttons";

    const int select = Find(PE_SELECT, "city");
    // The options follow their select in the element list: select + 1 is 東京, select + 2 is 大阪.
    pagewalk::SelectOption(select, select + 1);
    EXPECT_EQ(HtmlGetElement(select + 1)->on, 1);
    EXPECT_EQ(HtmlGetElement(select + 2)->on, 0);
    HtmlGetElement(Find(PE_INPUT_CHECKBOX, "c2"))->on = 1;
    pagewalk::SetElementValue(*HtmlGetElement(Find(PE_INPUT_TEXT, "q")), "typed");
    // 東京 has no value attribute, so its text is sent.
    EXPECT_EQ(Data(form, -1), "q=typed&pw=&c1=&c2=v2&r=a&h=1&city=%93%8C%8B%9E&memo=%8Ds1&go=%8C%9F%8D%F5");

    // Brings back the text, box, radio button and option changed above, so the data equals that of
    // the untouched page.
    pagewalk::ResetForm(form);
    EXPECT_EQ(Data(form, -1), "q=%89w&pw=&c1=&R=b&h=1&city=osk&memo=%8Ds1&go=%8C%9F%8D%F5");
    pagewalk::ResetForm(form + 1); // not a form start: nothing
}

} // namespace
