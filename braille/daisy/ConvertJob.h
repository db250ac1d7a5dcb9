// The job of one conversion group: what the batch driver hands to the book pass, which turns
// up to 20 braille volumes into one DAISY 2005-3 text book. Texts are narrow Shift-JIS
// (paths too: the device's ANSI code page).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace daisy {

// The kinds of book file a group reads.
inline constexpr int kKindBes = 0;
inline constexpr int kKindBet = 1;

// The most volumes one DAISY book takes.
inline constexpr int kMaxGroupFiles = 20;

// Results of the book pass and of its readers and writers.
inline constexpr int kPassOk = 0;
inline constexpr int kPassOpenFailed = 1; // a file could not be opened, created or closed
inline constexpr int kPassCloseFailed = 2; // a template copy could not be closed
inline constexpr int kPassWriteFailed = 3;
inline constexpr int kPassReadFailed = 4; // a read failed, or a volume ends before its end mark
inline constexpr int kPassNoText = 5; // no volume of the group gave a line: no book is made
inline constexpr int kPassEmptyVolume = 6; // a volume gave nothing to show: the book is made without it
inline constexpr int kPassNoMemory = 4097;

// Kinds of the lines that reach the pipeline.
inline constexpr int kLineVolumeHeading = 244;
inline constexpr int kLineShort1 = 245;
inline constexpr int kLineShort2 = 246;
inline constexpr int kLineShort3 = 247;
inline constexpr int kLinePage = 253;
inline constexpr int kLineText = 254;

// The length limits of the job's texts.
inline constexpr std::size_t kMaxJobTitle = 63;
inline constexpr std::size_t kMaxJobLabel = 31;

struct ConvertJob {
    int kind = kKindBes;
    int firstVolume = 1; // the volume number of the group's first file
    std::vector<std::string> inputPaths; // the group's files, in order
    std::string outputFolder; // without a trailing backslash
    std::string baseName = "Bindery"; // of every file written
    std::string title; // the book folder's name: the title of a volume whose header has none
    std::string volumeLabel; // "第1巻", "第1巻から第20巻"
    std::string identifier; // dtb:uid; empty: the pass derives one from the volumes' bytes
    std::string templateFolder; // holds RudIzIrado.css, RudIzIrado.res and RudIzIrado.dtd
    // One line of XML, Shift-JIS in, UTF-8 out.
    std::function<std::string(std::string_view)> textToUtf8;
    // Told the number of files done after each file of the group.
    std::function<void(int)> reportProgress;

    int FileCount() const { return static_cast<int>(inputPaths.size()); }
};

} // namespace daisy
