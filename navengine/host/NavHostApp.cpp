/*
 * Starts the host: it brings up the main frame, opens the maps, registers the groups of console
 * commands and records a start-up note.
 */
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
    // Opened before any command is registered, so the commands find the folder set. A failure does
    // not stop the start; the result only goes into the note below.
    const int maps = m_host.SetMapsFolder(kMapsFolder);
    RegisterNavHostCommands(m_host);
    navhost::RegisterEngineCommands();
    tiv::RegisterGpsConsoleCommands();
    tiv::RegisterAmiConsoleCommands();
    tiv::RegisterPhoneConsoleCommands();
    RegisterBluetoothCommands();
    navhost::RegisterVirtualWalkCommands(m_host);
    tiv::RecordDeviceEvent(
        { tiv::DeviceEvent::Note, MbToWide(StartupMapsLine(m_host, maps), CP_UTF8), u"", 0 });
    return TRUE;
}
