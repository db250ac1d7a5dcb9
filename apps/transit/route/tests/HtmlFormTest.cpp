// Finding the route form in a page and reading its fields, and the value changes.
#include <gtest/gtest.h>

#include "HtmlForm.h"
#include "TableRows.h"

namespace {

using namespace transittest;

// Handed to FindForm and ParseForm as the address of the page itself.
const CString kBase = u"http://127.0.0.1/transit/index.html";

// A form as one line: method, action, Current, then each field as "code name=value (label)".
std::string Describe(const HtmlForm& form)
{
    // A form counts as none only when fields, method and action are all empty, so one with just an
    // action still gets its full line.
    if (!form.HasFields() && form.Method.IsEmpty() && form.Action.IsEmpty()) return "none";
    std::string text = Utf8(form.Method) + " " + Utf8(form.Action) + " @" + std::to_string(form.Current);
    // The type is written as its number, so renumbering the field types changes the text expected
    // in find_form.tsv.
    for (const FormField& f : form.Fields)
        text += " | " + std::to_string(f.Type) + " " + Utf8(f.Name) + "=" + Utf8(f.Value) + " ("
            + Utf8(f.Label) + ")";
    return text;
}

// page	action wanted	name wanted	the form found
TEST(HtmlForm, FindsAndReadsFormsAsTheTableSays)
{
    const auto rows = ReadRows("find_form.tsv", 4);
    // ReadRows gives no rows for a table it can't open, and without this check the loop would then
    // pass having compared nothing.
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
        SCOPED_TRACE(row[0]);
        // The page, the action and the name come from the first three cells, where an empty cell
        // gives an empty string. The whole form is compared as one line.
        EXPECT_EQ(Describe(transit::FindForm(Wide(row[0]), Wide(row[1]), Wide(row[2]), kBase)), row[3]);
    }
}

// tag	attribute	value	1 when it holds
TEST(HtmlForm, AttributeTest)
{
    const auto rows = ReadRows("tag_attributes.tsv", 4);
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
        SCOPED_TRACE(row[0] + " " + row[1] + "=" + row[2]);
        // Just the exact text "1" means true. A row without a fourth cell expects false, because
        // ReadRows fills it with an empty string.
        EXPECT_EQ(transit::TagAttributeIs(Wide(row[0]), Wide(row[1]), Wide(row[2])), row[3] == "1");
    }
}

// Gives nine fields, which ValueChanges addresses by position: check boxes at 0 and 1, radio
// buttons at 2 and 3, the text field at 4, the hidden field of the same name at 5, the select at 6
// and its options at 7 and 8.
HtmlForm SampleForm()
{
    return transit::ParseForm(u"<form action=\"s\">"
                              u"<input type=\"checkbox\" name=\"c\" value=\"1\" checked>a"
                              u"<input type=\"checkbox\" name=\"c\" value=\"2\">b"
                              u"<input type=\"radio\" name=\"r\" value=\"x\" checked>x"
                              u"<input type=\"radio\" name=\"r\" value=\"y\">y"
                              u"<input name=\"t\" value=\"v\"><input type=\"hidden\" name=\"t\" value=\"h\">"
                              u"<select name=\"s\"><option value=\"o1\">1<option value=\"o2\">2</select>"
                              u"</form>",
        kBase);
}

TEST(HtmlForm, ValueChanges)
{
    HtmlForm form = SampleForm();
    // An ASSERT, since the lines below index up to field 6 and a shorter list would be read past
    // its end.
    ASSERT_EQ(form.Fields.size(), 9u);
    EXPECT_EQ(form.Fields[0].Label, u"a");
    EXPECT_EQ(form.Fields[1].Label, u"b");

    // The number is a position among all fields of the form, not among those of that name. For "c"
    // the two happen to agree, but for "r" below, 3 means Fields[3], the second of its two
    // buttons.
    transit::SetChecked(form, u"c", 1);
    EXPECT_EQ(form.Fields[0].Type, FieldCheckbox);
    EXPECT_EQ(form.Fields[1].Type, FieldCheckboxChecked);
    // No field has position -1, so this leaves the box unchecked.
    transit::SetChecked(form, u"c", -1);
    EXPECT_EQ(form.Fields[1].Type, FieldCheckbox);
    transit::SetChecked(form, u"r", 3);
    EXPECT_EQ(form.Fields[2].Type, FieldRadio);
    EXPECT_EQ(form.Fields[3].Type, FieldRadioChecked);

    // Only the text field of that name takes a value, not the hidden one.
    transit::SetFieldValue(form, u"t", u"new");
    EXPECT_EQ(form.Fields[4].Value, u"new");
    EXPECT_EQ(form.Fields[5].Value, u"h");

    // With no option marked as selected, the select starts with the value of its first option.
    EXPECT_EQ(form.Fields[6].Value, u"o1");
    // Here the number counts the options of the select from 0, so 1 picks "o2". Position 5 lies
    // past the two options and leaves the value empty.
    transit::SelectOption(form, u"s", 1);
    EXPECT_EQ(form.Fields[6].Value, u"o2");
    transit::SelectOption(form, u"s", 5);
    EXPECT_EQ(form.Fields[6].Value, u"");
}

TEST(HtmlForm, DateAndTimeListsGetTheirLabels)
{
    HtmlForm form = transit::ParseForm(u"<form ><select name=\"Dym\"><option value=\"1\">4月</select>"
                                       u"<select name=\"Dmn2\"><option value=\"0\">0</select>"
                                       u"<select name=\"other\"><option value=\"0\">0</select></form>",
        kBase);
    transit::LabelDateTimeLists(form);
    // Each select is followed by its one option, so the selects are at 0, 2 and 4 and the options
    // at 1, 3 and 5.
    ASSERT_EQ(form.Fields.size(), 6u);
    // The select takes the unit from its option text "4月", while the option keeps its own label.
    // "Dmn2" and "other", whose options read just "0", stay without a label.
    EXPECT_EQ(form.Fields[0].Label, u"月");
    EXPECT_EQ(form.Fields[2].Label, u"");
    EXPECT_EQ(form.Fields[4].Label, u"");
    EXPECT_EQ(form.Fields[1].Label, u"4月");
}

} // namespace
