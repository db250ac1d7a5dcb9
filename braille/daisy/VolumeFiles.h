// The two files written for each volume of a group: the DTBook text file "<base>%05ld.xml"
// (a level1 with the volume heading, paragraphs of sentences and page numbers) and the SMIL
// file "<base>%05ld.smil" with one text clip per element. Elements and clips point at each
// other by their numbers.
#pragma once

#include "ConvertJob.h"
#include "XmlLines.h"

#include <string>
#include <string_view>

namespace daisy {

// Where an element goes: its element number (across the group), file number and clip number
// (within the file).
struct ElementTarget {
    long element;
    long file;
    long clip;
};

class DtbookWriter {
public:
    void Setup(const ConvertJob& job, const TextToUtf8* toUtf8) { m_job = &job, m_toUtf8 = toUtf8; }
    // Page numbers run across the group.
    void StartGroup() { m_pageOrdinal = 0; }
    void StartFile();
    bool IsOpen() const { return m_file.IsOpen(); }

    // Creates the file and writes its head; 0, 1 or 3.
    int Open(long fileNo, std::string_view title);
    // Kinds 244 (heading), 253 (page number) and 254 (sentence); others write nothing. 0 or 3.
    int WriteElement(std::string_view text, int kind, const ElementTarget& target);
    // After a text line's last sentence. 0 or 3.
    int CloseParagraph() { return SetTag(m_paragraph, false, 8, "p"); }
    // The open tags closed, the end written and the file closed; nothing for a file never
    // opened. 0, 1 or 3.
    int Close();
    void Abandon() { m_file.Abandon(); }

private:
    int SetTag(bool& open, bool wanted, int indent, std::string_view name);

    const ConvertJob* m_job = nullptr;
    const TextToUtf8* m_toUtf8 = nullptr;
    XmlFile m_file;
    bool m_level = false;
    bool m_heading = false;
    bool m_paragraph = false;
    long m_pageOrdinal = 0;
    std::string m_line;
};

class SmilWriter {
public:
    void Setup(const ConvertJob& job, const TextToUtf8* toUtf8) { m_job = &job, m_toUtf8 = toUtf8; }
    bool IsOpen() const { return m_file.IsOpen(); }
    int Open(long fileNo);
    // One par for kinds 244, 253 and 254. 0 or 3.
    int WritePar(int kind, const ElementTarget& target);
    int Close();
    void Abandon() { m_file.Abandon(); }

private:
    const ConvertJob* m_job = nullptr;
    const TextToUtf8* m_toUtf8 = nullptr;
    XmlFile m_file;
    std::string m_line;
};

// Whether a line kind is written to the book: volume headings, page lines, text.
constexpr bool IsWrittenKind(int kind)
{
    return kind == kLineVolumeHeading || kind == kLinePage || kind == kLineText;
}

// "<folder>\<base>%05ld<extension>".
std::string VolumeFilePath(const ConvertJob& job, long fileNo, std::string_view extension);

} // namespace daisy
