// radiogen: AAC test audio for the radio players.
//   radiogen frames FILE RATE CHANNELS FIRST COUNT   numbered silent ADTS frames
//   radiogen tone FILE RATE CHANNELS PITCH MS        an encoded sine tone
//   radiogen read FILE                               the frames of an ADTS file and their numbers
//   radiogen key FILE SIZE SEED                      pseudo-random bytes, the same for the same seed
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>

#include "Adts.h"
#include "Tone.h"

namespace {

int Usage()
{
    std::cerr << "usage: radiogen frames FILE RATE CHANNELS FIRST COUNT\n"
                 "       radiogen tone FILE RATE CHANNELS PITCH MS\n"
                 "       radiogen read FILE\n"
                 "       radiogen key FILE SIZE SEED\n";
    return 2;
}

bool WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

int Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "radiogen: cannot read " << path << "\n";
        return 1;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const radiogen::AdtsScan scan = radiogen::ReadAdts(bytes);
    for (const radiogen::AdtsFrame& frame : scan.frames) {
        std::cout << frame.offset << " " << frame.size << " " << frame.sampleRate << " " << frame.channels;
        if (frame.number >= 0) std::cout << " #" << frame.number;
        std::cout << "\n";
    }
    std::cout << scan.frames.size() << " frames";
    if (scan.end < bytes.size())
        std::cout << ", " << bytes.size() - scan.end << " bytes after them are no frame";
    std::cout << "\n";
    return scan.end == bytes.size() ? 0 : 1;
}

// The radio service's key image: bytes of a fixed generator, so that the device's copy and the
// sample site's agree.
std::string KeyBytes(std::size_t size, std::uint32_t seed)
{
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(generator() & 0xFF);
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) return Usage();
    const std::string command = argv[1];
    const std::string path = argv[2];
    if (command == "read" && argc == 3) return Read(path);
    if (command == "key" && argc == 5) {
        const long size = std::atol(argv[3]);
        if (size <= 0) return Usage();
        const std::string bytes = KeyBytes(
            static_cast<std::size_t>(size), static_cast<std::uint32_t>(std::strtoul(argv[4], nullptr, 10)));
        if (WriteFile(path, bytes)) return 0;
        std::cerr << "radiogen: cannot write " << path << "\n";
        return 1;
    }
    if (argc != 7 || (command != "frames" && command != "tone")) return Usage();
    const int rate = std::atoi(argv[3]);
    const int channels = std::atoi(argv[4]);
    std::string bytes, error;
    if (command == "frames") {
        bytes = radiogen::AdtsFrames(rate, channels,
            static_cast<std::uint32_t>(std::strtoul(argv[5], nullptr, 10)), std::atoi(argv[6]));
        if (bytes.empty()) error = "frame arguments out of range";
    } else {
        bytes = radiogen::EncodeTone(rate, channels, std::atof(argv[5]), std::atoi(argv[6]), &error);
    }
    if (bytes.empty()) {
        std::cerr << "radiogen: " << error << "\n";
        return 1;
    }
    if (!WriteFile(path, bytes)) {
        std::cerr << "radiogen: cannot write " << path << "\n";
        return 1;
    }
    return 0;
}
