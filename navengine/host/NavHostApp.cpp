#include "NavHostApp.h"

#include "BluetoothCommands.h"
#include "EngineCommands.h"
#include "NavHostCommands.h"
#include "VirtualWalkCommands.h"
#include "TivFrameWnd.h"

#include "amiconsole.h"
#include "codepage.h"
#include "gpsconsole.h"
#include "tivdevice.h"
#include "tivphoneconsole.h"

namespace {

constexpr const char16_t* kMapsFolder = u"\\flashdisk\\maps";

} // namespace

BOOL CNavHostApp::InitInstance()
{
    CTivWinApp::InitInstance();
    if (!StartMainFrame(new CTivFrameWnd)) return FALSE;
    m_host.SetMapsFolder(kMapsFolder);
    RegisterNavHostCommands(m_host);
    navhost::RegisterEngineCommands();
    tiv::RegisterGpsConsoleCommands();
    tiv::RegisterAmiConsoleCommands();
    tiv::RegisterPhoneConsoleCommands();
    RegisterBluetoothCommands();
    navhost::RegisterVirtualWalkCommands();
    for (const std::string& line : RunNavHostCommand(m_host, "maps", ""))
        tiv::RecordDeviceEvent({ tiv::DeviceEvent::Note, MbToWide(line, CP_UTF8), u"", 0 });
    return TRUE;
}
