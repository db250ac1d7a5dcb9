// Sample at a terminal: the console shell runs the program, with a simulated embosser at hand
// ("embosser [COMn]") for printing books.
#include "EmbosserConsole.h"
#include "MainApp.h"
#include "tivconsole.h"

int main(int argc, char** argv)
{
    pgmtlink::RegisterEmbosserConsoleCommand();
    CMainApp app;
    return tiv::RunConsole(app, u"Sample", argc, argv);
}
