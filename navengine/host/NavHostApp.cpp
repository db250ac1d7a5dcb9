#include "NavHostApp.h"

#include "BluetoothCommands.h"
#include "NavHostCommands.h"
#include "TivFrameWnd.h"

#include "codepage.h"
#include "tivdevice.h"

namespace {

constexpr const char16_t* kMapsFolder = u"\\flashdisk\\maps";

} // namespace

BOOL CNavHostApp::InitInstance()
{
    CTivWinApp::InitInstance();
    if (!StartMainFrame(new CTivFrameWnd)) return FALSE;
    m_host.SetMapsFolder(kMapsFolder);
    RegisterNavHostCommands(m_host);
    RegisterBluetoothCommands();
    for (const std::string& line : RunNavHostCommand(m_host, "maps", ""))
        tiv::RecordDeviceEvent({ tiv::DeviceEvent::Note, MbToWide(line, CP_UTF8), u"", 0 });
    return TRUE;
}
