// Archives made by a test: entries named and filled as given, deflated by minizip.
#pragma once

#include <minizip/zip.h>

#include <string>
#include <vector>

#include "tivtest.h"
#include "winfile.h"

namespace tomeport::test {

struct ZipItem {
    std::string name; // as stored
    std::string data;
};

// The bytes of an archive of the items, written through a scratch file of the device root.
inline std::string MadeZip(const std::vector<ZipItem>& items)
{
    const std::string scratch = ResolveDevicePath(u"\\temp\\made.zip");
    CreateDirectoryW(u"\\temp", nullptr);
    zipFile zip = zipOpen64(scratch.c_str(), APPEND_STATUS_CREATE);
    if (!zip) return {};
    bool ok = true;
    for (const ZipItem& item : items) {
        zip_fileinfo info {};
        ok = ok
            && zipOpenNewFileInZip64(zip, item.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                   Z_DEFLATED, Z_BEST_COMPRESSION, 0)
                == ZIP_OK
            && (item.data.empty()
                || zipWriteInFileInZip(zip, item.data.data(), static_cast<unsigned>(item.data.size()))
                    == ZIP_OK)
            && zipCloseFileInZip(zip) == ZIP_OK;
    }
    ok = zipClose(zip, nullptr) == ZIP_OK && ok;
    return ok ? tiv::test::ReadHostFile(scratch) : std::string();
}

// A book that unpacks to `mebibytes` MiB of zeros in files of 1 MiB, from an archive of a few
// KiB: the items first, then a volume BOMB\BOMB.BES and the zeros beside it.
inline std::string ZipBomb(int mebibytes, std::vector<ZipItem> items = {})
{
    items.insert(items.end(), { { "BOMB/", "" }, { "BOMB/BOMB.BES", "volume" } });
    for (int i = 1; i <= mebibytes; ++i)
        items.push_back({ "BOMB/" + std::to_string(i) + ".bin", std::string(1u << 20, '\0') });
    return MadeZip(items);
}

} // namespace tomeport::test
