// tivconsole PROGRAM [ARGUMENT...]: starts a program of the suite under the console shell.
// tivconsole --list: the programs built beside it, one a line.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <string>
#include <strings.h>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv)
{
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string folder = n > 0 ? std::string(self, static_cast<std::size_t>(n)) : std::string("./tivconsole");
    folder = folder.substr(0, folder.rfind('/'));
    const bool list = argc > 1 && std::strcmp(argv[1], "--list") == 0;
    std::vector<std::string> programs;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* e = readdir(dir)) {
            std::string name = e->d_name;
            std::string path = folder + "/" + name;
            if (name[0] == '.' || name == "tivconsole" || access(path.c_str(), X_OK) != 0) continue;
            if (argc > 1 && !list && strcasecmp(name.c_str(), argv[1]) == 0) {
                closedir(dir);
                argv[1] = path.data();
                execv(path.c_str(), argv + 1);
                std::perror(path.c_str());
                return 1;
            }
            programs.push_back(name);
        }
        closedir(dir);
    }
    std::sort(programs.begin(), programs.end(),
        [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
    if (list) {
        for (const std::string& name : programs)
            std::printf("%s\n", name.c_str());
        return 0;
    }
    std::string names;
    for (const std::string& name : programs)
        names += " " + name;
    std::fprintf(stderr,
        "usage: scripts/run.sh [PROGRAM] [--script FILE] [ARGUMENT] (without a name: compass)\n"
        "       scripts/run.sh --list\nprograms:%s\n",
        names.empty() ? " (none built yet)" : names.c_str());
    return argc > 1 ? 1 : 0;
}
