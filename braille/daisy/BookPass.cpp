/*
 * Runs the conversion of a job volume by volume, and derives an identifier from the volumes' bytes
 * when the job brings none. The volume reader drives the work: it calls HandleLine for each
 * finished line, which translates and tidies it and passes it, whole or sentence by sentence, to
 * WriteLineToAll, and from there it goes to the writers under one shared set of numbers. A
 * non-zero result from a writer travels back through the reader to Run and ends the pass. Each
 * volume's files are closed before FinishBook builds the NCX and OPF files, and the destructor
 * clears up however Run returns.
 */
#include "BookPass.h"

#include "BackTranslation.h"
#include "LinePipeline.h"
#include "NavigationFiles.h"
#include "PackageFiles.h"
#include "VolumeFiles.h"
#include "codepage.h"
#include "wincrypt.h"
#include "winfile.h"

#include <cstdio>
#include <new>
#include <vector>

namespace daisy {
namespace {

// The size of the back-translated line: at most 2049 characters and the terminator.
constexpr int kTextBuffer = 2050;

class BookPassRun : public LineSink {
public:
    explicit BookPassRun(const ConvertJob& job);
    ~BookPassRun() override { EndPass(); }
    BookPassRun(const BookPassRun&) = delete;
    BookPassRun& operator=(const BookPassRun&) = delete;

    int Run();
    int HandleLine(std::string_view line, int kind) override;

private:
    int ReadVolume(int index);
    int EndVolume();
    int FinishBook();
    int WriteLineToAll(std::string_view text, int kind);
    void ReserveVolumeHeading();
    int WriteVolumeHeading();
    void EndPass();

    const ConvertJob& m_job;
    TextToUtf8 m_toUtf8;
    DtbookWriter m_dtbook;
    SmilWriter m_smil;
    NavFragments m_nav;
    TocTracker m_toc;
    BookHeader m_header;
    TranslationState m_state;
    // File and element numbers run on through the whole book, while the clip number starts again
    // at 1 in each volume, which is how WriteLineToAll knows a volume's first line.
    long m_fileNo = 1;
    long m_elementNo = 1;
    long m_clipNo = 1;
    // The volume heading takes the first numbers of a file but is written only with the
    // file's first line that shows: a volume of short lines alone would be a bare heading.
    ElementTarget m_heading {};
    bool m_headingDue = false;
    bool m_volumeLeftOut = false;
    std::vector<long> m_writtenFiles;
    std::string m_braille;
    std::string m_text;
    std::string m_headingPrefix; // "点字 第"
    std::string m_headingSuffix; // "巻"
};

BookPassRun::BookPassRun(const ConvertJob& job)
    : m_job(job)
    , m_toUtf8(job.textToUtf8)
{
    m_braille.reserve(kMaxLineCells + 1);
    m_text.reserve(kTextBuffer);
    m_headingPrefix = WideToMb(u"点字 第", CP_ACP);
    m_headingSuffix = WideToMb(u"巻", CP_ACP);
    m_dtbook.Setup(job, &m_toUtf8);
    m_smil.Setup(job, &m_toUtf8);
    m_nav.Setup(job);
    m_toc.Setup(job);
}

int BookPassRun::Run()
{
    m_dtbook.StartGroup();
    m_fileNo = m_elementNo = m_clipNo = 1;
    for (int i = 0; i < m_job.FileCount(); ++i) {
        if (int result = ReadVolume(i)) return result;
        if (int result = EndVolume()) return result;
        if (m_job.reportProgress) m_job.reportProgress(i + 1);
    }
    return FinishBook();
}

int BookPassRun::ReadVolume(int index)
{
    m_clipNo = 1;
    m_headingDue = false;
    m_dtbook.StartFile();
    m_state.Clear();
    const std::string& path = m_job.inputPaths[static_cast<std::size_t>(index)];
    return m_job.kind == kKindBet ? ReadBetFile(path, m_job.title, m_header, *this)
                                  : ReadBesFile(path, m_job.title, m_header, *this);
}

int BookPassRun::EndVolume()
{
    m_toc.CloseFile();
    if (m_dtbook.IsOpen()) {
        m_writtenFiles.push_back(m_fileNo);
        if (int result = m_dtbook.Close()) return result;
    } else {
        // The book can still succeed without this volume; FinishBook then reports kPassEmptyVolume
        // instead of kPassOk.
        m_volumeLeftOut = true;
    }
    // The number moves on even when the volume was left out, so later volumes keep the number of
    // their place in the job: if the second of three gave nothing, m_writtenFiles holds 1 and 3.
    ++m_fileNo;
    return m_smil.Close();
}

int BookPassRun::FinishBook()
{
    // A book without a line would have an NCX without a navMap and an OPF of missing files.
    if (!m_nav.WasOpened()) return kPassNoText;
    if (int result = m_nav.Close()) return result;
    if (int result = WriteNcxFile(m_job, m_header, m_nav, &m_toUtf8)) return result;
    if (int result = WriteOpfFile(m_job, m_header, m_writtenFiles, &m_toUtf8)) return result;
    if (int result = CopyTemplates(m_job)) return result;
    return m_volumeLeftOut ? kPassEmptyVolume : kPassOk;
}

// Called by the destructor after success as well as after an early return or an exception from
// Run, so m_nav.Remove must come after WriteNcxFile has used the fragments.
void BookPassRun::EndPass()
{
    m_dtbook.Abandon();
    m_smil.Abandon();
    m_nav.Remove();
    m_toc.CloseFile();
}

int BookPassRun::HandleLine(std::string_view line, int kind)
{
    if (line.empty()) return 0;
    m_braille.assign(line);
    RemoveBoxLines(m_braille);
    // BackTranslateLine writes into a plain buffer, so the string is first given its full size and
    // then cut back to the terminator. m_state carries open passages and brackets from one line to
    // the next, so lines must arrive in reading order.
    m_text.resize(kTextBuffer);
    BackTranslateLine(m_braille.c_str(), m_text.data(), kTextBuffer, m_state);
    m_text.resize(std::char_traits<char>::length(m_text.data()));
    TidyLine(m_text, m_toc.InsideContents());
    // Page and short lines stay whole and take one number; a text line takes one for each
    // sentence.
    if (kind != kLineText) return WriteLineToAll(m_text, kind);
    if (int result
        = SplitSentences(m_text, [this](std::string_view s) { return WriteLineToAll(s, kLineText); }))
        return result;
    return m_dtbook.CloseParagraph();
}

void BookPassRun::ReserveVolumeHeading()
{
    // For the first volume the heading takes element 1 and clip 1, so the line that caused the
    // call becomes element 2 and clip 2, even if the heading is written much later.
    m_heading = { m_elementNo, m_fileNo, m_clipNo };
    m_headingDue = true;
    ++m_elementNo;
    ++m_clipNo;
}

int BookPassRun::WriteVolumeHeading()
{
    m_headingDue = false;
    std::string heading = m_headingPrefix;
    // With a first volume of 3, the job's second file gives 3 + 2 - 1 = 4.
    AppendNumber(heading, m_job.firstVolume + m_fileNo - 1);
    heading += m_headingSuffix;
    if (!m_dtbook.IsOpen())
        if (int result = m_dtbook.Open(m_fileNo, m_header.title)) return result;
    if (!m_smil.IsOpen())
        if (int result = m_smil.Open(m_fileNo)) return result;
    if (!m_nav.WasOpened())
        if (int result = m_nav.Open()) return result;
    if (int result = m_dtbook.WriteElement(heading, kLineVolumeHeading, m_heading)) return result;
    if (int result = m_smil.WritePar(kLineVolumeHeading, m_heading)) return result;
    return m_nav.WriteEntry(heading, kLineVolumeHeading, m_heading.file, m_heading.clip);
}

int BookPassRun::WriteLineToAll(std::string_view text, int kind)
{
    // True once in a volume, since the reservation moves the clip number to 2 before the line
    // takes its own.
    if (m_clipNo == 1) ReserveVolumeHeading();
    if (m_headingDue && IsWrittenKind(kind))
        if (int result = WriteVolumeHeading()) return result;
    const ElementTarget target { m_elementNo, m_fileNo, m_clipNo };
    if (int result = m_dtbook.WriteElement(text, kind, target)) return result;
    if (int result = m_smil.WritePar(kind, target)) return result;
    if (int result = m_nav.WriteEntry(text, kind, m_fileNo, m_clipNo)) return result;
    if (int result = m_toc.WriteLine(text, kind, m_fileNo, m_clipNo, m_nav)) return result;
    // The numbers advance only after all four writers have had the same target, which keeps their
    // references to one another in step.
    ++m_elementNo;
    ++m_clipNo;
    return 0;
}

bool HashFile(HCRYPTHASH hash, const std::string& path)
{
    FILE* file = DeviceFopen(path.c_str(), "rb");
    if (!file) return false;
    std::string bytes;
    char block[65536];
    std::size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0)
        bytes.append(block, got);
    std::fclose(file);
    // The length goes into the hash before the bytes, low byte first, so the borders between
    // volumes count: AB and C give another hash than A and BC. A size of 300 starts with the bytes
    // 2C 01.
    unsigned char length[8];
    for (int i = 0; i < 8; ++i)
        length[i] = static_cast<unsigned char>(static_cast<std::uint64_t>(bytes.size()) >> (8 * i));
    return CryptHashData(hash, length, sizeof length, 0)
        && CryptHashData(
            hash, reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()), 0);
}

} // namespace

std::string BookIdentifier(const ConvertJob& job)
{
    HCRYPTPROV provider = 0;
    HCRYPTHASH hash = 0;
    std::string hex;
    // A verify context needs no stored key container, which is enough for hashing.
    if (!CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT)) return hex;
    if (CryptCreateHash(provider, CALG_SHA_256, 0, 0, &hash)) {
        bool ok = true;
        for (const std::string& path : job.inputPaths)
            ok = ok && HashFile(hash, path);
        BYTE digest[32];
        DWORD size = sizeof digest;
        if (ok && CryptGetHashParam(hash, HP_HASHVAL, digest, &size, 0)) {
            static constexpr char kHex[] = "0123456789abcdef";
            for (DWORD i = 0; i < size; ++i) {
                // The high half comes first, so 0x3A becomes 3a and the 32 bytes give 64 digits.
                hex += kHex[digest[i] >> 4];
                hex += kHex[digest[i] & 15];
            }
        }
        CryptDestroyHash(hash);
    }
    CryptReleaseContext(provider, 0);
    return hex;
}

int ConvertRudIzIrado(const ConvertJob& job)
{
    try {
        if (!job.identifier.empty()) return BookPassRun(job).Run();
        ConvertJob identified = job;
        // The result is empty when hashing fails, and the pass then runs with an empty identifier.
        // The copy must outlive the run, which keeps only a reference to its job.
        identified.identifier = BookIdentifier(job);
        return BookPassRun(identified).Run();
    } catch (const std::bad_alloc&) {
        return kPassNoMemory;
    }
}

} // namespace daisy
