/*
 * Reads the ini text line by line and overwrites the defaults with values that pass.
 * LoadServerSettings only fetches the text; ParseServerSettings does the rest without touching a
 * file, so it also runs on text from elsewhere.
 */
#include "ServerSettings.h"

#include "codepage.h"
#include "winfile.h"

#include <string_view>

namespace boardnet {

namespace {

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    // '\r' goes as well, because lines are cut at '\n' alone.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool ParseClientId(std::string_view text, long& value)
{
    // Nine digits at most keep v within 999999999, which fits a 32-bit long; value stays untouched
    // on failure.
    if (text.empty() || text.size() > 9) return false;
    long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    value = v;
    return true;
}

} // namespace

ServerSettings ParseServerSettings(std::string_view text)
{
    ServerSettings settings;
    bool inServer = false;
    std::string_view rest(text);
    while (!rest.empty()) {
        auto end = rest.find('\n');
        std::string_view line = Trim(rest.substr(0, end));
        // On a last line without '\n', npos + 1 would wrap to 0 and rest would never shrink.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (!line.empty() && line.front() == '[') {
            // Another section's header switches key reading off until "[SERVER]" comes again.
            inServer = line == "[SERVER]";
            continue;
        }
        auto eq = line.find('=');
        if (!inServer || eq == std::string_view::npos) continue;
        std::string_view key = Trim(line.substr(0, eq));
        std::string_view value = Trim(line.substr(eq + 1));
        if (key == "ClientId") {
            ParseClientId(value, settings.clientId);
        } else if (key == "DigestPrefix" && !value.empty()) {
            settings.digestPrefix = MbToWide(value, CP_UTF8);
        }
    }
    return settings;
}

ServerSettings LoadServerSettings(std::u16string_view folder)
{
    std::string text;
    if (folder.empty() || !ReadDeviceFile(std::u16string(folder) + u"\\BoardNet.ini", text)) return {};
    return ParseServerSettings(text);
}

} // namespace boardnet
