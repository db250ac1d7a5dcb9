// libFuzzer entry for dictionary folders: the input is cut into a catalog, a file table, a
// gaiji table and a book text file (three 16-bit big-endian lengths first, the text file
// last), written to a scratch folder of the device root and run through the three entries
// and the engine's options.
#include "LexEngine.h"

#include "codepage.h"
#include "winfile.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// An empty part still truncates its file, so nothing of the previous input is left for this run.
void Write(const std::string& devicePath, const std::string& bytes)
{
    const std::filesystem::path host = ResolveDevicePath(MbToWide(devicePath, CP_ACP));
    std::error_code ec;
    std::filesystem::create_directories(host.parent_path(), ec);
    std::ofstream(host, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Sjis(const char* utf8)
{
    return WideToMb(MbToWide(utf8, CP_UTF8), 932);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static lex::LexSilentConsole silent;
    lex::LexSetConsole(&silent);
    // Contents start after the six length bytes. An input shorter than that gets zero lengths and
    // leaves all four parts empty.
    std::size_t at = 6, lengths[3] = {};
    for (int i = 0; i < 3; ++i)
        lengths[i] = size >= 6 ? static_cast<std::size_t>(data[2 * i] << 8 | data[2 * i + 1]) : 0;
    std::string parts[4];
    for (int i = 0; i < 3; ++i) {
        // A length reaching past the input is cut to what is left. With 20 bytes and lengths 10,
        // 10 and 5, the parts get 10, 4 and 0 bytes, and the text file stays empty.
        const std::size_t n = at < size ? std::min(lengths[i], size - at) : 0;
        parts[i].assign(reinterpret_cast<const char*>(data) + at, n);
        at += n;
    }
    if (at < size) parts[3].assign(reinterpret_cast<const char*>(data) + at, size - at);

    const std::string folder = "\\temp\\lexfuzz";
    Write(folder + "\\catalogs", parts[0]);
    Write(folder + "\\file.tbl", parts[1]);
    Write(folder + "\\gaiji.dmp", parts[2]);
    Write(folder + "\\book\\data\\honmon", parts[3]);

    // Called first without a buffer and then with one, so both ways of asking for the titles are
    // run.
    LexListBooks(folder.c_str(), nullptr, 0);
    std::vector<char> titles(256);
    LexListBooks(folder.c_str(), titles.data(), static_cast<int>(titles.size()));
    LexCheckBook(folder.c_str(), 0);
    const std::string work = "\\temp\\lexfuzz.out";
    // The words cover hiragana, katakana, ASCII letters, a kanji and a bracketed hexadecimal code.
    for (const char* word : { "あい", "ア", "ABC", "愛", "[2422]" })
        LexSearchToFile(folder.c_str(), 0, work.c_str(), Sjis(word).c_str());

    // argv holds bare pointers into these strings, so they need names that live until LexMain
    // returns.
    const std::string drive = "-D" + folder, book = "-N" + folder + "\\book\\data\\honmon",
                      gaiji = "-G" + folder + "\\gaiji.dmp", table = "-F" + folder + "\\file.tbl",
                      a = Sjis("あ"), ai = Sjis("あい"), i = Sjis("い");
    const char* argv[] = { "lexscan", drive.c_str(), "-O\\temp\\lexfuzz.out", book.c_str(), gaiji.c_str(),
        "-V", "-A", "-#", "-M", "-U", ai.c_str(), "-R", i.c_str(), "-J", a.c_str(), "-X1", a.c_str(), "-X",
        "-I", "1", "-K", "-E", "abc", "-E0", "-S0x1821", "-L-5", "-W8", "2048", "-S0x2C0A", "-Y64", "4096",
        "-Y0", "-S", "-N", table.c_str(), ai.c_str(), "-P2", "-Q", "-T" };
    LexMain(static_cast<int>(std::size(argv)), argv);
    // Detaches the console again, so each input begins by setting it anew.
    lex::LexSetConsole(nullptr);
    return 0;
}
