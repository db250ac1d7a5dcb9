// Schedule under the console shell.
#include "ScheduleApp.h"
#include "tivconsole.h"

int main(int argc, char** argv)
{
    CMainApp app;
    return tiv::RunConsole(app, u"Schedule", argc, argv);
}
