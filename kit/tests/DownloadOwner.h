// The notify window of a download and the message loop that serves it, apart from the
// test framework so that the fuzz targets use them too.
#pragma once

#include <chrono>
#include <functional>
#include <utility>
#include <vector>

#include "HttpSession.h"

namespace tiv::test {

// Handles sent messages and posted ones until done() or the time is up.
inline bool PumpUntil(const std::function<bool()>& done, int ms)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    HANDLE idle = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    bool ok = true;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        if (done()) break;
        if (std::chrono::steady_clock::now() > deadline) {
            ok = false;
            break;
        }
        WaitForSingleObject(idle, 5);
    }
    CloseKernelHandle(idle);
    return ok;
}

// The notify window of a download: records the three messages.
class DownloadOwner : public CWnd {
public:
    const UINT endMsg = RegisterWindowMessageW(kWinInetEndThread);
    const UINT progressMsg = RegisterWindowMessageW(kWinInetRecvProgress);
    const UINT fileMsg = RegisterWindowMessageW(kWinInetFileName);
    CHttpSession* session = nullptr;
    int ends = 0;
    int fileNameAsks = 0;
    CString offered; // the file name the session had when it asked
    CString target; // handed over by the file-name handler when not empty
    LRESULT fileNameReply = 0;
    std::vector<std::pair<WPARAM, LPARAM>> progress;
    std::function<void()> onProgress;

    DownloadOwner() { CreateEx(0, u"DownloadOwner", u"", 0, 0, 0, 0, 0, nullptr, nullptr); }
    ~DownloadOwner() override { DestroyWindow(); }

    LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override
    {
        if (message == endMsg) {
            ++ends;
            return 0;
        }
        if (message == fileMsg) {
            ++fileNameAsks;
            offered = session->GetFileName();
            if (!target.IsEmpty()) session->SetFileName(target);
            return fileNameReply;
        }
        if (message == progressMsg) {
            progress.emplace_back(w, l);
            if (onProgress) onProgress();
            return 0;
        }
        return CWnd::WindowProc(message, w, l);
    }
};

} // namespace tiv::test
