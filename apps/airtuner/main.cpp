// Airtuner under the console shell, with the console's commands for its GPS sources: the
// built-in receiver's and the Bluetooth port's NMEA logs, the phone, the paired devices.
#include "BtConsole.h"
#include "MainApp.h"
#include "gpsconsole.h"
#include "tivconsole.h"
#include "tivphoneconsole.h"

int main(int argc, char** argv)
{
    tiv::RegisterGpsConsoleCommands();
    tiv::RegisterPhoneConsoleCommands();
    serialgps::RegisterBtConsoleCommands();
    CMainApp app;
    return tiv::RunConsole(app, u"Airtuner", argc, argv);
}
