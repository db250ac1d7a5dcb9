// The search form on the screen: field navigation with its skips, text entry, a select
// changed through the list, and the toggles of check boxes and radio buttons.
#include "TransitTestSupport.h"

namespace {

using namespace transittest;

class FormScreen : public TransitTest { };

constexpr const char* kNext = "sp+4-5";
constexpr const char* kPrevious = "sp+1-2";

// Where each key leaves the focus: a field's name, or "close" for the close button.
std::string Focused(CMainFrame& frame)
{
    if (frame.FocusItem == 1) return "close";
    FormField* f = frame.CurrentField();
    return f ? Utf8(f->Name) : "?";
}

TEST_F(FormScreen, NavigationSkipsWhatCannotBeFocused)
{
    Start();
    // Hidden fields, options, unchecked radio buttons, the select without options and the
    // fields "Czu" and "Sop" are never reached.
    const std::vector<std::string> forwards = { "eki2", "eki3", "Dym", "Ddd", "Dhh", "Dmn1", "Dmn2", "Cway",
        "Cexp", "Cair", "search", "close", "eki1" };
    for (const std::string& want : forwards) {
        h.Keys(kNext);
        EXPECT_EQ(Focused(Frame()), want);
    }
    const std::vector<std::string> backwards = { "close", "search", "Cair", "Cexp", "Cway", "Dmn2", "Dmn1",
        "Dhh", "Ddd", "Dym", "eki3", "eki2", "eki1", "close" };
    for (const std::string& want : backwards) {
        h.Keys(kPrevious);
        EXPECT_EQ(Focused(Frame()), want);
    }
}

TEST_F(FormScreen, ShowsEachKindOfField)
{
    Start();
    struct Case {
        const char16_t* field;
        std::string spoken;
    };
    const Case cases[] = {
        { u"eki2", "speech: 到着駅 " },
        { u"Dym", "speech: 月 2026年4月" },
        { u"Ddd", "speech: 日 1日" },
        { u"Dhh", "speech: 時 10時" },
        { u"Cway", "speech: 出発 選択" },
        { u"search", "speech: 検索" },
    };
    for (const Case& c : cases) {
        h.ClearTranscript();
        GoToField(c.field);
        EXPECT_TRUE(Has(ConsoleLines(), c.spoken)) << c.spoken << testing::PrintToString(ConsoleLines());
    }
}

TEST_F(FormScreen, StationNamesAreTypedAsText)
{
    Start();
    Type(u"東京");
    h.Keys(kNext);
    Type(u"新大阪");
    h.Keys(kNext);
    EXPECT_EQ(Field(u"eki1")->Value, u"東京");
    EXPECT_EQ(Field(u"eki2")->Value, u"新大阪");
    // Coming back shows the value kept.
    const Lines lines = After("sp+1-2 sp+1-2");
    EXPECT_TRUE(Has(lines, "speech: 出発駅 東京")) << testing::PrintToString(lines);
}

TEST_F(FormScreen, DirectEntryTakesEveryKeyUntilItEnds)
{
    Start();
    h.Keys("bs+1-4");
    EXPECT_TRUE(Frame().EditInputMode);
    // Typed letters and even the next-item key go to the edit.
    h.Keys("1-2 1 sp+4-5");
    EXPECT_TRUE(Frame().EditInputMode);
    EXPECT_EQ(CurrentName(), u"eki1");
    // 218 reaches the edit as "n", which ends the entry without typing it.
    h.Keys("sp+1-3-5-6");
    EXPECT_FALSE(Frame().EditInputMode);
    EXPECT_TRUE(Running());
    h.Keys(kNext);
    EXPECT_EQ(CurrentName(), u"eki2");
    EXPECT_EQ(Field(u"eki1")->Value.Find(u'n'), -1);
    EXPECT_NE(Field(u"eki1")->Value.Find(u"ba"), -1) << Utf8(Field(u"eki1")->Value);
}

TEST_F(FormScreen, ASelectChangesThroughTheList)
{
    Start();
    GoToField(u"Dhh");
    const Lines lines = After("sp+4");
    EXPECT_TRUE(Has(lines, "speech: 11時")) << testing::PrintToString(lines);
    h.Keys(kNext);
    EXPECT_EQ(Field(u"Dhh")->Value, u"11");
    // The list shows the stored choice when the field comes back.
    const Lines again = After(kPrevious);
    EXPECT_TRUE(Has(again, "speech: 時 11時")) << testing::PrintToString(again);
}

TEST_F(FormScreen, CheckBoxesToggle)
{
    Start();
    GoToField(u"Cexp");
    EXPECT_EQ(Field(u"Cexp")->Type, 13);
    h.Keys("sp");
    EXPECT_EQ(Field(u"Cexp")->Type, 12);
    h.Keys("sp");
    EXPECT_EQ(Field(u"Cexp")->Type, 13);
    // Keys without meaning on a check box beep.
    h.ClearTranscript();
    h.Keys("1-2");
    EXPECT_EQ(Field(u"Cexp")->Type, 13);
}

TEST_F(FormScreen, ACheckedRadioButtonPassesItsCheckOnAndWraps)
{
    Start();
    GoToField(u"Cway");
    const std::vector<std::string> values = { "1", "2", "0", "1" };
    for (const std::string& want : values) {
        h.Keys("sp");
        const FormField* f = Frame().CurrentField();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->Type, 11);
        EXPECT_EQ(Utf8(f->Value), want);
        int checked = 0;
        for (const FormField& g : Frame().SearchForm.Fields)
            checked += g.Name == u"Cway" && g.Type == 11;
        EXPECT_EQ(checked, 1);
    }
}

TEST_F(FormScreen, CloseKeys)
{
    Start();
    // 88 does nothing on the search form; 218 closes it.
    h.Keys("sp+1-5");
    EXPECT_TRUE(Running());
    h.Keys("sp+1-3-5-6");
    ASSERT_TRUE(h.WaitUntil([this] { return !Running(); }, 5000));
}

TEST_F(FormScreen, EnterOnTheCloseButtonCloses)
{
    Start();
    h.Keys(kPrevious);
    ASSERT_EQ(Frame().FocusItem, 1);
    h.Keys("ent");
    ASSERT_TRUE(h.WaitUntil([this] { return !Running(); }, 5000));
}

} // namespace
