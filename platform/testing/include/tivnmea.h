// Helpers of the tests that generate NMEA logs and check a parser against an independent
// decoder run as a child process.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace tiv::test {

// "$" + body + "*HH\r\n" with the body's checksum.
inline std::string NmeaSentence(const std::string& body)
{
    unsigned sum = 0;
    for (char c : body)
        sum ^= static_cast<unsigned char>(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return "$" + body + tail;
}

// The number with that many decimals, zero-padded to width.
inline std::string FixedText(double value, int decimals, int width = 0)
{
    char text[64];
    std::snprintf(text, sizeof text, "%0*.*f", width, decimals, value);
    return text;
}

// A Python that can import the module, or an empty text.
inline std::string PythonWith(const std::string& module)
{
    for (std::string candidate : { "/usr/bin/python3", "python3" })
        if (std::system((candidate + " -c 'import " + module + "' >/dev/null 2>&1").c_str()) == 0)
            return candidate;
    return {};
}

// What the command prints; ok tells whether it ended with status 0.
inline std::string CommandOutput(const std::string& command, bool& ok)
{
    ok = false;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    std::string printed;
    char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
        printed.append(chunk, n);
    ok = pclose(pipe) == 0;
    return printed;
}

} // namespace tiv::test
