// FeedView at a terminal: the console shell runs the program.
#include "MainApp.h"
#include "tivconsole.h"

int main(int argc, char** argv)
{
    CMainApp app;
    return tiv::RunConsole(app, u"FeedView", argc, argv);
}
