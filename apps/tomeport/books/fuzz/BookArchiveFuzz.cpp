// libFuzzer entry for a downloaded book's archive: any bytes unpacked step by step into a
// scratch folder and searched for a book; nothing may appear beside the folder, an unpacking
// that fails or is stopped leaves the folder empty, and a book folder found is the folder
// itself (a book at the top of the archive) or lies inside it.
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "BookArchive.h"
#include "winfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    namespace fs = std::filesystem;
    const fs::path scratch = ResolveDevicePath(u"\\temp\\bookzipfuzz");
    fs::remove_all(scratch);
    fs::create_directories(scratch / "out");
    const CString archivePath = u"\\temp\\bookzipfuzz\\in.zip";
    if (!ReplaceDeviceFile(archivePath.str(), std::string_view(reinterpret_cast<const char*>(data), size)))
        std::abort();
    tomeport::CountArchiveEntries(archivePath);
    tomeport::CBookArchive archive([](const CString&) {});
    int result = tomeport::kUnzipFailed;
    if (archive.OpenArchive(archivePath, u"\\temp\\bookzipfuzz\\out\\"))
        for (int steps = 0; (result = archive.UnzipNextEntry()) == tomeport::kUnzipMore; ++steps)
            if (steps == 64) archive.CancelUnzip(); // bounds what one input writes
    if (result != tomeport::kUnzipDone && !fs::is_empty(scratch / "out")) std::abort();
    const CString prefix = u"\\temp\\bookzipfuzz\\out\\";
    const CString found = tomeport::FindBookFolder(archivePath, prefix, u".bes");
    const bool inside = found == prefix.Left(prefix.GetLength() - 1) || found.Find(prefix) == 0;
    if (!found.IsEmpty() && !inside) std::abort();
    for (const auto& entry : fs::directory_iterator(scratch))
        if (entry.path().filename() != "in.zip" && entry.path().filename() != "out") std::abort();
    return 0;
}
