// samplezips FOLDER: writes the browser's sample zip archives with minizip's own writer.
//   sample.zip     two folder entries and three files: Shift-JIS names (one whose last
//                  character has 0x5C as its second byte), a name flagged UTF-8, and a file
//                  of 300 000 bytes that shows the progress in steps
//   hostile.zip    entries that would land outside the target ("../x", "\x", "C:x",
//                  "a/../../y", a symbolic link) beside one plain file
//   damaged.zip    a good file, then one whose stored bytes were changed after writing
//   truncated.zip  sample.zip cut in the middle
#include <minizip/zip.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr unsigned long kUtf8Name = 1u << 11;
constexpr unsigned long kMadeOnUnix = (3u << 8) | 20u;
constexpr unsigned long kSymbolicLinkMode = 0120777u;

struct Entry {
    std::string name; // as stored: Shift-JIS or UTF-8 bytes
    std::string data;
    bool utf8 = false;
    bool link = false;
    bool stored = false; // no compression
};

bool Add(zipFile zip, const Entry& e)
{
    zip_fileinfo info {};
    info.tmz_date = { 0, 0, 12, 1, 0, 2026 };
    if (e.link) info.external_fa = kSymbolicLinkMode << 16;
    if (zipOpenNewFileInZip4(zip, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
            e.stored ? 0 : Z_DEFLATED, e.stored ? 0 : Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
            Z_DEFAULT_STRATEGY, nullptr, 0, e.link ? kMadeOnUnix : 20, e.utf8 ? kUtf8Name : 0)
        != ZIP_OK)
        return false;
    const bool written = e.data.empty()
        || zipWriteInFileInZip(zip, e.data.data(), static_cast<unsigned>(e.data.size())) == ZIP_OK;
    return zipCloseFileInZip(zip) == ZIP_OK && written;
}

bool Write(const std::string& path, std::initializer_list<Entry> entries)
{
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) return false;
    bool ok = true;
    for (const Entry& e : entries)
        ok = Add(zip, e) && ok;
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool Save(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out);
}

std::string Large()
{
    std::string data;
    for (int i = 0; data.size() < 300000; ++i)
        data += "line " + std::to_string(i) + " of the large sample file\n";
    return data.substr(0, 300000);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: samplezips FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    // "フォルダ/", "フォルダ/中/", "フォルダ/表.txt" (表 = 0x95 0x5C), "フォルダ/中/データ.bin",
    // and "名前.txt" flagged UTF-8.
    const std::string dir = "\x83\x74\x83\x48\x83\x8B\x83\x5F/";
    const std::string sub = dir + "\x92\x86/";
    const std::string damagedText = "THIS TEXT IS CHANGED AFTER WRITING";
    bool ok = Write(folder + "/sample.zip",
        {
            { dir, "" },
            { sub, "" },
            { dir + "\x95\x5C.txt", "\x95\x5C\x82\xCC\x92\x86\x90\x67\r\n" },
            { sub + "\x83\x66\x81\x5B\x83\x5E.bin", Large() },
            { "\xE5\x90\x8D\xE5\x89\x8D.txt", "UTF-8 name\n", true },
        });
    ok = Write(folder + "/hostile.zip",
             {
                 { "../x", "out" },
                 { "\\x", "out" },
                 { "C:x", "out" },
                 { "a/../../y", "out" },
                 { "link", "/etc/passwd", false, true },
                 { "ok.txt", "fine\n" },
             })
        && ok;
    ok = Write(folder + "/damaged.zip",
             { { "one.txt", "first\n" }, { "two.txt", damagedText, false, false, true } })
        && ok;
    std::string damaged = Read(folder + "/damaged.zip");
    const std::size_t at = damaged.find(damagedText);
    if (at == std::string::npos) return 1;
    damaged[at] = 'X';
    ok = Save(folder + "/damaged.zip", damaged) && ok;
    const std::string sample = Read(folder + "/sample.zip");
    ok = Save(folder + "/truncated.zip", sample.substr(0, sample.size() / 2)) && ok;
    return ok ? 0 : 1;
}
