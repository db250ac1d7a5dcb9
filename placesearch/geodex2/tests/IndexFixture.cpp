/*
 * Turns rows, written by hand or read from CSV data, into a newly built index below the device
 * root and hands back its device path, which a caller gives to SetIndexFolder before it searches.
 * Text written in the sources is UTF-8 and passes through Sjis on its way into a row or query. A
 * refused build or an unreadable row file ends the process, so callers have no error to check. The
 * fixture town is built once and shared, while the fuzz index is built again on each request.
 */
#include "IndexFixture.h"

#include "AddressParse.h"
#include "EstabSearch.h"
#include "IndexSession.h"
#include "LevelSearch.h"
#include "PositionSearch.h"
#include "SourceCsv.h"
#include "TabFields.h"
#include "codepage.h"
#include "winfile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace geodex::test {

namespace {

// Never returns, so nothing after a failed step runs on a missing or half-built index.
[[noreturn]] void Abort(const std::string& message)
{
    std::fprintf(stderr, "index fixture: %s\n", message.c_str());
    std::abort();
}

} // namespace

// Goes through UTF-16: "１" is three bytes in UTF-8 and becomes the two bytes 82 50.
std::string Sjis(std::string_view utf8)
{
    return WideToMb(MbToWide(utf8, CP_UTF8), 932);
}

std::string FromSjis(std::string_view cp932)
{
    return WideToMb(MbToWide(cp932, 932), CP_UTF8);
}

std::string HostPath(std::u16string_view device)
{
    return ResolveDevicePath(device);
}

std::u16string BuildIndex(const std::string& name, const std::vector<geodexbuild::AddressRow>& addresses,
    const std::vector<geodexbuild::EstabRow>& establishments, const geodexbuild::BuildOptions& options)
{
    // The name is the last folder of the path, so a second build under the same name replaces the
    // first one's index.
    std::u16string device = u"\\flashdisk\\geodex\\" + MbToWide(name, CP_UTF8);
    std::string host = HostPath(device);
    std::error_code ec;
    // Clears files of an earlier, larger build that the new one would not overwrite. With an
    // error_code the call does not throw, and a missing folder is no error.
    std::filesystem::remove_all(host, ec);
    std::string error;
    if (!geodexbuild::BuildIndex(host, addresses, establishments, options, &error)) Abort(error);
    return device;
}

geodexbuild::AddressRow Address(
    std::initializer_list<std::string_view> names, std::int32_t lat, std::int32_t lon)
{
    // With fewer than six names the rest stay empty; names past the sixth are dropped.
    geodexbuild::AddressRow row { {}, lat, lon };
    std::size_t i = 0;
    for (auto name : names)
        if (i < 6) row.names[i++] = Sjis(name);
    return row;
}

geodexbuild::EstabRow Estab(std::string_view name, std::int32_t lat, std::int32_t lon)
{
    return { Sjis(name), lat, lon };
}

std::vector<geodexbuild::AddressRow> AddressCsv(const std::string& file)
{
    std::vector<geodexbuild::AddressRow> rows;
    std::string error;
    if (!geodexbuild::ReadAddressCsv(std::string(GEODEX2_TEST_DATA) + "/" + file, false, &rows, &error))
        Abort(error);
    return rows;
}

std::vector<geodexbuild::EstabRow> EstabCsv(const std::string& file)
{
    std::vector<geodexbuild::EstabRow> rows;
    std::string error;
    if (!geodexbuild::ReadEstabCsv(std::string(GEODEX2_TEST_DATA) + "/" + file, false, &rows, &error))
        Abort(error);
    return rows;
}

std::vector<std::vector<std::string>> ReadTsv(const std::string& file)
{
    std::ifstream in(std::string(GEODEX2_TEST_DATA) + "/" + file);
    if (!in) Abort("cannot read " + file);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        rows.push_back(TabFields(line));
    }
    return rows;
}

std::u16string FixtureTown()
{
    // Initialised on the first call only; tests share these files and must leave them unchanged.
    static const std::u16string folder
        = BuildIndex("town", AddressCsv("town_addresses.csv"), EstabCsv("town_establishments.csv"));
    return folder;
}

std::u16string FuzzIndex()
{
    return BuildIndex("fuzz", AddressCsv("town_addresses.csv"), EstabCsv("town_establishments.csv"));
}

const std::vector<std::string>& FuzzIndexFiles()
{
    // The first call also rebuilds the fuzz index. Directory order is unspecified, so sorting
    // makes a place in the list mean the same file on each run.
    static const std::vector<std::string> files = [] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(HostPath(FuzzIndex())))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }();
    return files;
}

std::string ReadHostFile(const std::string& path)
{
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

void RunEverySearch(const std::u16string& folder)
{
    static const std::vector<std::string> levels
        = { Sjis("東京都"), Sjis("霞ヶ丘区"), Sjis("桜台"), Sjis("１丁目"), Sjis("５"), Sjis("３") };
    static const std::vector<std::string> typed = { Sjis("東京都霞ヶ丘区桜台１丁目５番３号"),
        Sjis("霞が丘区桜台1-5-3の5"), Sjis("東京都青葉区ｻｸﾗ野１の１"), Sjis("東京都霞ヶ丘区桜台９丁目") };
    static const std::string estab = Sjis("ふれあいマート");
    SetIndexFolder(folder.c_str());
    GeodexResult result;
    GeodexResult2 names;
    GeodexResult3 places;
    // The trailing 5 is half a micro-degree, so 35.6930005 truncates to 35693000 whatever the
    // rounding of the double.
    for (double lat : { 35.6930005, 35.40, 43.06 }) {
        AddressSearch(lat, 139.6950005, &result);
        EstabByPos(lat, 139.6950005, &result);
        EstabsByPosAndRange(lat, 139.6950005, 2000, &places);
    }
    EstabByName(estab, &places);
    // Level names are given from none up to five and the rest stay null, so the listing of each
    // level is run.
    for (std::size_t given = 0; given <= 5; ++given) {
        const char* l[5] = {};
        for (std::size_t i = 0; i < given; ++i)
            l[i] = levels[i].c_str();
        NextLevelAddr(l, &names);
    }
    const char* six[6] = { levels[0].c_str(), levels[1].c_str(), levels[2].c_str(), levels[3].c_str(),
        levels[4].c_str(), levels[5].c_str() };
    PosByLevelAddr(six, &result);
    for (const auto& text : typed)
        PosByFullAddr(text, &result);
}

} // namespace geodex::test
