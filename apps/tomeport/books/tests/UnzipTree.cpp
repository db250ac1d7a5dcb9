// tomeport_unzip_tree ARCHIVE NAME: unpacks a host archive step by step into a fresh device
// folder named NAME and prints that folder's host path, for the comparison with Python's
// zipfile.
#include <cstdio>
#include <filesystem>

#include "BookArchive.h"
#include "codepage.h"
#include "winfile.h"

int main(int argc, char** argv)
{
    if (argc != 3) return 2;
    const std::u16string name = MbToWide(argv[2], CP_UTF8);
    const std::string host = ResolveDevicePath(u"\\flashdisk\\unziptree\\" + name);
    std::filesystem::remove_all(host);
    std::filesystem::create_directories(host);
    tomeport::CBookArchive archive([](const CString&) {});
    int result = tomeport::kUnzipFailed;
    if (archive.OpenArchive(CString(MbToWide(argv[1], CP_UTF8)), CString(u"\\flashdisk\\unziptree\\" + name + u"\\")))
        while ((result = archive.UnzipNextEntry()) == tomeport::kUnzipMore) { }
    std::printf("%s\n", host.c_str());
    return result == tomeport::kUnzipDone ? 0 : 1;
}
