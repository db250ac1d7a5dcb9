// libFuzzer entry for the zip reader: any bytes as an archive, unpacked into a scratch
// folder; nothing may appear beside it.
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "ZipArchive.h"
#include "winfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    namespace fs = std::filesystem;
    const fs::path scratch = ResolveDevicePath(u"\\temp\\zipfuzz");
    fs::remove_all(scratch);
    fs::create_directories(scratch / "out");
    if (!ReplaceDeviceFile(
            u"\\temp\\zipfuzz\\in.zip", std::string_view(reinterpret_cast<const char*>(data), size)))
        std::abort();
    const pagewalk::ZipProgress quiet { [](const CString&) {}, [] {} };
    pagewalk::ZipEntryCount(u"\\temp\\zipfuzz\\in.zip");
    pagewalk::ZipExtract(u"\\temp\\zipfuzz\\in.zip", u"\\temp\\zipfuzz\\out\\", quiet);
    for (const auto& entry : fs::directory_iterator(scratch))
        if (entry.path().filename() != "in.zip" && entry.path().filename() != "out") std::abort();
    return 0;
}
