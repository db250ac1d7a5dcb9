/*
 * Checks how conversion progress is spoken and ticked, and which message belongs to each result
 * code. A recording announcer collects the spoken texts, while the ticks are counted from the
 * device transcript.
 */
#include <gtest/gtest.h>

#include "ConversionProgress.h"
#include "tivdevice.h"

namespace {

// Keeps the wait flag beside the text, because the test checks that 100% waits for the speech and
// the other percents do not.
class RecordingFrame : public CAnnouncer {
public:
    std::vector<std::pair<CString, BOOL>> said;
    void Announce(const CString& text, int, int, BOOL wait) override { said.push_back({ text, wait }); }
    void AnnounceBrailleOnly(const CString&, int, int) override { }
};

int Ticks()
{
    // Other sounds in the transcript are not counted, only those played from copy.wav.
    int n = 0;
    for (const auto& e : tiv::DeviceTranscript())
        n += e.kind == tiv::DeviceEvent::Sound && e.text == u"copy.wav";
    return n;
}

TEST(ConversionProgress, ChangedPercentsAreToldAndEveryTwentyFirstCallTicks)
{
    tiv::ClearDeviceTranscript();
    RecordingFrame frame;
    CConversionProgress progress;
    // Calls 1 to 21 report 0 and calls 22 to 31 report 50, so 31 calls give just two
    // announcements.
    for (int call = 0; call < 31; ++call)
        progress.Report(frame, call < 21 ? 0 : 50);
    ASSERT_EQ(frame.said.size(), 2u);
    EXPECT_EQ(frame.said[0], std::make_pair(CString(u"  0%"), FALSE));
    EXPECT_EQ(frame.said[1], std::make_pair(CString(u" 50%"), FALSE));
    EXPECT_EQ(Ticks(), 1); // the 21st call
    // 0 again (a new conversion) starts the count afresh: the 21st call from there ticks.
    for (int call = 0; call < 20; ++call)
        progress.Report(frame, 0);
    // Ten calls had passed since the first tick. Without the fresh start, the eleventh of these 20
    // calls would have ticked and the count here would be 2.
    EXPECT_EQ(Ticks(), 1);
    progress.Report(frame, 100);
    EXPECT_EQ(Ticks(), 2);
    // 100 waits for the speech.
    EXPECT_EQ(frame.said.back(), std::make_pair(CString(u"100%"), TRUE));
}

TEST(ConversionProgress, ResultMessages)
{
    EXPECT_EQ(ConversionResultText(0), CString(u"変換しました"));
    EXPECT_EQ(ConversionResultText(-1), CString(u"入力フォルダ内にBESファイルが見つかりませんでした"));
    EXPECT_EQ(ConversionResultText(-2), CString(u"入力フォルダ名が入力されていません"));
    EXPECT_EQ(ConversionResultText(-3), CString(u"出力フォルダ名が入力されていません"));
    EXPECT_EQ(ConversionResultText(-4), CString(u"変換に失敗した巻があります"));
}

} // namespace
