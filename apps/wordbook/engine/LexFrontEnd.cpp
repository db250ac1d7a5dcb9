// The engine's run: configuration, arguments, the prompt loop, output and error reports, and
// the three entries that Wordbook calls.
#include "LexEngineState.h"
#include "LexTexts.h"

#include "codepage.h"
#include "winfile.h"
#include "winreg.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstring>
#include <mutex>

namespace lex {

namespace {

// One lock covers every entry below, because they all share the single engine and its state. It is
// not recursive, and a run holds it to its end, so a LexConsole method called during a run must
// not call any of these entries on that thread.
std::mutex& RunMutex()
{
    static std::mutex mutex;
    return mutex;
}

// A fixed ASCII set keeps the test independent of the locale and well defined for the Shift-JIS
// bytes that are negative as plain char.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The value 99 is above every base used, so any other character, the terminating zero included,
// ends a digit loop that tests against the base.
int DigitValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

} // namespace

Engine& TheEngine()
{
    static Engine engine;
    return engine;
}

Engine::Engine()
{
    Reset();
}

Engine::~Engine()
{
    cdclose();
    CloseOutput();
}

// Also serves the constructor, so it must work on an engine that has nothing open. The files are
// closed before the state is cleared. The console set through LexSetConsole survives a reset.
void Engine::Reset()
{
    cdclose();
    CloseOutput();
    drivePath.clear();
    cdfilePath.clear();
    book = 0;
    keyKind = -1;
    compoundNumber = 0;
    lines = 20;
    width = 0;
    length = 0;
    flags = 0;
    cutLength = 0;
    visitedPositions.clear();
    memorySink = {};
    forwardIndexSeen = 0;
    searchKey.clear();
    matchKey.clear();
    textPosition = listPosition = 0;
    pendingHits.clear();
    attributeState = 0;
    lastColour = 0;
    fullGaiji = {};
    halfGaiji = {};
    indexPages = 0;
    UseBuiltinLayout(false);
}

LexConsole& Engine::Console()
{
    static LexStdioConsole standard;
    return console_ ? *console_ : standard;
}

// ---- output ----

void Engine::Out(std::string_view text)
{
    if (text.empty()) return;
    if (outFile_)
        std::fwrite(text.data(), 1, text.size(), outFile_);
    else
        Console().Out(text.data(), text.size());
}

// Unlike Out, this reports how much was written. A file can return a short count; a console has no
// result to give, so the full size is assumed.
std::size_t Engine::OutRaw(const char* bytes, std::size_t size)
{
    if (outFile_) return std::fwrite(bytes, 1, size, outFile_);
    Console().Out(bytes, size);
    return size;
}

namespace {

std::string VFormat(const char* format, va_list args)
{
    char small[1024];
    va_list copy;
    // vsnprintf uses up the argument list it is given. The first pass runs on a copy so that args
    // is still unread if a second pass is needed.
    va_copy(copy, args);
    const int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0) return {};
    // n excludes the terminating zero, so 1023 bytes still fit in the 1024-byte buffer, while a
    // text of 1024 takes the second pass with a string of 1025 that is then cut back by one.
    if (static_cast<std::size_t>(n) < sizeof small) return std::string(small, n);
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), format, args);
    big.resize(static_cast<std::size_t>(n));
    return big;
}

} // namespace

void Engine::OutF(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = VFormat(format, args);
    va_end(args);
    Out(text);
}

// Goes to the console even while an -O file is open, which keeps prompts and error reports out of
// the result file. Out is the one that follows -O.
void Engine::Std(std::string_view text)
{
    Console().Out(text.data(), text.size());
}

void Engine::StdF(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = VFormat(format, args);
    va_end(args);
    Std(text);
}

void Engine::Message(const char* text)
{
    std::string line(text);
    // Adds the line feed only when the text lacks one, so a message always ends its line but never
    // leaves an extra blank one.
    if (line.empty() || line.back() != '\n') line += '\n';
    Std(line);
}

void Engine::Error(int number)
{
    StdF("error %d.\n", number);
}

void Engine::FileError(std::string_view name, int error)
{
    std::string line(name);
    line += ": ";
    line += std::strerror(error);
    line += '\n';
    Console().Err(line.data(), line.size());
}

// Closes the previous file first, so a null or empty path simply sends output back to the console.
// The same happens when the open fails, after the error is reported.
void Engine::OpenOutput(const char* path)
{
    CloseOutput();
    if (!path || !*path) return;
    // Append mode keeps what the file already holds, so several searches can collect in one file.
    outFile_ = DeviceFopen(path, "a");
    if (!outFile_) FileError(path, errno);
}

void Engine::CloseOutput()
{
    if (outFile_) std::fclose(outFile_);
    // Clearing the pointer makes a repeated call harmless; Main, Reset, OpenOutput and the
    // destructor all call this without checking.
    outFile_ = nullptr;
}

// ---- configuration ----

std::int32_t Engine::cdstrtol(const char* text)
{
    const char* p = text;
    while (IsSpace(*p))
        ++p;
    const bool negative = *p == '-';
    if (negative) ++p;
    int base = 10;
    // The prefix counts only when a hex digit follows. "0x" alone is read as decimal 0, with
    // strtolEnd left at the x.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && DigitValue(p[2]) < 16) {
        base = 16;
        p += 2;
    } else if (p[0] == '0' && p[1] >= '0' && p[1] <= '7') {
        base = 8;
        ++p;
    }
    std::int64_t value = 0;
    const char* digits = p;
    // Accumulation stops once the value passes 2^32, so the 64-bit value cannot overflow however
    // long the number is. The loop still walks over the remaining digits to set strtolEnd
    // correctly, and the result is clamped below: "4294967295" returns 2147483647.
    for (int d; (d = DigitValue(*p)) < base; ++p)
        if (value <= INT64_C(0x100000000)) value = value * base + d;
    strtolEnd = p == digits ? text : p;
    if (negative) value = -value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

// Uses the key that Configure holds open, or opens one for this call alone. A missing key or value
// gives nullopt, which callers can tell apart from a value that is present but empty.
std::optional<std::string> Engine::cdgetenv(const char* name)
{
    HKEY key = envKey_;
    if (!key && RegOpenKeyExW(HKEY_CURRENT_USER, u"Environment", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::nullopt;
    const std::u16string wideName = MbToWide(name, CP_OEMCP);
    if (envValue_.size() < 256) envValue_.resize(256);
    std::optional<std::string> result;
    for (;;) {
        DWORD size = static_cast<DWORD>(envValue_.size() * 2);
        DWORD type = 0;
        const LONG status = RegQueryValueExW(
            key, wideName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(envValue_.data()), &size);
        if (status == ERROR_MORE_DATA) {
            // The query has put the needed size in bytes into size; half of it is the count of
            // UTF-16 units, with two to spare. The larger buffer is a member, so later lookups
            // reuse it.
            envValue_.resize(size / 2 + 2);
            continue;
        }
        if (status == ERROR_SUCCESS) {
            std::u16string value(envValue_.data(), size / 2);
            // Registry data may or may not include its terminating zero, so the text is cut at the
            // first one found within the returned size.
            if (const std::size_t end = value.find(u'\0'); end != std::u16string::npos) value.resize(end);
            result = WideToMb(value, CP_ACP);
        }
        break;
    }
    // Only a key opened by this call is closed here; the shared one belongs to Configure.
    if (key != envKey_) RegCloseKey(key);
    return result;
}

// Makes a path ready to have a file name appended: "\SD\epwing\plus" becomes "/SD/epwing/plus/".
// With kKeepBackslash the separators stay, but the final slash is still added. An empty path stays
// empty.
void Engine::cdpath(std::string& path) const
{
    if (!(flags & kKeepBackslash)) {
        for (std::size_t i = 0; i < path.size(); ++i) {
            const auto c = static_cast<unsigned char>(path[i]);
            if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC))
                ++i; // a trail byte 0x5C is no separator
            else if (c == '\\')
                path[i] = '/';
        }
    }
    // Looking at the last byte alone is enough, since 0x2F is never a Shift-JIS trail byte.
    if (!path.empty() && path.back() != '/') path += '/';
}

// Sets the options again at the start of each run, so those given as arguments do not carry over
// from the run before.
void Engine::Configure()
{
    // The key stays open for the lookups of one configuration.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Environment", 0, KEY_READ, &envKey_) != ERROR_SUCCESS)
        envKey_ = nullptr;
    // The fallback stands in only for a missing value. One that is present without digits counts
    // as 0, so CDLINES set to "abc" gives 0 lines, not 20.
    auto number = [this](const char* key, std::int32_t fallback) {
        const auto value = cdgetenv(key);
        return value ? cdstrtol(value->c_str()) : fallback;
    };
    // The flags first: the drive path's separators depend on bit 0x20000.
    flags = static_cast<std::uint32_t>(number("CDDEBUG", 0));
    drivePath = cdgetenv("CDDRIVE").value_or("");
    if (drivePath.size() > kMaxDrivePath) drivePath.clear();
    cdpath(drivePath);
    cdfilePath = cdgetenv("CDFILE").value_or("");
    book = number("CDBOOK", 0);
    keyKind = number("CDKEY", -1);
    lines = number("CDLINES", 20);
    width = number("CDWIDTH", 0);
    length = number("CDLENGTH", 0);
    cdgaiji_load(cdgetenv("CDGAIJI").value_or("").c_str(), fullGaiji);
    cdgaiji_load(cdgetenv("CDHANKAKU").value_or("").c_str(), halfGaiji);
    cutLength = 0;
    compoundNumber = 0;
    const auto files = cdgetenv("CDFILES");
    if (envKey_) RegCloseKey(envKey_);
    envKey_ = nullptr;
    cdfiletable(files ? files->c_str() : nullptr);
}

// ---- the run ----

void Engine::Main(int argc, const char* const* argv, const char* word)
{
    CloseOutput();
    cdclose();
    Configure();
    if (argc < 2 && !word) LexPrintUsage(argc > 0 && argv[0] ? argv[0] : "lexscan");
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            PromptLoop();
        else
            LexRunArgument(argv[i]);
    }
    if (word) {
        visitedPositions.clear();
        cdsearch(word);
    }
    // The output file is closed before returning, so a caller can read the finished results at
    // once.
    cdclose();
    CloseOutput();
}

void Engine::PromptLoop()
{
    std::string line;
    for (;;) {
        Std("\nLEXSCAN> ");
        if (!Console().ReadLine(line, 511)) break;
        if (const std::size_t feed = line.find('\n'); feed != std::string::npos) line.resize(feed);
        // Each line is one whole argument, spaces included, and its options stay in force for the
        // next lines. "--" is recognised only by Main; typed here it is reported as a bad option,
        // so prompts do not nest.
        if (!line.empty()) LexRunArgument(line.c_str());
    }
}

// Letters stand here in upper case, because LexRunArgument folds the typed letter before it looks
// for a row.
const Engine::OptionRow Engine::kOptions[] = {
    { '#', &Engine::OptGaijiDump },
    { '$', &Engine::OptFontFile },
    { 'A', &Engine::OptSettings },
    { 'B', &Engine::OptBook },
    { 'C', &Engine::OptCatalog },
    { 'D', &Engine::OptDrive },
    { 'E', &Engine::OptEnglish },
    { 'F', &Engine::OptFileTable },
    { 'G', &Engine::OptFullGaiji },
    { 'H', &Engine::OptHalfGaiji },
    { 'I', &Engine::OptSynonym },
    { 'J', &Engine::OptCondition },
    { 'K', &Engine::OptKind },
    { 'L', &Engine::OptLines },
    { 'M', &Engine::OptMenu },
    { 'N', &Engine::OptTextFile },
    { 'O', &Engine::OptOutput },
    { 'P', &Engine::OptPage },
    { 'Q', &Engine::OptPageDump },
    { 'R', &Engine::OptBackward },
    { 'S', &Engine::OptFlags },
    { 'T', &Engine::OptScan },
    { 'U', &Engine::OptRights },
    { 'V', &Engine::OptIndexList },
    { 'W', &Engine::OptWidth },
    { 'X', &Engine::OptCompound },
    { 'Y', &Engine::OptCut },
    { 'Z', &Engine::OptLength },
};

void Engine::LexRunArgument(const char* a)
{
    visitedPositions.clear();
    if (a[0] != '-' && a[0] != '/') {
        // Under -I even an argument that starts with a digit is a keyword, so text positions
        // cannot be given until that flag is cleared.
        if (a[0] >= '0' && a[0] <= '9' && !(flags & kSynonym))
            TextPositionDecode(a);
        else
            cdsearch(a);
        return;
    }
    char letter = a[1];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    // For a lone "-" the value must stay on the terminating zero; a + 2 would point past the end
    // of the text.
    const char* value = a[1] ? a + 2 : a + 1;
    for (const OptionRow& row : kOptions) {
        // The test for a non-zero letter sends a lone "-" on to the bad-option message.
        if (row.letter == letter && letter) {
            (this->*row.handler)(value, *value != '\0');
            return;
        }
    }
    StdF(Sj(Tx::BadOption), a);
}

void Engine::TextPositionDecode(const char* argument)
{
    cdindex(-1);
    cdseek(cdstrtol(argument), false);
    cddecode(0);
}

void Engine::LexPrintUsage(const char* programPath)
{
    const char* name = std::strrchr(programPath, '/');
    if (!name) name = std::strrchr(programPath, '\\');
    name = name ? name + 1 : programPath;
    StdF(Sj(Tx::Usage), name);
    for (Tx line : { Tx::Usage1, Tx::Usage2, Tx::Usage3, Tx::Usage4, Tx::Usage5, Tx::Usage6, Tx::Usage7,
             Tx::Usage8, Tx::Usage9, Tx::Usage10, Tx::Usage11, Tx::Usage12, Tx::Usage13, Tx::Usage14,
             Tx::Usage15, Tx::Usage16, Tx::Usage17 }) {
        Std(Sj(line));
        Std("\n");
    }
}

// ---- options ----

void Engine::OptGaijiDump(const char* v, bool given)
{
    const Position page = cdindex(given ? cdstrtol(v) : 0xF1);
    if (page == 0) return;
    cdpage(page);
    cddump_gaiji();
}

void Engine::OptFontFile(const char* v, bool given)
{
    if (given) DumpFontFile(v);
}

void Engine::OptSettings(const char*, bool)
{
    ListSettings();
}

// Closes the volume so that the next access opens the newly chosen book. Without a number, book 0
// is chosen.
void Engine::OptBook(const char* v, bool)
{
    book = cdstrtol(v);
    cdclose();
}

void Engine::OptCatalog(const char*, bool)
{
    cdcatalog(-1);
}

// Without a value the path stays and the volume is only closed. A path too long after cdpath has
// added its slash is cleared, not cut.
void Engine::OptDrive(const char* v, bool given)
{
    if (given) {
        drivePath = v;
        cdpath(drivePath);
        if (drivePath.size() > kMaxDrivePath) drivePath.clear();
    }
    cdclose();
}

void Engine::OptEnglish(const char* v, bool given)
{
    flags |= kEnglish;
    // -E and -E1 switch the mode on and -E0 switches it off; a value without digits also reads as
    // 0 and switches it off.
    if (given && cdstrtol(v) == 0) flags &= ~kEnglish;
}

void Engine::OptFileTable(const char* v, bool given)
{
    cdfiletable(given ? v : nullptr);
}

void Engine::OptFullGaiji(const char* v, bool)
{
    cdgaiji_load(v, fullGaiji);
}

void Engine::OptHalfGaiji(const char* v, bool)
{
    cdgaiji_load(v, halfGaiji);
}

void Engine::OptSynonym(const char*, bool)
{
    flags |= kSynonym;
    keyKind = 0xA0;
    compoundNumber = 0;
}

void Engine::OptCondition(const char*, bool)
{
    keyKind = 0x80;
    flags &= ~kSynonym;
    compoundNumber = 0;
}

// -I, -J, -K and -R each set keyKind and zero the compound number, so the last one given wins. All
// but -I also clear kSynonym.
void Engine::OptKind(const char* v, bool given)
{
    keyKind = given ? cdstrtol(v) : -1;
    compoundNumber = 0;
    flags &= ~kSynonym;
}

// Without a value this returns to the built-in 20, not to the CDLINES setting.
void Engine::OptLines(const char* v, bool given)
{
    lines = given ? cdstrtol(v) : 20;
}

void Engine::ShowIndexText(int kind)
{
    const Position page = cdindex(kind);
    cdpage(page);
    cddecode(0);
}

void Engine::OptMenu(const char*, bool)
{
    ShowIndexText(0x01);
}

void Engine::OptRights(const char*, bool)
{
    ShowIndexText(0x02);
}

void Engine::OptTextFile(const char* v, bool)
{
    cdfilePath = v;
}

void Engine::OptOutput(const char* v, bool given)
{
    OpenOutput(given ? v : nullptr);
}

void Engine::OptPage(const char* v, bool)
{
    cdindex(-1);
    cdpage(cdstrtol(v));
    cddecode(0);
}

void Engine::OptPageDump(const char* v, bool given)
{
    DumpIndexPages(given ? cdstrtol(v) : 0x91);
}

void Engine::OptBackward(const char*, bool)
{
    keyKind = -2;
    flags &= ~kSynonym;
    compoundNumber = 0;
}

// Replaces the option bits but keeps the mode bits: flags 0x40100 with -S0x400 become 0x40400. The
// value can set mode bits but not clear them. A drive path already converted is not converted
// again, so kKeepBackslash affects only a later -D.
void Engine::OptFlags(const char* v, bool given)
{
    flags &= kModeBits;
    if (given) flags |= static_cast<std::uint32_t>(cdstrtol(v));
}

void Engine::OptScan(const char* v, bool given)
{
    ScanControlCodes(given ? cdstrtol(v) : 0);
}

void Engine::OptIndexList(const char*, bool)
{
    cdlist_index();
}

void Engine::OptWidth(const char* v, bool given)
{
    width = given ? cdstrtol(v) : 0;
}

// Leaves keyKind alone. Since -I, -J, -K and -R zero this number, -X has to follow them on the
// command line.
void Engine::OptCompound(const char* v, bool given)
{
    compoundNumber = given ? cdstrtol(v) : 0;
    flags &= ~kSynonym;
}

void Engine::OptCut(const char* v, bool)
{
    cutLength = cdstrtol(v);
}

void Engine::OptLength(const char* v, bool given)
{
    length = given ? cdstrtol(v) : 0;
}

// ---- consoles ----

void LexStdioConsole::Out(const char* bytes, std::size_t size)
{
    std::fwrite(bytes, 1, size, stdout);
}

void LexStdioConsole::Err(const char* bytes, std::size_t size)
{
    // Flushing stdout first keeps errors in their right place among the messages when both streams
    // go to the same terminal.
    std::fflush(stdout);
    std::fwrite(bytes, 1, size, stderr);
}

bool LexStdioConsole::ReadLine(std::string& line, std::size_t max)
{
    // The prompt has no line feed at its end, so it could stay in the stdout buffer while the read
    // waits.
    std::fflush(stdout);
    // fgets keeps one byte for the terminating zero, hence max + 1. The rest of a longer line is
    // not dropped; the next call returns it as a line of its own.
    std::string buffer(max + 1, '\0');
    if (!std::fgets(buffer.data(), static_cast<int>(buffer.size()), stdin)) return false;
    line.assign(buffer.c_str());
    return true;
}

void LexSetConsole(LexConsole* console)
{
    // Waits for a run in progress to end, so once this returns the previous console is no longer
    // in use and may be destroyed.
    std::lock_guard lock(RunMutex());
    TheEngine().SetConsole(console);
}

void LexEngineReset()
{
    std::lock_guard lock(RunMutex());
    TheEngine().Reset();
}

} // namespace lex

// ---- the entries ----

void LexMain(int argc, const char* const* argv)
{
    std::lock_guard lock(lex::RunMutex());
    lex::TheEngine().Main(argc, argv);
}

int LexListBooks(const char* folder, char* buffer, int size)
{
    if (buffer && size > 0) std::memset(buffer, 0, static_cast<std::size_t>(size));
    if (!folder || std::strlen(folder) > lex::kMaxEntryPath) return 1;
    std::lock_guard lock(lex::RunMutex());
    lex::Engine& engine = lex::TheEngine();
    // The sink is shared engine state that Main does not reset, so it is set under the lock and
    // before the run.
    engine.memorySink = { buffer, buffer ? size : 0, 0 };
    const std::string drive = std::string("-D") + folder;
    const char* argv[] = { "lexscan", drive.c_str(), "-C" };
    engine.Main(3, argv);
    // Titles "ABC" and "DE" make "ABC\nDE\n", 7 bytes, so 8 are needed: a buffer of 8 keeps the
    // list and one of 7 is zeroed again.
    const int needed = engine.memorySink.used + 1;
    if (buffer && needed > size && size > 0) std::memset(buffer, 0, static_cast<std::size_t>(size));
    // Drops the pointer to the caller's buffer, which may be gone by the time a later run lists a
    // catalog.
    engine.memorySink = {};
    return needed;
}

int LexCheckBook(const char* folder, int bookNumber)
{
    if (!folder || std::strlen(folder) > lex::kMaxEntryPath) return 0;
    std::lock_guard lock(lex::RunMutex());
    lex::Engine& engine = lex::TheEngine();
    // Main leaves this field alone, so a result from an earlier run would otherwise be returned
    // again.
    engine.forwardIndexSeen = 0;
    const std::string drive = std::string("-D") + folder;
    const std::string book = "-B" + std::to_string(bookNumber);
    // -V acts at once on the current folder and book, so it has to come after -D and -B.
    const char* argv[] = { "lexscan", drive.c_str(), book.c_str(), "-V" };
    engine.Main(4, argv);
    return engine.forwardIndexSeen;
}

void LexSearchToFile(const char* folder, int bookNumber, const char* outputPath, const char* word)
{
    if (!folder || !outputPath || !word) return;
    if (std::strlen(folder) > lex::kMaxEntryPath || std::strlen(outputPath) > lex::kMaxEntryPath) return;
    std::lock_guard lock(lex::RunMutex());
    const std::string drive = std::string("-D") + folder;
    const std::string output = std::string("-o") + outputPath;
    const std::string book = "-B" + std::to_string(bookNumber);
    const char* argv[] = { "lexscan", drive.c_str(), output.c_str(), book.c_str() };
    // The word travels outside argv, so Main searches it as it stands instead of testing it for an
    // option or a position.
    lex::TheEngine().Main(4, argv, word);
}
