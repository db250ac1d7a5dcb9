// bookgen: writes the braille book files of text descriptions (BookDescription.h), one
// folder per format: OUTDIR/nab/NAME.nab, OUTDIR/bes/NAME.bes, and so on.
#include "BookDescription.h"
#include "BookWriters.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

bool WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing here brings write errors out while they can still be reported. A file that didn't
    // open fails this test as well, since its stream stays in a failed state.
    return static_cast<bool>(out.flush());
}

bool Generate(const fs::path& description, const fs::path& folder)
{
    std::ifstream in(description, std::ios::binary);
    // These iterators read the buffer directly and don't set the stream's end flag, so the test of
    // "in" below still tells whether the file opened.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bookgen::BookDescription book;
    std::string error;
    if (!in || !bookgen::ParseDescription(text, book, error)) {
        std::fprintf(
            stderr, "bookgen: %s: %s\n", description.string().c_str(), in ? error.c_str() : "cannot read");
        return false;
    }
    for (const std::string& format : bookgen::FormatNames()) {
        fs::path out = folder / format / description.stem();
        out += "." + format;
        std::error_code ec;
        // The error code is not looked at: if the folder is missing afterwards, WriteFile fails
        // and reports it.
        fs::create_directories(out.parent_path(), ec);
        if (!WriteFile(out, bookgen::WriteBook(book, format))) {
            std::fprintf(stderr, "bookgen: cannot write %s\n", out.string().c_str());
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: bookgen OUTDIR DESCRIPTION...\n");
        return 2;
    }
    // The first description that fails ends the run; files already written stay.
    for (int i = 2; i < argc; ++i)
        if (!Generate(argv[i], argv[1])) return 1;
    return 0;
}
