/*
 * Carries out the console command "phone", which changes the stored state of the simulated phone.
 * The rest of the line is split at blanks, its first word picks the form, and the numbers are
 * checked before they reach the state. An accepted line is answered with a note of the state read
 * back afterwards, a refused one with the usage text.
 */
#include "tivphoneconsole.h"

#include "phonesim.h"
#include "tivconsole.h"
#include "tivdevice.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace tiv {

namespace {

constexpr const char* kUsage = "usage: phone LAT LON [ACCURACY [HEADING]] | phone heading DEGREES | phone "
                               "accuracy METRES | phone lose";

void Note(const std::string& text)
{
    // Each char becomes one UTF-16 unit, which is right for ASCII only, so noted texts must stay
    // ASCII.
    RecordDeviceEvent({ DeviceEvent::Note, std::u16string(text.begin(), text.end()), u"", 0 });
}

void ShowPhone()
{
    PhoneSimState s = GetPhoneState();
    if (!s.connected) return Note("phone lost");
    char line[160];
    std::snprintf(line, sizeof line, "phone %.6f %.6f accuracy %.1f heading %.1f", s.latitude, s.longitude,
        s.accuracy, s.heading);
    Note(line);
}

std::optional<double> Number(const std::string& word)
{
    char* end = nullptr;
    double value = std::strtod(word.c_str(), &end);
    // strtod stops at the first character it cannot use, so "12x" leaves end at the x and is
    // refused. It does accept "nan" and "inf", which isfinite turns away.
    if (word.empty() || *end != 0 || !std::isfinite(value)) return std::nullopt;
    return value;
}

// The numbers of the words, or nothing when one is not a number.
std::optional<std::vector<double>> Numbers(const std::vector<std::string>& words, std::size_t from)
{
    std::vector<double> numbers;
    for (std::size_t i = from; i < words.size(); ++i) {
        auto n = Number(words[i]);
        if (!n) return std::nullopt;
        numbers.push_back(*n);
    }
    return numbers;
}

bool ValidPosition(double latitude, double longitude)
{
    return std::fabs(latitude) <= 90 && std::fabs(longitude) <= 180;
}

bool RunWords(const std::vector<std::string>& words)
{
    // No words counts as success, so a bare "phone" just shows the state.
    if (words.empty()) return true;
    const std::string& first = words[0];
    if (first == "lose") return words.size() == 1 && LosePhone();
    if (first == "heading" || first == "accuracy") {
        auto n = Numbers(words, 1);
        if (!n || n->size() != 1) return false;
        if (first == "heading") return SetPhoneHeading((*n)[0]);
        return (*n)[0] >= 0 && UpdatePhoneState([&](PhoneSimState& s) { s.accuracy = (*n)[0]; });
    }
    auto n = Numbers(words, 0);
    if (!n || n->size() < 2 || n->size() > 4 || !ValidPosition((*n)[0], (*n)[1])) return false;
    double accuracy = n->size() > 2 ? (*n)[2] : 10.0;
    if (accuracy < 0 || !SetPhonePosition((*n)[0], (*n)[1], accuracy)) return false;
    // The heading is a second update of the state, made only when a fourth number is given.
    return n->size() < 4 || SetPhoneHeading((*n)[3]);
}

} // namespace

void RunPhoneCommand(std::string_view args)
{
    std::istringstream in { std::string(args) };
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    if (!RunWords(words)) return Note(kUsage);
    ShowPhone();
}

void RegisterPhoneConsoleCommands()
{
    RegisterConsoleCommand("phone", &RunPhoneCommand);
}

} // namespace tiv
