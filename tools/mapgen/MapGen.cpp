/*
 * Runs the generator from end to end: a description file is read and parsed, planned into meshes,
 * and the one plan is then handed to both writers, so the base map and the networks agree on node
 * numbers. Each step reports through the shared error string, and the first failure ends the run.
 * A separate function builds a crossing master from a seed alone, without a plan.
 */
#include "MapGen.h"

#include "OutputFiles.h"

#include <fstream>
#include <iterator>
#include <random>

namespace mapgen {

bool GenerateMaps(const MapDescription& description, const std::filesystem::path& mapsFolder,
    const MapGenOptions& options, MapPlan& plan, std::string& error)
{
    // Planning comes first, so a description that cannot be planned fails before any file is
    // written.
    if (!PlanMaps(description, plan, error)) return false;
    const std::filesystem::path routes = mapsFolder / "routedata";
    if (options.writeMrd && !WriteMrd(description, plan, routes / "MRD", options.mrd, error)) return false;
    return WriteMrx(description, plan, routes / "MRX", options.mrx, error);
}

bool LoadDescription(const std::filesystem::path& file, MapDescription& description, std::string& error,
    std::optional<std::uint32_t> seed)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return error = "cannot read " + file.string(), false;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!ParseDescription(text, description, error, seed)) {
        // The parser's message gets the file name in front, without its folder.
        error = file.filename().string() + ": " + error;
        return false;
    }
    return true;
}

std::string ShuffledCrossingMaster(int rows, std::uint32_t seed)
{
    static const std::u16string_view kParts[] = { u"桜", u"若葉", u"緑ヶ丘", u"青葉台", u"旭", u"栄",
        u"富士見", u"本町", u"港南", u"花園", u"松風", u"梅田", u"山手", u"川端", u"春日", u"柳原" };
    static const std::u16string_view kEnds[]
        = { u"一丁目", u"二丁目交差点", u"三丁目南", u"駅前交差点", u"小学校入口", u"", u"橋" };
    static const int kMeshes[] = { 533945, 533946, 533935, 533936 };
    std::mt19937 engine(seed);
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i) {
        // About one row in twenty names a node listed before.
        const int node
            = engine() % 20 == 0 && i > 0 ? 1 + static_cast<int>(engine() % static_cast<unsigned>(i)) : i + 1;
        const std::u16string name = std::u16string(kParts[engine() % std::size(kParts)])
            + std::u16string(kParts[engine() % std::size(kParts)])
            + std::u16string(kEnds[engine() % std::size(kEnds)]);
        // The node number picks both key fields: node 5 gives mesh 533946 (5 % 4 = 1) and number 2
        // (5 / 4 + 1). A repeated node therefore repeats both.
        lines.push_back(CsvLine({ std::to_string(kMeshes[node % 4]), std::to_string(node / 4 % 99999 + 1),
            "0", "0", Sjis(name), "ｺｳｻﾃﾝ" }));
    }
    MaybeShuffle(lines, true, seed);
    std::string text;
    for (const std::string& line : lines)
        text += line;
    return text;
}

} // namespace mapgen
