// A main window on the radio base for the tests: the shared operations with a test program's
// files and status texts, and a busy rule that counts its calls.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "RadioFrame.h"
#include "TivWinApp.h"
#include "tivharness.h"

namespace radiotest {

inline constexpr RadioStatusText kStatusTexts[] = { { 3, u"放送局を取得中" }, { 10, u"番組表を取得中" } };

inline constexpr RadioProgram kProgram {
    .aacFile = u"\\flashdisk\\program\\RadioTestTemp.AAC",
    .workFile = u"\\windows\\RadioTestWork.txt",
    .errorLog = u"\\flashdisk\\program\\RadioTestErrLog.txt",
    .idleKind = 25,
    .postUtf8 = true,
    .refuseEmptyUrl = true,
    .keepRequestLog = true,
    .statusTexts = kStatusTexts,
};

// What a transaction left when its end message came.
struct Outcome {
    // A copy, so it stays readable after OnEnd has ended the session.
    HttpError error {};
    bool succeeded = false;
    DWORD status = 0;
    CString url, contentType, contentEncoding, headers, errorText;
    std::string data;
};

class CTestFrame : public CRadioFrame {
public:
    CTestFrame()
        : CRadioFrame(kProgram)
    {
    }
    void UpdateBusyState() override { ++busyUpdates; }
    int OnCreate(LPCREATESTRUCT cs)
    {
        // The base class goes first; if it fails, -1 makes the window creation fail and no
        // controls or player are made.
        if (CTivFrameWnd::OnCreate(cs) == -1) return -1;
        CreateControls();
        AttachControls();
        CreatePlayer();
        return 0;
    }
    void OnClose()
    {
        CancelSession();
        CTivFrameWnd::OnClose();
    }
    LRESULT OnEnd(WPARAM, LPARAM)
    {
        // An end message that finds no session is ignored and not counted.
        if (!m_pSession) return 0;
        // The results are read once the worker thread is done, and before EndSession, because they
        // come from the session.
        m_pSession->WaitForThread();
        last = Outcome {};
        last.error = *m_pSession->GetError();
        last.succeeded = ReplySucceeded(*m_pSession);
        last.status = m_pSession->GetStatusCode();
        last.url = m_pSession->GetUrl();
        last.contentType = m_pSession->GetContentType();
        last.contentEncoding = m_pSession->GetContentEncoding();
        last.headers = m_pSession->GetResponseHeaders();
        last.errorText = GetHttpErrorText();
        CByteArray bytes;
        m_pSession->GetData(bytes);
        // The explicit size keeps a body with zero bytes in it whole.
        last.data.assign(
            reinterpret_cast<const char*>(bytes.GetData()), static_cast<std::size_t>(bytes.GetSize()));
        EndSession();
        // Counted last: Fetch waits for this number to grow, and by then the outcome is complete.
        ++ends;
        return 0;
    }

    int busyUpdates = 0;
    int ends = 0;
    Outcome last;

    DECLARE_MESSAGE_MAP()
};

class CTestApp : public CTivWinApp {
public:
    BOOL InitInstance() override
    {
        CTivWinApp::InitInstance();
        return StartMainFrame(new CTestFrame);
    }
    // A null main window stays null through the cast, which is what SetUp tests for.
    CTestFrame* Frame() const { return static_cast<CTestFrame*>(m_pMainWnd); }
};

// The test window started under the test shell.
class RadioFrameTest : public testing::Test {
protected:
    void SetUp() override
    {
        // CreateDirectoryW makes one level at a time, so the parent comes first. The results are
        // not checked, so folders that already exist do no harm.
        CreateDirectoryW(u"\\flashdisk", nullptr);
        CreateDirectoryW(u"\\flashdisk\\program", nullptr);
        ASSERT_TRUE(h.Start(app, u"RadioTest"));
        ASSERT_NE(app.Frame(), nullptr);
    }
    CTestFrame& Frame() { return *app.Frame(); }
    // Starts a request and waits (real time) for its end.
    Outcome Fetch(const std::u16string& url, LPCWSTR body = nullptr, LPCWSTR headers = nullptr)
    {
        // Read before the start, so an end that arrives during StartHttpRequest counts too. The
        // checks are not fatal: after a timeout the caller gets the outcome of the previous
        // request, or an empty one.
        const int ends = Frame().ends;
        EXPECT_EQ(Frame().StartHttpRequest(CString(url), body, headers), 0);
        EXPECT_TRUE(h.WaitUntil([&] { return Frame().ends > ends; }, 30000)) << "no end for " << CString(url);
        return Frame().last;
    }

    // Declared before the harness, so it is destroyed after it.
    CTestApp app;
    tiv::ShellHarness h;
};

} // namespace radiotest
