// The navigator under the console shell, with the console's commands for its devices.
#include "BtConsole.h"
#include "CompassApp.h"

#include "amiconsole.h"
#include "gpsconsole.h"
#include "tivconsole.h"
#include "tivphoneconsole.h"

int main(int argc, char** argv)
{
    tiv::RegisterGpsConsoleCommands();
    tiv::RegisterAmiConsoleCommands();
    tiv::RegisterPhoneConsoleCommands();
    serialgps::RegisterBtConsoleCommands();
    CCompassApp app;
    return tiv::RunConsole(app, u"compass", argc, argv);
}
