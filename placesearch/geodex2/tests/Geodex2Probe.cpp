// geodex2_probe FOLDER: answers questions read from standard input with the library, one
// line each, so that a script can compare the answers with its own. The device seed is
// installed first, so "\flashdisk\maps\addressdata" holds the sample town. Texts are UTF-8 on
// both sides; fields are separated by tabs; numbers are printed exactly.
//   here LAT LON            -> code id lat lon distance address
//   estab LAT LON           -> code lat lon name
//   range LAT LON METRES    -> code count (name lat lon)...
//   name NAME               -> code count (name lat lon)...
//   next [L1 .. L5]         -> code count name...
//   levels L1 .. L6         -> code id lat lon address
//   full TEXT               -> code id lat lon address
#include "TabFields.h"
#include "codepage.h"
#include "geodex2.h"
#include "winfile.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

std::string Cp932(const std::string& utf8)
{
    return WideToMb(MbToWide(utf8, CP_UTF8), 932);
}

std::string Utf8(const char* cp932)
{
    return cp932 ? WideToMb(MbToWide(cp932, 932), CP_UTF8) : "(null)";
}

std::string Number(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

std::string Place(unsigned code, const GeodexResult& r, bool withDistance)
{
    std::string out = std::to_string(code) + "\t" + std::to_string(r.id) + "\t" + Number(r.latitude) + "\t"
        + Number(r.longitude);
    if (withDistance) out += "\t" + Number(r.distance);
    return out + "\t" + Utf8(r.address);
}

std::string Places(unsigned code, GeodexResult3* list)
{
    unsigned count = GeodexResult3GetTotalNum(list);
    std::string out = std::to_string(code) + "\t" + std::to_string(count);
    for (unsigned i = 0; i < count; ++i)
        out += "\t" + Utf8(GeodexResult3GetName(list, i)) + "\t" + Number(GeodexResult3GetLatitude(list, i))
            + "\t" + Number(GeodexResult3GetLongitude(list, i));
    GeodexResult3Delete(list);
    return out;
}

std::string Answer(const std::vector<std::string>& f)
{
    const std::string& op = f[0];
    GeodexResult r {};
    if (op == "here" && f.size() == 3) {
        unsigned code = geodexAddressSearch(std::atof(f[1].c_str()), std::atof(f[2].c_str()), &r);
        return Place(code, r, true);
    }
    if (op == "estab" && f.size() == 3) {
        unsigned code = geodexGetEstabByPos(std::atof(f[1].c_str()), std::atof(f[2].c_str()), &r);
        return std::to_string(code) + "\t" + Number(r.latitude) + "\t" + Number(r.longitude) + "\t"
            + Utf8(r.name);
    }
    if (op == "range" && f.size() == 4) {
        GeodexResult3* list = GeodexResult3Create();
        unsigned code = geodexGetEstabsByPosAndRange(std::atof(f[1].c_str()), std::atof(f[2].c_str()),
            static_cast<unsigned>(std::strtoul(f[3].c_str(), nullptr, 10)), list);
        return Places(code, list);
    }
    if (op == "name" && f.size() == 2) {
        GeodexResult3* list = GeodexResult3Create();
        unsigned code = geodexGetEstabByName(Cp932(f[1]).c_str(), list);
        return Places(code, list);
    }
    std::vector<std::string> names;
    for (std::size_t i = 1; i < f.size(); ++i)
        names.push_back(Cp932(f[i]));
    const char* l[6] = {};
    for (std::size_t i = 0; i < names.size() && i < 6; ++i)
        l[i] = names[i].c_str();
    if (op == "next" && names.size() <= 5) {
        GeodexResult2* list = GeodexResult2Create();
        unsigned code = geodexGetNextLevelAddr(l[0], l[1], l[2], l[3], l[4], list);
        unsigned count = GeodexResult2GetTotalNum(list);
        std::string out = std::to_string(code) + "\t" + std::to_string(count);
        for (unsigned i = 0; i < count; ++i)
            out += "\t" + Utf8(GeodexResult2GetAddress(list, i));
        GeodexResult2Delete(list);
        return out;
    }
    if (op == "levels" && names.size() == 6)
        return Place(geodexGetPosByLevelAddr(l[0], l[1], l[2], l[3], l[4], l[5], &r), r, false);
    if (op == "full" && names.size() == 1) return Place(geodexGetPosByFullAddr(l[0], &r), r, false);
    return "bad question";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: geodex2_probe FOLDER < questions\n");
        return 2;
    }
    InstallDeviceSeed();
    std::u16string folder = MbToWide(argv[1], CP_UTF8);
    geodexSetIndexDir(folder.c_str());
    std::string line;
    while (std::getline(std::cin, line))
        std::cout << Answer(geodex::test::TabFields(line)) << '\n';
    return 0;
}
