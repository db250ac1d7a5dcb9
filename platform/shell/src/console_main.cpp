// tivconsole PROGRAM [ARGUMENT...]: starts a program of the suite under the console shell.
// tivconsole --list, or no name: the programs built beside it, one a line with what it is.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <string>
#include <strings.h>
#include <unistd.h>
#include <vector>

namespace {

struct Described {
    const char* name;
    const char* what;
};

// What each program of the suite is, for the list.
constexpr Described kPrograms[] = {
    { "Airtuner", "player of the first internet-radio service: stations by area" },
    { "Bindery", "converts braille book volumes (BES, BET) into a DAISY text book" },
    { "compass", "the walking navigator" },
    { "FeedView", "feed reader: RSS and Atom feeds, headlines handed to Pagewalk" },
    { "LabelVoice", "product data by JAN barcode from a lookup service" },
    { "NavHost", "the navigation engine's console host: commands, no keys" },
    { "Pagewalk", "text web browser" },
    { "RingPlay", "puzzle game on a ring of braille cells" },
    { "Sample", "braille dictionary reader, also opens braille books" },
    { "Schedule", "schedule book" },
    { "Skytuner", "player of the second internet-radio service" },
    { "Tomeport", "client of the online braille library" },
    { "Transit", "train-route lookup on a route web site" },
    { "Wordbook", "EPWING dictionary reader" },
};

// The name must match in case too, unlike the name typed by the user. The result is never null; an
// empty text means there is no description.
const char* WhatItIs(const std::string& name)
{
    for (const Described& p : kPrograms)
        if (name == p.name) return p.what;
    return "";
}

} // namespace

// Makes one pass over the folder of its own executable, which either finds the wanted program and
// becomes it, or gathers the names for the list. Falling out of the pass with a name given means
// that nothing matched.
int main(int argc, char** argv)
{
    char self[4096];
    // readlink writes no terminating zero, so the string is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string folder = n > 0 ? std::string(self, static_cast<std::size_t>(n)) : std::string("./tivconsole");
    // Cuts the file name off; the fallback "./tivconsole" leaves ".".
    folder = folder.substr(0, folder.rfind('/'));
    const bool list = argc > 1 && std::strcmp(argv[1], "--list") == 0;
    std::vector<std::string> programs;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* e = readdir(dir)) {
            std::string name = e->d_name;
            std::string path = folder + "/" + name;
            // The leading dot also rules out "." and "..", and its own name is left out so that it
            // does not list or start itself.
            if (name[0] == '.' || name == "tivconsole" || access(path.c_str(), X_OK) != 0) continue;
            // Case is ignored, so "sample" starts Sample.
            if (argc > 1 && !list && strcasecmp(name.c_str(), argv[1]) == 0) {
                closedir(dir);
                // The path takes the place of the typed name, so the program gets it as its
                // argv[0] and the remaining words as its arguments: "tivconsole sample x" runs
                // with the path of Sample and "x".
                argv[1] = path.data();
                execv(path.c_str(), argv + 1);
                // Reached only when execv failed, since on success the new program replaces this
                // one.
                std::perror(path.c_str());
                return 1;
            }
            programs.push_back(name);
        }
        closedir(dir);
    }
    // readdir promises no order. Ignoring case puts "compass" between "Bindery" and "FeedView"
    // instead of after all the capitals.
    std::sort(programs.begin(), programs.end(),
        [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
    if (!list && argc > 1) {
        std::fprintf(stderr, "no program %s; scripts/run.sh --list lists them\n", argv[1]);
        return 1;
    }
    if (!list)
        std::printf("scripts/run.sh PROGRAM [--script FILE] [ARGUMENT] starts one of these programs:\n");
    if (programs.empty()) std::printf("(none built yet)\n");
    for (const std::string& name : programs) {
        // A program without a description is printed without the padding.
        if (*WhatItIs(name))
            std::printf("%-12s %s\n", name.c_str(), WhatItIs(name));
        else
            std::printf("%s\n", name.c_str());
    }
    return 0;
}
