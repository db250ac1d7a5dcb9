// geodexbuild: writes the address and place index files from CSV sources.
//   geodexbuild --addresses FILE --establishments FILE --out FOLDER [--wgs84]
//               [--pad-records N] [--pad-entries N]
#include "GeodexBuilder.h"
#include "SourceCsv.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Returns the exit code for a bad command line, so main can return the call itself; a failed read
// or build exits with 1.
int Usage()
{
    std::fprintf(stderr,
        "usage: geodexbuild --addresses FILE --establishments FILE --out FOLDER [--wgs84]\n"
        "                   [--pad-records N] [--pad-entries N]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string addresses;
    std::string establishments;
    std::string out;
    bool wgs84 = false;
    geodexbuild::BuildOptions options;
    // All options are read before any file is opened, so --wgs84 applies to both sources wherever
    // it stands. A repeated option replaces the earlier value.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // An option that needs a value but comes last matches no branch below and ends in Usage.
        bool hasValue = i + 1 < argc;
        if (arg == "--wgs84")
            wgs84 = true;
        else if (arg == "--addresses" && hasValue)
            addresses = argv[++i];
        else if (arg == "--establishments" && hasValue)
            establishments = argv[++i];
        else if (arg == "--out" && hasValue)
            out = argv[++i];
        else if (arg == "--pad-records" && hasValue)
            options.padRecords = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--pad-entries" && hasValue)
            options.padEntries = std::strtoull(argv[++i], nullptr, 10);
        else
            return Usage();
    }
    // All three paths are required, and an empty one counts as missing.
    if (addresses.empty() || establishments.empty() || out.empty()) return Usage();
    std::vector<geodexbuild::AddressRow> addressRows;
    std::vector<geodexbuild::EstabRow> estabRows;
    std::string error;
    // Stops at the first failure, so error holds that step's message and BuildIndex runs only once
    // both sources have been read in full.
    if (!geodexbuild::ReadAddressCsv(addresses, wgs84, &addressRows, &error)
        || !geodexbuild::ReadEstabCsv(establishments, wgs84, &estabRows, &error)
        || !geodexbuild::BuildIndex(out, addressRows, estabRows, options, &error)) {
        std::fprintf(stderr, "geodexbuild: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
