// tivconsole PROGRAM [ARGUMENT...]: starts a program of the suite under the console shell.
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <string>
#include <strings.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string folder = n > 0 ? std::string(self, static_cast<std::size_t>(n)) : std::string("./tivconsole");
    folder = folder.substr(0, folder.rfind('/'));
    std::string programs;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* e = readdir(dir)) {
            std::string name = e->d_name;
            std::string path = folder + "/" + name;
            if (name[0] == '.' || name == "tivconsole" || access(path.c_str(), X_OK) != 0) continue;
            if (argc > 1 && strcasecmp(name.c_str(), argv[1]) == 0) {
                closedir(dir);
                argv[1] = path.data();
                execv(path.c_str(), argv + 1);
                std::perror(path.c_str());
                return 1;
            }
            programs += " " + name;
        }
        closedir(dir);
    }
    std::fprintf(stderr, "usage: scripts/run.sh PROGRAM [--script FILE] [ARGUMENT]\nprograms:%s\n",
        programs.empty() ? " (none built yet)" : programs.c_str());
    return argc > 1 ? 1 : 0;
}
