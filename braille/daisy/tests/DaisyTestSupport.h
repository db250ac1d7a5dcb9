// Helpers of the converter's tests: volumes written from generator descriptions into the
// device root, a group converted, its files read back, and a converted book checked (links,
// ids, play order, work files, and the DTDs through xmllint).
#pragma once

#include "BookDescription.h"
#include "BookPass.h"
#include "BookWriters.h"
#include "ConvertFolder.h"
#include "ConvertJob.h"
#include "DaisyBookCheck.h"
#include "FolderPath.h"
#include "codepage.h"
#include "tivtest.h"
#include "winfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace daisy::test {

inline std::string Narrow(std::u16string_view text)
{
    return WideToMb(text, CP_ACP);
}

// Bytes at a device path, its folders made.
inline void PutDeviceFile(const std::u16string& path, const std::string& bytes)
{
    CreateDirectoryPath(CString(path.c_str()));
    ASSERT_TRUE(ReplaceDeviceFile(path, bytes, false)) << tiv::test::Utf8(path);
}

// The book of a description, in a format ("bes", "bet"), at a device path.
inline void WriteVolume(const std::u16string& path, const std::string& description, const char* format)
{
    bookgen::BookDescription book;
    std::string error;
    ASSERT_TRUE(bookgen::ParseDescription(description, book, error)) << error;
    PutDeviceFile(path, bookgen::WriteBook(book, format));
}

// The shipped sample book's volumes in a device folder.
inline void PutSampleBook(const std::u16string& folder)
{
    for (const char* name : { "hoshi01", "hoshi02" }) {
        const std::string bytes
            = tiv::test::ReadHostFile(std::string(DAISY_SAMPLE_BOOKS) + "/" + name + ".bes");
        ASSERT_FALSE(bytes.empty()) << name;
        PutDeviceFile(folder + u"\\" + MbToWide(name) + u".bes", bytes);
    }
}

// Volumes "v01", "v02"... of the descriptions in a device folder.
inline void WriteVolumes(const std::u16string& folder, const std::vector<std::string>& descriptions,
    const char* format, const char16_t* prefix = u"v")
{
    for (std::size_t i = 0; i < descriptions.size(); ++i) {
        const std::u16string number = MbToWide(std::to_string(101 + i).substr(1));
        WriteVolume(folder + u"\\" + prefix + number + u"." + MbToWide(format), descriptions[i], format);
    }
}

inline std::string ReadDevice(const std::u16string& path)
{
    std::string bytes;
    ReadDeviceFile(path, bytes);
    return bytes;
}

inline bool DeviceFileExists(const std::u16string& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A job over the volumes of a device folder (in name order) into an output device folder.
inline ConvertJob JobFor(const std::u16string& input, const std::u16string& output, int fileCount,
    const char* format, int firstVolume = 1)
{
    ConvertJob job;
    job.kind = std::string_view(format) == "bet" ? kKindBet : kKindBes;
    job.firstVolume = firstVolume;
    for (int i = 0; i < fileCount; ++i)
        job.inputPaths.push_back(
            Narrow(input + u"\\v" + MbToWide(std::to_string(101 + i).substr(1)) + u"." + MbToWide(format)));
    job.outputFolder = Narrow(output);
    job.title = Narrow(u"テスト");
    job.volumeLabel = Narrow(fileCount == 1 ? u"第1巻" : u"第1巻から第2巻");
    job.templateFolder = Narrow(u"\\flashdisk\\program");
    job.textToUtf8 = AnsiToUtf8;
    CreateDirectoryPath(CString((output + u"\\").c_str()));
    return job;
}

// Converts descriptions written as volumes under \flashdisk\in\<name> into
// \flashdisk\out\<name>; the pass's result.
inline int ConvertGroup(const std::u16string& name, const std::vector<std::string>& descriptions,
    const char* format = "bes", int firstVolume = 1)
{
    WriteVolumes(u"\\flashdisk\\in\\" + name, descriptions, format);
    return ConvertRudIzIrado(JobFor(u"\\flashdisk\\in\\" + name, u"\\flashdisk\\out\\" + name,
        static_cast<int>(descriptions.size()), format, firstVolume));
}

inline std::string OutFile(const std::u16string& name, const char16_t* file)
{
    return ReadDevice(u"\\flashdisk\\out\\" + name + u"\\" + file);
}

} // namespace daisy::test
