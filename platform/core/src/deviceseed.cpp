// Installs the suite's device files (text modules, data) into the device root.
#include "winfile.h"

#include <cstdlib>
#include <filesystem>

#ifndef TIV_DEFAULT_DEVICE_SEED
#define TIV_DEFAULT_DEVICE_SEED "device-seed"
#endif

bool InstallDeviceSeed()
{
    namespace fs = std::filesystem;
    const char* env = std::getenv("TIV_DEVICE_SEED");
    fs::path seed = env && *env ? env : TIV_DEFAULT_DEVICE_SEED;
    std::error_code ec;
    // A missing seed directory counts as success, since there is then nothing to install.
    if (!fs::is_directory(seed, ec)) return true;
    fs::path root = GetDeviceRoot();
    bool ok = true;
    for (auto it = fs::recursive_directory_iterator(seed, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        fs::path target = root / fs::relative(it->path(), seed, ec);
        if (ec) {
            ok = false;
            break;
        }
        if (it->is_directory(ec)) {
            fs::create_directories(target, ec);
        } else {
            fs::create_directories(target.parent_path(), ec);
            // Files already in the device root are replaced only when the seed's copy is newer, so
            // a later run leaves newer device changes alone.
            fs::copy_file(it->path(), target, fs::copy_options::update_existing, ec);
        }
        if (ec) {
            ok = false;
            // Clearing the error lets the loop condition go on to the remaining entries; ok
            // remembers that one failed.
            ec.clear();
        }
    }
    return ok && !ec;
}
