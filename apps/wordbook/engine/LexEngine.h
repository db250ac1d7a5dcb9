// The EPWING and electronic-book dictionary engine that Wordbook runs inside its own process.
//
// One run takes an argument vector whose first element is the program name, reads its
// configuration from the registry key "Environment" of the current user, runs every further
// argument in order (an option, a text position or a keyword) and writes its results as text
// to one output stream. Every text here is narrow Shift-JIS (code page 932); paths are device
// paths ("\SD\epwing\plus") or host paths, opened through the platform.
//
// The engine keeps one process-wide state: one run at a time. Every entry below runs the
// engine to its end on the caller's thread before it returns; none reports an error other
// than as text on the engine's standard output and standard error (the console below).
#pragma once

#include <string>

namespace lex {

// The engine's standard streams. Messages, the prompt loop and the output stream (when no
// -O file is open) go to Out, file error texts to Err; the prompt loop reads Standard input.
class LexConsole {
public:
    virtual ~LexConsole() = default;
    virtual void Out(const char* bytes, std::size_t size) = 0;
    virtual void Err(const char* bytes, std::size_t size) = 0;
    // One line of at most `max` bytes (without its line feed, which stays in `line` when it
    // was read); false at the end of the input.
    virtual bool ReadLine(std::string& line, std::size_t max) = 0;
};

// The process's own standard streams (lexscan).
class LexStdioConsole final : public LexConsole {
public:
    void Out(const char* bytes, std::size_t size) override;
    void Err(const char* bytes, std::size_t size) override;
    bool ReadLine(std::string& line, std::size_t max) override;
};

// Drops everything and reads nothing, as on the device, where the streams reached no one.
class LexSilentConsole final : public LexConsole {
public:
    void Out(const char*, std::size_t) override { }
    void Err(const char*, std::size_t) override { }
    bool ReadLine(std::string&, std::size_t) override { return false; }
};

// The console of every later run; null restores the process's standard streams. The caller
// keeps the console alive while it is set.
void LexSetConsole(LexConsole* console);

// Forgets everything the engine keeps from run to run (decoder attributes, the last colour
// sent, loaded tables, pending hits, the index page count): the state of a fresh process.
void LexEngineReset();

} // namespace lex

// Runs the engine on argv[0..argc-1]; argv[0] is the program name.
void LexMain(int argc, const char* const* argv);

// Writes the catalog titles of a folder into buffer, each followed by "\n", and returns the
// bytes that list needs with its terminating zero (1 for a folder without a catalog). When
// that exceeds size the buffer's size bytes are left zero; size 0 asks only for the length.
// A folder of more than 509 bytes gives 1 and runs nothing.
int LexListBooks(const char* folder, char* buffer, int size);

// Non-zero when the index table of book bookNumber (0-based) of the folder names at least one
// forward-match index. A folder of more than 509 bytes gives 0 and runs nothing.
int LexCheckBook(const char* folder, int bookNumber);

// Searches word in book bookNumber of the folder and appends the entries found and the
// candidate list to outputPath. The word is only ever a search word, never an option or a text
// position. A folder or output path of more than 509 bytes writes nothing.
void LexSearchToFile(const char* folder, int bookNumber, const char* outputPath, const char* word);
