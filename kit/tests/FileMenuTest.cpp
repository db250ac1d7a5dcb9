/*
 * Checks which choice the file menu reports for a series of keys, with and without the command
 * that forgets the login.
 */
#include <gtest/gtest.h>

#include "FileMenu.h"

namespace {

using namespace tiv::brlkey;

TEST(FileMenu, CommandsAndWhatEachKeyChooses)
{
    struct Case {
        bool forgetLogin;
        std::vector<UINT> keys;
        file_menu::Choice choice;
    };
    const Case cases[] = {
        { true, { Enter, file_menu::HotEnd }, file_menu::Choice::End },
        { true, { Enter, file_menu::HotForget }, file_menu::Choice::ForgetLogin },
        { false, { Enter, file_menu::HotForget }, file_menu::Choice::Open }, // no such command
        { true, { Exit }, file_menu::Choice::Left },
        { true, { Back }, file_menu::Choice::Left },
        { true, { Enter }, file_menu::Choice::Open },
    };
    // Each case gets a new menu, so no state carries over from the case before.
    for (const Case& c : cases) {
        CTivMenuCtrl menu;
        file_menu::Open(menu, c.forgetLogin);
        EXPECT_TRUE(menu.IsOpen());
        file_menu::Choice choice = file_menu::Choice::Open;
        // Only the answer to the last key is compared. For Enter followed by a hot key, the answer
        // to Enter is overwritten.
        for (UINT key : c.keys)
            choice = file_menu::OnKey(menu, key);
        EXPECT_EQ(choice, c.choice) << c.keys.back();
    }
}

} // namespace
