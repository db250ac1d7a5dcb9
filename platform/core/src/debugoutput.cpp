/*
 * Passes debug text to an optional listener and, if TIV_DEBUG_OUTPUT asks for it, to standard
 * error as UTF-8. One mutex guards the listener and keeps lines from different threads apart.
 */
#include "debugapi.h"

#include "codepage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

struct DebugOutput {
    std::mutex mu;
    std::function<void(const std::u16string&)> listener;
};

DebugOutput& Output()
{
    static DebugOutput* output = new DebugOutput; // outlives the static objects that write
    return *output;
}

bool ToStandardError()
{
    // Read once, on first use; unset, empty and "0" mean off.
    static const bool on = [] {
        const char* env = std::getenv("TIV_DEBUG_OUTPUT");
        return env && *env && std::strcmp(env, "0") != 0;
    }();
    return on;
}

} // namespace

void OutputDebugStringW(LPCWSTR text)
{
    if (!text) return;
    const std::u16string line(text);
    DebugOutput& output = Output();
    std::lock_guard lock(output.mu);
    // Runs with mu held, so a listener must not write debug text or replace the listener itself.
    if (output.listener) output.listener(line);
    if (ToStandardError()) {
        const std::string bytes = WideToMb(line, CP_UTF8);
        std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    }
}

namespace tiv {

void SetDebugOutputListener(std::function<void(const std::u16string&)> listener)
{
    DebugOutput& output = Output();
    std::lock_guard lock(output.mu);
    output.listener = std::move(listener);
}

} // namespace tiv
