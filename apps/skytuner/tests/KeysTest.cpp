// Keys that act alike on several screens: the volume commands and the menu's entries.
#include "SkytunerTestSupport.h"

namespace {

using namespace skytunertest;

class SharedKeys : public SkytunerTest { };

TEST_F(SharedKeys, VolumeUpAndDownStayWithinTheirRange)
{
    Start();
    struct Row {
        int stored;
        const char* key;
        int volume;
        const char* media;
    };
    // The player gets (volume - 10) * 70, so 6 gives -280, 10 gives 0 and 0 gives -700. A stored
    // value outside 0 to 10 is not moved to the nearer end: both 12 and -3 become 10, whichever
    // key is pressed.
    const Row rows[] = {
        { 5, "sp+up", 6, "media: volume -280" },
        { 5, "sp+down", 4, "media: volume -420" },
        { 10, "sp+up", 10, "media: volume 0" },
        { 0, "sp+down", 0, "media: volume -700" },
        { 12, "sp+up", 10, "media: volume 0" },
        { 12, "sp+down", 10, "media: volume 0" },
        { -3, "sp+up", 10, "media: volume 0" },
        { -3, "sp+down", 10, "media: volume 0" },
    };
    for (const Row& row : rows) {
        // Set directly, since the keys themselves cannot produce the values outside the range.
        Frame().m_nVolume = row.stored;
        h.ClearTranscript();
        Keys(row.key);
        EXPECT_EQ(Frame().m_nVolume, row.volume) << row.stored << " " << row.key;
        EXPECT_EQ(Media(), Lines { row.media }) << row.stored << " " << row.key;
    }
}

TEST_F(SharedKeys, TheMenuOffersTheProgrammeListsOnlyOnceAnAreaIsChosen)
{
    Start();
    h.ClearTranscript();
    Keys("sp+1-3-4");
    EXPECT_EQ(Frame().m_nInputLayer, CMainFrame::LayerMenu);
    Keys("2-4"); // "i": no such heading here
    // The refused key beeps and leaves the selection on the first heading, which the next check
    // confirms.
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(Frame().m_pMenu->GetCurrentID(), static_cast<UINT>(CMainFrame::MenuFile));
    Keys("sp+1-3-5-6");
    EXPECT_EQ(Frame().m_nInputLayer, CMainFrame::LayerScreen);

    // The first enter chooses an area; after that the same letter finds the programme lists.
    Keys("ent sp+1-3-4 2-4");
    EXPECT_EQ(Frame().m_pMenu->GetCurrentID(), static_cast<UINT>(CMainFrame::CommandProgramLists));
    h.ClearTranscript();
    Keys("1-2-3-4");
    EXPECT_EQ(Frame().m_nKeyGroup, CMainFrame::GroupDate);
    // Opening the lists sends the player the value of volume 4 and neither loads nor plays
    // anything.
    EXPECT_EQ(Media(), Lines { "media: volume -420" });
    Keys("sp+1-3-5-6");
    EXPECT_EQ(Frame().m_nKeyGroup, CMainFrame::GroupStation) << "back where the menu was opened";

    // Its close command.
    Keys("sp+1-3-4 1-2-4 1-3-5-6");
    // Closing is finished by messages still waiting, so they are handled before the program is
    // looked at.
    h.Pump();
    EXPECT_FALSE(Running());
}

} // namespace
