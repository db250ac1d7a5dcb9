/*
 * Feeds download progress to OnWinInetRecvProgress and checks what is announced and how often the
 * cue sounds, then creates a frame to see what MainFramePreCreateWindow leaves in its creation
 * data. RecordingFrame collects the texts, while the cues are counted in the device transcript,
 * which each progress test clears first.
 */
#include <gtest/gtest.h>

#include "MainFrameWindow.h"
#include "tivdevice.h"

namespace {

struct Said {
    CString text;
    bool speech;
    BOOL wait;
};

class RecordingFrame : public CAnnouncer {
public:
    std::vector<Said> said;
    void Announce(const CString& text, int position, int mode, BOOL wait) override
    {
        EXPECT_EQ(position, -1);
        EXPECT_EQ(mode, -1);
        said.push_back({ text, true, wait });
    }
    void AnnounceBrailleOnly(const CString& text, int, int) override
    {
        said.push_back({ text, false, FALSE });
    }
};

int Cues()
{
    int n = 0;
    for (const auto& e : tiv::DeviceTranscript())
        if (e.kind == tiv::DeviceEvent::Sound && e.text == u"copy.wav") ++n;
    return n;
}

TEST(DownloadProgress, AnnouncesAsTheDeviceDoes)
{
    tiv::ClearDeviceTranscript();
    RecordingFrame frame;
    OnWinInetRecvProgress(frame, 37, 1000);
    OnWinInetRecvProgress(frame, 37, 2000);
    OnWinInetRecvProgress(frame, 100, 3000);
    OnWinInetRecvProgress(frame, 100, 3000);
    OnWinInetRecvProgress(frame, 0, (5 << 19)); // 2.5 MiB
    OnWinInetRecvProgress(frame, 38, 4000);
    // All six calls sound the cue, but only five announce. The repeated 37 is silent while the
    // repeated 100 is not, and percent 0 gives the size in braille only: 5 << 19 is 2621440 bytes,
    // cut down to 2mb.
    EXPECT_EQ(Cues(), 6);
    ASSERT_EQ(frame.said.size(), 5u);
    EXPECT_EQ(frame.said[0].text, CString(u"37%"));
    EXPECT_FALSE(frame.said[0].wait);
    EXPECT_EQ(frame.said[1].text, CString(u"100%"));
    EXPECT_TRUE(frame.said[1].wait);
    EXPECT_EQ(frame.said[2].text, CString(u"100%"));
    EXPECT_EQ(frame.said[3].text, CString(u"2mb"));
    EXPECT_FALSE(frame.said[3].speech);
    EXPECT_EQ(frame.said[4].text, CString(u"38%"));
}

TEST(DownloadProgress, InStepsEachStepOnce)
{
    tiv::ClearDeviceTranscript();
    RecordingFrame frame;
    for (int percent : { 3, 5, 7, 12, 14, 100 })
        OnWinInetRecvProgress(frame, percent, 1000, 5);
    EXPECT_EQ(Cues(), 6);
    // With a step of 5, percent 3 is below the first step, 7 and 14 repeat a step already
    // announced, and 12 is rounded down to 10.
    ASSERT_EQ(frame.said.size(), 3u);
    EXPECT_EQ(frame.said[0].text, CString(u"5%"));
    EXPECT_EQ(frame.said[1].text, CString(u"10%"));
    EXPECT_EQ(frame.said[2].text, CString(u"100%"));
}

class PlainFrame : public CFrameWnd {
public:
    CREATESTRUCT seen {};
    BOOL PreCreateWindow(CREATESTRUCT& cs) override
    {
        BOOL ok = MainFramePreCreateWindow(*this, cs);
        // Copied after the call, so it holds the values the window is created with.
        seen = cs;
        return ok;
    }
};

TEST(MainFramePreCreate, ClearsStylesAndUsesAPlainClass)
{
    // Not deleted here, because an MFC frame deletes itself when its window is destroyed.
    auto* frame = new PlainFrame;
    ASSERT_TRUE(frame->LoadFrame(128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    EXPECT_EQ(frame->seen.style, 0);
    EXPECT_EQ(frame->seen.dwExStyle, 0u);
    ASSERT_NE(frame->seen.lpszClass, nullptr);
    EXPECT_EQ(CString(frame->seen.lpszClass), CString(AfxRegisterWndClass(0)));
    frame->DestroyWindow();
}

} // namespace
