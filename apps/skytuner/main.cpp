// Skytuner under the console shell.
#include "MainApp.h"
#include "tivconsole.h"

int main(int argc, char** argv)
{
    CMainApp app;
    return tiv::RunConsole(app, u"Skytuner", argc, argv);
}
