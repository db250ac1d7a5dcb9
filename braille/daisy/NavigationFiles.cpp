/*
 * Collects navigation entries while the volumes are converted, and finds headings in the body by
 * comparing its text with the volume's own contents list. NavFragments numbers navPoints and
 * pageTargets from one play order counter. TocTracker goes from searching to reading the contents
 * at a text line with the title, and on to matching at a page line that names an entry's page;
 * each match goes to NavFragments::WriteEntry. Setup has to come first, since the paths are built
 * from the job.
 */
#include "NavigationFiles.h"

#include "LinePipeline.h"
#include "ShiftJis.h"
#include "codepage.h"
#include "winfile.h"

#include <cstring>

namespace daisy {
namespace {

// Heading field, page field and one flag byte: 1024 + 256 + 1 = 1281, which puts the flag at
// offset 1280.
constexpr std::size_t kTocRecordSize = 1281;
constexpr std::size_t kTocHeadingField = 1024;
constexpr std::size_t kTocPageField = 256;
constexpr std::string_view kContentsTitle = "\xD3\xB8\xBC\xDE"; // ﾓｸｼﾞ
constexpr std::string_view kContentsMark = "\xD3\xB8"; // ﾓｸ
// A contents title after this many page lines of a volume is not looked for.
constexpr long kContentsPageLimit = 6;

// Blanks can be dropped byte by byte: the second byte of a Shift-JIS character is 0x40 or higher,
// so it cannot be 0x20.
std::string WithoutBlanks(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != ' ') out += c;
    return out;
}

void DeleteDeviceFile(const std::string& path)
{
    DeleteFileW(MbToWide(path).c_str());
}

} // namespace

std::string NavFragments::NavPath() const
{
    return JoinPath(m_job->outputFolder, m_job->baseName + ".nav");
}

std::string NavFragments::PagPath() const
{
    return JoinPath(m_job->outputFolder, m_job->baseName + ".pag");
}

int NavFragments::Open()
{
    m_playOrder = m_navPoints = m_pageTargets = 0;
    // Set before the files are created, so WasOpened() is true even when a Create below fails.
    m_opened = true;
    if (int result = m_nav.Create(NavPath(), nullptr)) return result;
    if (int result = m_pag.Create(PagPath(), nullptr)) return result;
    if (int result = m_nav.WriteLine(2, "<navMap>")) return result;
    return m_pag.WriteLine(2, "<pageList>");
}

// The link repeats the file name of VolumeFilePath and the par id of SmilWriter::WritePar, so a
// change to either has to be made here too.
std::string NavFragments::Content(long fileNo, long clipNo) const
{
    std::string line = "<content src=\"";
    AppendEscaped(line, m_job->baseName, true);
    AppendNumber5(line, fileNo);
    line += ".smil#tcp";
    AppendNumber5(line, clipNo);
    line += "\" />";
    return line;
}

// The play order rises for both kinds, the page value for page lines alone: a heading and two
// pages get play orders 1, 2, 3, and the pages the values 1 and 2. The text of a page line is not
// used.
int NavFragments::WriteEntry(std::string_view text, int kind, long fileNo, long clipNo)
{
    if (kind != kLineVolumeHeading && kind != kLinePage) return 0;
    const bool point = kind == kLineVolumeHeading;
    XmlFile& file = point ? m_nav : m_pag;
    ++m_playOrder;
    m_line = point ? "<navPoint id=\"nav" : "<pageTarget id=\"nav";
    AppendNumber5(m_line, m_playOrder);
    m_line += point ? "\" playOrder=\"" : "\" type=\"normal\" class=\"normal\" playOrder=\"";
    AppendNumber(m_line, m_playOrder);
    if (point) {
        m_line += "\" class=\"level1\">";
    } else {
        m_line += "\" value=\"";
        AppendNumber(m_line, ++m_pageTargets);
        m_line += "\">";
    }
    if (int result = file.WriteLine(4, m_line)) return result;
    if (int result = file.WriteLine(6, "<navLabel>")) return result;
    m_line = "<text>";
    if (point) {
        ++m_navPoints;
        AppendEscaped(m_line, text);
    } else {
        AppendNumber(m_line, m_pageTargets);
    }
    m_line += "</text>";
    if (int result = file.WriteLine(8, m_line)) return result;
    if (int result = file.WriteLine(6, "</navLabel>")) return result;
    if (int result = file.WriteLine(6, Content(fileNo, clipNo))) return result;
    return file.WriteLine(4, point ? "</navPoint>" : "</pageTarget>");
}

int NavFragments::Close()
{
    int result = m_nav.IsOpen() ? m_nav.WriteLine(2, "</navMap>") : 0;
    if (!result && m_pag.IsOpen()) result = m_pag.WriteLine(2, "</pageList>");
    // Both files are closed even after a failed closing line, whose result is then reported ahead
    // of theirs.
    const int navClosed = m_nav.Close();
    const int pagClosed = m_pag.Close();
    if (result) return result;
    return navClosed ? navClosed : pagClosed;
}

void NavFragments::Remove()
{
    m_nav.Abandon();
    m_pag.Abandon();
    if (!m_job) return;
    DeleteDeviceFile(NavPath());
    DeleteDeviceFile(PagPath());
}

std::string TocTracker::Path() const
{
    return JoinPath(m_job->outputFolder, m_job->baseName + ".mkj");
}

void TocTracker::CloseFile()
{
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    // The destructor comes here too, perhaps without Setup() having run, and Path() needs the job.
    if (m_job) DeleteDeviceFile(Path());
    m_state = kSearching;
    m_entries = m_matched = m_flagged = m_pageLines = 0;
}

// The record starts as zeros and each text is cut to one byte less than its field, so a zero byte
// ends it even at full length.
int TocTracker::WriteEntry(long index, const TocEntry& entry)
{
    char record[kTocRecordSize] = {};
    const std::string_view heading = CutSjis(entry.heading, kTocHeadingField - 1);
    const std::string_view page = CutSjis(entry.page, kTocPageField - 1);
    std::memcpy(record, heading.data(), heading.size());
    std::memcpy(record + kTocHeadingField, page.data(), page.size());
    record[kTocRecordSize - 1] = entry.onCurrentPage ? 1 : 0;
    // The seek also meets the C rule that an update stream needs a positioning call between
    // reading and writing, which MarkPage does in turn.
    if (std::fseek(m_file, index * static_cast<long>(kTocRecordSize), SEEK_SET) != 0) return kPassWriteFailed;
    return std::fwrite(record, 1, kTocRecordSize, m_file) == kTocRecordSize ? 0 : kPassWriteFailed;
}

int TocTracker::ReadEntry(long index, TocEntry& entry)
{
    char record[kTocRecordSize];
    if (std::fseek(m_file, index * static_cast<long>(kTocRecordSize), SEEK_SET) != 0
        || std::fread(record, 1, kTocRecordSize, m_file) != kTocRecordSize)
        return kPassReadFailed;
    entry.heading.assign(record, strnlen(record, kTocHeadingField));
    entry.page.assign(record + kTocHeadingField, strnlen(record + kTocHeadingField, kTocPageField));
    entry.onCurrentPage = record[kTocRecordSize - 1] == 1;
    return 0;
}

int TocTracker::WriteLine(std::string_view text, int kind, long fileNo, long clipNo, NavFragments& nav)
{
    // Once six page lines have passed without a contents title, the rest of the volume is ignored.
    // A title found before that lifts the limit, because the state is no longer kSearching.
    if (m_state == kSearching && m_pageLines >= kContentsPageLimit) return 0;
    if (!m_file) {
        m_file = DeviceFopen(Path().c_str(), "w+b");
        if (!m_file) return kPassOpenFailed;
        m_state = kSearching;
        m_entries = m_matched = m_flagged = m_pageLines = 0;
    }
    if (kind == kLinePage) {
        ++m_pageLines;
        return MarkPage(text);
    }
    if (kind == kLineText) return MatchHeading(text, fileNo, clipNo, nav);
    return 0;
}

int TocTracker::MarkPage(std::string_view line)
{
    // Equal counts mean that no entry is waiting for its heading; 0 == 0 before any contents were
    // read is covered as well.
    if (m_matched == m_entries) return 0;
    std::string heading, page;
    if (SplitPageNumber(line, heading, page) == 0) return 0;
    if (heading.find(kContentsMark) != std::string::npos) return 0;
    m_flagged = 0;
    TocEntry entry;
    for (long i = 0; i < m_entries; ++i) {
        if (int result = ReadEntry(i, entry)) return result;
        entry.onCurrentPage = entry.page == CutSjis(page, kTocPageField - 1);
        if (entry.onCurrentPage) ++m_flagged;
        if (int result = WriteEntry(i, entry)) return result;
    }
    // InsideContents() turns false here. Until then, text lines that end in a page number go on
    // adding entries.
    if (m_flagged > 0 && m_state == kInContents) m_state = kMatching;
    return 0;
}

int TocTracker::MatchHeading(std::string_view text, long fileNo, long clipNo, NavFragments& nav)
{
    if (m_state == kSearching) {
        if (text.find(kContentsTitle) != std::string_view::npos) m_state = kInContents;
        return 0;
    }
    if (m_state == kInContents) {
        TocEntry entry;
        if (SplitPageNumber(text, entry.heading, entry.page) != 2) return 0;
        if (int result = WriteEntry(m_entries, entry)) return result;
        ++m_entries;
        return 0;
    }
    if (m_flagged <= 0) return 0;
    const std::string sentence = WithoutBlanks(text);
    TocEntry entry;
    for (long i = 0; i < m_entries; ++i) {
        if (int result = ReadEntry(i, entry)) return result;
        if (!entry.onCurrentPage || WithoutBlanks(entry.heading) != sentence) continue;
        // The label is the heading as the contents give it, not the body text, whose blanks may
        // differ.
        if (int result = nav.WriteEntry(entry.heading, kLineVolumeHeading, fileNo, clipNo)) return result;
        ++m_matched;
        // At zero, the remaining text of the page no longer causes a search through the file.
        --m_flagged;
        return 0;
    }
    return 0;
}

} // namespace daisy
