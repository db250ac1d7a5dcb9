// Shared by the control tests: a stand-in shell window that counts refusal beeps,
// and the transcript as plain rows.
#pragma once

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "tivctrl.h"
#include "tivdevice.h"

namespace ctrltest {

struct ShellStub : CWnd {
    int beeps = 0;
    LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override
    {
        if (message == WM_COPYDATA) {
            const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(l);
            std::int32_t kind = 0;
            if (cds->dwData == 4 && cds->cbData == 16392) {
                std::memcpy(&kind, static_cast<const BYTE*>(cds->lpData) + 16388, sizeof(kind));
                if (kind == 32) ++beeps;
            }
            return TRUE;
        }
        return CWnd::WindowProc(message, w, l);
    }
};

// One transcript event as "S:text" (speech) or "B:text@cursor" (braille).
inline std::vector<std::u16string> Events()
{
    std::vector<std::u16string> rows;
    for (const tiv::DeviceEvent& e : tiv::DeviceTranscript()) {
        if (e.kind == tiv::DeviceEvent::Speech) rows.push_back(u"S:" + e.text);
        if (e.kind == tiv::DeviceEvent::Braille) {
            std::string at = std::to_string(e.value);
            rows.push_back(u"B:" + e.text + u"@" + std::u16string(at.begin(), at.end()));
        }
    }
    return rows;
}

inline std::u16string LastSpeech()
{
    std::u16string last;
    for (const tiv::DeviceEvent& e : tiv::DeviceTranscript())
        if (e.kind == tiv::DeviceEvent::Speech) last = e.text;
    return last;
}

// Each test starts with an empty transcript and a shell that takes beeps.
class CtrlTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(shell.CreateEx(0, u"Shell", u"", 0, 0, 0, 0, 0, nullptr, nullptr));
        tiv::ClearDeviceTranscript();
    }
    void Attach(CTivCtrlBase& ctrl)
    {
        ctrl.SetLocalWnd(HwndFromId(0));
        ctrl.SetTaskWnd(&shell);
    }
    ShellStub shell;
};

} // namespace ctrltest
