// Helpers of the engine's tests: a console that keeps what the engine writes, engine runs on
// UTF-8 arguments, the dictionaries lexbuild wrote for the tests, hex fixtures and files.
#pragma once

#include "LexEngine.h"
#include "LexEngineState.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace lextest {

// Shift-JIS of UTF-8 text and back.
std::string Sjis(const std::string& utf8);
std::string Utf8(const std::string& sjis);

class CaptureConsole : public lex::LexConsole {
public:
    void Out(const char* bytes, std::size_t size) override { out.append(bytes, size); }
    void Err(const char* bytes, std::size_t size) override { err.append(bytes, size); }
    bool ReadLine(std::string& line, std::size_t max) override;

    std::string out;
    std::string err;
    std::string input; // what standard input holds
    std::size_t inputAt = 0;
};

// Every test starts on a fresh engine with its standard streams captured.
class LexTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // Runs the engine on "lexscan" and the arguments (UTF-8), returning standard output as
    // UTF-8; console.out keeps it as Shift-JIS.
    std::string Lex(std::initializer_list<std::string> args);
    std::string Lex(const std::vector<std::string>& args);
    // The standard output of the last run as UTF-8.
    std::string Out() const { return Utf8(console.out); }

    lex::Engine& engine = lex::TheEngine();
    CaptureConsole console;
};

// Copies the test dictionary `name` (written by lexbuild at build time) to \SD\epwing\<name>
// and returns that device path.
std::string InstallDictionary(const std::string& name);
// The host path of a device path.
std::string HostPath(const std::string& devicePath);
// The bytes of a hex fixture in tests/data/fixtures: hex digits, blanks and '#' comments.
std::string HexFixture(const std::string& name);
// Hex bytes written inline ("2422 2424 1F0A").
std::string HexBytes(const std::string& text);
void WriteDeviceFile(const std::string& devicePath, const std::string& bytes);
std::string ReadDeviceFile(const std::string& devicePath);
bool DeviceFileExists(const std::string& devicePath);
// Sets (or with an empty value removes) a value under HKEY_CURRENT_USER\Environment.
void SetEnvironment(const std::string& name, const std::string& value);
// A text file for the engine: page 1 an empty index table, then `text` at position 2048.
std::string TextFile(const std::string& text);
// The source of a test dictionary.
std::string SourceText(const std::string& name);

} // namespace lextest
