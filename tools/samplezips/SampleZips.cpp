// samplezips FOLDER: writes the browser's sample zip archives with minizip's own writer.
// samplezips --library FOLDER VOLUME1 VOLUME2: the online library's book archives, from two
// book descriptions of the book generator (volumes in the form the DAISY converter reads).
//
// The browser's:
//   sample.zip     two folder entries and three files: Shift-JIS names (one whose last
//                  character has 0x5C as its second byte), a name flagged UTF-8, and a file
//                  of 300 000 bytes that shows the progress in steps
//   hostile.zip    entries that would land outside the target ("../x", "\x", "C:x",
//                  "a/../../y", a symbolic link) beside one plain file
//   damaged.zip    a good file, then one whose stored bytes were changed after writing
//   truncated.zip  sample.zip cut in the middle
//
// The library's:
//   book.zip       one folder BOOK holding BOOK/BOOK.BES
//   bet.zip        BETBOOK holding two BET volumes
//   nobraille.zip  a talking book's files, no braille volume
//   volumes25.zip  LONG holding 25 BES volumes
//   sjis.zip       the folder 図表 (last byte 0x5C) holding 目次表 (a file whose last byte is
//                  0x5C) and 図表.BES
//   several.zip    top-level files and folders: README.TXT, ONE/ONE.BES, TWO/NOTE.TXT, INDEX.TXT
//   hostile.zip    "../OUT/OUT.BES", "\x", "C:x", "a/../../y", a link, "tomeportwork.exe" (the
//                  archive's own name in the work folder), then SAFE/SAFE.BES
//   truncated.zip  book.zip cut in the middle
//   large.zip      BIG/BIG.BES and BIG/DATA.BIN, 5 MiB that do not compress
#include <minizip/zip.h>

#include "BookDescription.h"
#include "BookWriters.h"

#include <cstdint>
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

// A volume of a book description in a format; empty when it does not read.
std::string Volume(const std::string& descriptionPath, const char* format)
{
    bookgen::BookDescription book;
    std::string error;
    if (!bookgen::ParseDescription(Read(descriptionPath), book, error)) {
        std::fprintf(stderr, "samplezips: %s: %s\n", descriptionPath.c_str(), error.c_str());
        return {};
    }
    return bookgen::WriteBook(book, format);
}

// Bytes that do not compress, the same each time.
std::string Noise(std::size_t size)
{
    std::string data(size, '\0');
    std::uint32_t x = 2463534242u;
    for (char& c : data) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x & 0xFF);
    }
    return data;
}

bool WriteBrowserArchives(const std::string& folder)
{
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
    if (at == std::string::npos) return false;
    damaged[at] = 'X';
    ok = Save(folder + "/damaged.zip", damaged) && ok;
    const std::string sample = Read(folder + "/sample.zip");
    return Save(folder + "/truncated.zip", sample.substr(0, sample.size() / 2)) && ok;
}

bool WriteLibraryArchives(const std::string& folder, const std::string& first, const std::string& second)
{
    const std::string bes[2] = { Volume(first, "bes"), Volume(second, "bes") };
    const std::string bet[2] = { Volume(first, "bet"), Volume(second, "bet") };
    if (bes[0].empty() || bes[1].empty() || bet[0].empty() || bet[1].empty()) return false;
    // 図表 = 0x90 0x7D 0x95 0x5C, 目次表 = 0x96 0xDA 0x8E 0x9F 0x95 0x5C.
    const std::string figures = "\x90\x7D\x95\x5C";
    const std::string contents = "\x96\xDA\x8E\x9F\x95\x5C";
    bool ok = Write(folder + "/book.zip", { { "BOOK/", "" }, { "BOOK/BOOK.BES", bes[0] } });
    ok = Write(folder + "/bet.zip",
             { { "BETBOOK/", "" }, { "BETBOOK/BETBOOK1.BET", bet[0] }, { "BETBOOK/BETBOOK2.BET", bet[1] } })
        && ok;
    ok = Write(folder + "/nobraille.zip",
             { { "AUDIO/", "" }, { "AUDIO/ncc.html", "<html><head><title>ncc</title></head></html>\n" },
                 { "AUDIO/0001.mp3", Noise(2048), false, false, true } })
        && ok;
    zipFile zip = zipOpen64((folder + "/volumes25.zip").c_str(), APPEND_STATUS_CREATE);
    ok = zip && Add(zip, { "LONG/", "" }) && ok;
    for (int v = 1; zip && v <= 25; ++v) {
        char name[32];
        std::snprintf(name, sizeof name, "LONG/V%02d.BES", v);
        ok = Add(zip, { name, bes[(v - 1) % 2] }) && ok;
    }
    ok = zip && zipClose(zip, nullptr) == ZIP_OK && ok;
    ok = Write(folder + "/sjis.zip",
             { { figures + "/", "" }, { figures + "/" + contents, "contents\r\n" },
                 { figures + "/" + figures + ".BES", bes[0] } })
        && ok;
    ok = Write(folder + "/several.zip",
             { { "README.TXT", "read me\r\n" }, { "ONE/", "" }, { "ONE/ONE.BES", bes[0] }, { "TWO/", "" },
                 { "TWO/NOTE.TXT", "a note\r\n" }, { "INDEX.TXT", "index\r\n" } })
        && ok;
    ok = Write(folder + "/hostile.zip",
             {
                 { "../OUT/OUT.BES", bes[0] },
                 { "\\x", "out" },
                 { "C:x", "out" },
                 { "a/../../y", "out" },
                 { "link", "/etc/passwd", false, true },
                 { "tomeportwork.exe", "not the archive" },
                 { "SAFE/", "" },
                 { "SAFE/SAFE.BES", bes[1] },
             })
        && ok;
    const std::string book = Read(folder + "/book.zip");
    ok = Save(folder + "/truncated.zip", book.substr(0, book.size() / 2)) && ok;
    return Write(folder + "/large.zip",
               { { "BIG/", "" }, { "BIG/BIG.BES", bes[0] }, { "BIG/DATA.BIN", Noise(5 << 20), false, false, true } })
        && ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2) return WriteBrowserArchives(argv[1]) ? 0 : 1;
    if (argc == 5 && std::string(argv[1]) == "--library") return WriteLibraryArchives(argv[2], argv[3], argv[4]) ? 0 : 1;
    std::fprintf(stderr, "usage: samplezips FOLDER | samplezips --library FOLDER VOLUME1 VOLUME2\n");
    return 2;
}
