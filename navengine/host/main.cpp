// NavHost at a terminal: the navigation engine under the console shell.
#include "NavHostApp.h"
#include "tivconsole.h"

int main(int argc, char** argv)
{
    CNavHostApp app;
    return tiv::RunConsole(app, u"NavHost", argc, argv);
}
