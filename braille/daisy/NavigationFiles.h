// Work files of a group's navigation: "<base>.nav" (the navMap: a navPoint for each volume
// heading and each recognised contents heading) and "<base>.pag" (the pageList: a pageTarget
// for each page line), both Shift-JIS, copied into the NCX file at the end; and per volume
// "<base>.mkj", the entries of the braille table of contents (目次) found at the start of
// the volume, by which headings of the body get navPoints.
#pragma once

#include "ConvertJob.h"
#include "XmlLines.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace daisy {

class NavFragments {
public:
    void Setup(const ConvertJob& job) { m_job = &job; }
    // Creates both files with their opening lines; the counters start at 0. 0, 1 or 3.
    int Open();
    bool IsOpen() const { return m_nav.IsOpen() || m_pag.IsOpen(); }
    bool WasOpened() const { return m_opened; }
    // Kind 244: a navPoint labelled with the text; kind 253: a pageTarget; 0 or 3.
    int WriteEntry(std::string_view text, int kind, long fileNo, long clipNo);
    // The closing lines, then both files closed; 0, 1 or 3.
    int Close();
    // Closes what is open and deletes both files.
    void Remove();

    long NavPoints() const { return m_navPoints; }
    long PageTargets() const { return m_pageTargets; }
    std::string NavPath() const;
    std::string PagPath() const;

private:
    std::string Content(long fileNo, long clipNo) const;

    const ConvertJob* m_job = nullptr;
    XmlFile m_nav;
    XmlFile m_pag;
    bool m_opened = false;
    long m_playOrder = 0;
    long m_navPoints = 0;
    long m_pageTargets = 0;
    std::string m_line;
};

// A table of contents entry as the .mkj file keeps it: 1281 bytes a record.
struct TocEntry {
    std::string heading; // at most 1023 bytes, blanks around it removed
    std::string page; // at most 255 bytes
    bool onCurrentPage = false;
};

class TocTracker {
public:
    TocTracker() = default;
    ~TocTracker() { CloseFile(); }
    TocTracker(const TocTracker&) = delete;
    TocTracker& operator=(const TocTracker&) = delete;

    void Setup(const ConvertJob& job) { m_job = &job; }
    // Every line and sentence of the volume, after the other writers; 0, 1, 3 or 4.
    int WriteLine(std::string_view text, int kind, long fileNo, long clipNo, NavFragments& nav);
    // Between the contents title and the first body page that the contents name.
    bool InsideContents() const { return m_state == kInContents; }
    // Ends the volume: the .mkj file is closed and deleted, the state starts again.
    void CloseFile();

private:
    enum State { kSearching = 0, kInContents = 1, kMatching = 2 };

    int MarkPage(std::string_view line);
    int MatchHeading(std::string_view text, long fileNo, long clipNo, NavFragments& nav);
    int WriteEntry(long index, const TocEntry& entry);
    int ReadEntry(long index, TocEntry& entry);
    std::string Path() const;

    const ConvertJob* m_job = nullptr;
    FILE* m_file = nullptr;
    int m_state = kSearching;
    long m_entries = 0;
    long m_matched = 0;
    long m_flagged = 0;
    long m_pageLines = 0;
};

} // namespace daisy
