/*
 * Applies reading options by number to a set of controls and reads the settings back to see which
 * controls each option reached. The set holds plain pointers and may be incomplete: a control left
 * out is passed over.
 */
#include "ReadingOptions.h"

#include <gtest/gtest.h>

#include "tivctrl.h"

namespace {

struct Controls {
    CTivEdit edit;
    CTivMenuCtrl menu;
    CTivPromptCtrl prompt;
    CTivFileDialog fileDialog;
    // The pointers lead into this object, so it must outlive the set it returns.
    ReadingOptionControls All() { return { &edit, &menu, &prompt, &fileDialog }; }
};

} // namespace

TEST(ReadingOptions, EachOptionReachesItsControls)
{
    Controls c;
    ApplyReadingOption(c.All(), kReadingOptionBrailleGrade, 2);
    EXPECT_EQ(c.edit.GetReadingGrade(), 2);
    EXPECT_EQ(c.menu.GetReadingGrade(), 2);
    EXPECT_EQ(c.prompt.GetReadingGrade(), 2);
    // The file dialog takes no braille grade and stays at 0, although it does take the two
    // Japanese settings below.
    EXPECT_EQ(c.fileDialog.GetReadingGrade(), 0);

    ApplyReadingOption(c.All(), kReadingOptionAdvanceVoice, 3);
    EXPECT_EQ(c.edit.GetAdvanceVoice(), 3);

    ApplyReadingOption(c.All(), kReadingOptionJapaneseLanguage, 4);
    ApplyReadingOption(c.All(), kReadingOptionJapaneseKeys, 5);
    EXPECT_EQ(c.edit.GetJpnLangMode(), 4);
    EXPECT_EQ(c.fileDialog.GetJpnLangMode(), 4);
    EXPECT_EQ(c.edit.GetJpnKeyMode(), 5);
    EXPECT_EQ(c.fileDialog.GetJpnKeyMode(), 5);

    // Another option number changes nothing.
    EXPECT_EQ(ApplyReadingOption(c.All(), 99, 7), 0);
    EXPECT_EQ(c.edit.GetReadingGrade(), 2);
    EXPECT_EQ(c.edit.GetAdvanceVoice(), 3);
}

TEST(ReadingOptions, ControlsLeftOutArePassedOver)
{
    Controls c;
    // The pointers after the first are not given and stay null, which marks those controls as left
    // out.
    const ReadingOptionControls editOnly { &c.edit };
    for (WPARAM option : { kReadingOptionBrailleGrade, kReadingOptionAdvanceVoice,
             kReadingOptionJapaneseLanguage, kReadingOptionJapaneseKeys }) {
        EXPECT_EQ(ApplyReadingOption(ReadingOptionControls {}, option, 1), 0);
        ApplyReadingOption(editOnly, option, 1);
    }
    EXPECT_EQ(c.edit.GetReadingGrade(), 1);
    EXPECT_EQ(c.edit.GetJpnKeyMode(), 1);
    EXPECT_EQ(c.menu.GetReadingGrade(), 0);
    EXPECT_EQ(c.fileDialog.GetJpnLangMode(), 0);
}
