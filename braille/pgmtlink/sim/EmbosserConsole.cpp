/*
 * Runs simulated embossers from a console command: the argument picks the port, an embosser is
 * started there, and each output it reports becomes a note event. Running embossers are owned by a
 * static map keyed by port, so they live on after the command returns.
 */
#include "EmbosserConsole.h"

#include "SimulatedEmbosser.h"

#include "codepage.h"
#include "tivconsole.h"
#include "tivdevice.h"

#include <map>
#include <memory>
#include <string>

namespace pgmtlink {

namespace {

void Say(const std::string& text)
{
    tiv::RecordDeviceEvent({ tiv::DeviceEvent::Note, MbToWide(text, CP_UTF8), u"", 0 });
}

std::string Describe(const std::string& port, const EmbossedOutput& out)
{
    if (out.graphic)
        return "embosser " + port + ": graphic of " + std::to_string(out.dots.size())
            + (out.dots.size() == 1 ? " dot" : " dots");
    return "embosser " + port + ": " + out.text;
}

// The embossers started, by port; they stop (and give the ports file its lines back)
// when the program ends.
std::map<std::string, std::unique_ptr<SimulatedEmbosser>>& Embossers()
{
    static std::map<std::string, std::unique_ptr<SimulatedEmbosser>> embossers;
    return embossers;
}

} // namespace

void RunEmbosserCommand(std::string_view args)
{
    while (!args.empty() && (args.front() == ' ' || args.front() == '\t'))
        args.remove_prefix(1);
    while (!args.empty() && (args.back() == ' ' || args.back() == '\t'))
        args.remove_suffix(1);
    // Trimming comes first, so an argument of blanks alone also means COM1.
    std::optional<std::string> port = tiv::NormalizeComPort(args.empty() ? "COM1" : args);
    if (!port) {
        Say("embosser: usage: embosser [COM1-COM9]");
        return;
    }
    auto& embossers = Embossers();
    // Drops an embosser already on the port before the new one starts; if that start fails, the
    // port is left without one.
    embossers.erase(*port);
    auto embosser = std::make_unique<SimulatedEmbosser>();
    // Set before Start so that the first output already finds its listener. The port name is
    // copied, because the listener outlives this function's variables.
    embosser->SetListener([name = *port](const EmbossedOutput& out) { Say(Describe(name, out)); });
    std::string error;
    if (!embosser->Start(*port, error)) {
        Say("embosser: " + error);
        return;
    }
    Say("embosser: on " + *port + " (" + embosser->HostPath() + ")");
    embossers[*port] = std::move(embosser);
}

void RegisterEmbosserConsoleCommand()
{
    tiv::RegisterConsoleCommand("embosser", RunEmbosserCommand);
}

} // namespace pgmtlink
