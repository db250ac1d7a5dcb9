/*
 * Completes a book after its volumes: the NCX joins fixed head lines to the two work files, the
 * OPF lists the numbered files, and the templates are copied byte for byte. LineWriter holds on to
 * the first write error, so a long chain of lines needs one check at its end, and Finish then
 * abandons or closes the file. WriteNcxFile has to run after NavFragments::Close and before
 * NavFragments::Remove, because it reads the work files by path and needs their closing lines.
 */
#include "PackageFiles.h"

#include "VolumeFiles.h"
#include "winfile.h"

#include <cstdio>

namespace daisy {
namespace {

// Writes "<open>text</close>" lines and fixed lines in order; the first failure ends it.
class LineWriter {
public:
    explicit LineWriter(XmlFile& file)
        : m_file(file)
    {
    }
    LineWriter& Line(int indent, std::string_view line)
    {
        // After a failure the further lines are skipped and the first error code stays, so a chain
        // can run on without checks.
        if (!m_result) m_result = m_file.WriteLine(indent, line);
        return *this;
    }
    // The text is escaped, while open and close are written as given. Line() writes at once, so
    // m_line is free for the next call and temporaries passed in need to live only until the
    // statement ends.
    LineWriter& Element(int indent, std::string_view open, std::string_view text, std::string_view close)
    {
        m_line = open;
        AppendEscaped(m_line, text);
        m_line += close;
        return Line(indent, m_line);
    }
    // The content is escaped as an attribute value; the name goes in raw, so it has to be one that
    // needs no escaping.
    LineWriter& Meta(int indent, std::string_view name, std::string_view content)
    {
        m_line = "<meta name=\"";
        m_line += name;
        m_line += "\" content=\"";
        AppendEscaped(m_line, content, true);
        m_line += "\" />";
        return Line(indent, m_line);
    }
    int Result() const { return m_result; }

private:
    XmlFile& m_file;
    int m_result = 0;
    std::string m_line;
};

std::string BookFilePath(const ConvertJob& job, std::string_view extension)
{
    return JoinPath(job.outputFolder, job.baseName + std::string(extension));
}

// DtbookWriter::Open joins title and volume label in the same way; the two have to stay alike for
// the book to carry one title.
std::string TitleText(const ConvertJob& job, const BookHeader& header)
{
    return header.title + ' ' + job.volumeLabel;
}

std::string Number(long value)
{
    std::string text;
    AppendNumber(text, value);
    return text;
}

// Copies a work file's lines, converted like the others.
int CopyWorkFile(XmlFile& out, const std::string& path)
{
    // The work file is read whole before a line is written, so a read error, reported as 1 like a
    // failed opening, adds no partial fragment to the NCX.
    std::string bytes;
    FILE* in = DeviceFopen(path.c_str(), "rb");
    if (!in) return kPassOpenFailed;
    char block[16384];
    std::size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, in)) > 0)
        bytes.append(block, got);
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed) return kPassOpenFailed;
    // Splitting at the newline byte cannot cut a Shift-JIS character, as its second byte is at
    // least 0x40.
    std::string_view rest = bytes;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        if (int result = out.WriteLine(rest.substr(0, end))) return result;
        // Without a final newline, end is npos: the last line was still written above, and
        // removing the whole rest ends the loop.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    return 0;
}

// The first error is returned and the file abandoned; without an error the result of closing
// decides, so a failed close is not lost.
int Finish(XmlFile& file, int result)
{
    if (result) {
        file.Abandon();
        return result;
    }
    return file.Close();
}

int CopyTemplate(const ConvertJob& job, std::string_view source, const std::string& target)
{
    FILE* in = DeviceFopen(JoinPath(job.templateFolder, source).c_str(), "rb");
    if (!in) return kPassOpenFailed;
    FILE* out = DeviceFopen(target.c_str(), "wb");
    if (!out) {
        std::fclose(in);
        return kPassOpenFailed;
    }
    int result = 0;
    char block[9480];
    std::size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, in)) > 0)
        if (std::fwrite(block, 1, got, out) != got) result = kPassWriteFailed;
    // A read error ends the loop just as the end of the file does, so ferror has to tell them
    // apart; it shares the code of a failed write.
    if (std::ferror(in)) result = kPassWriteFailed;
    const bool inClosed = std::fclose(in) == 0;
    const bool outClosed = std::fclose(out) == 0;
    // fclose writes out what is still buffered, so a full disk may show up only here. An earlier
    // error takes precedence.
    if (!result && !(inClosed && outClosed)) result = kPassCloseFailed;
    return result;
}

} // namespace

int WriteNcxFile(
    const ConvertJob& job, const BookHeader& header, const NavFragments& nav, const TextToUtf8* toUtf8)
{
    XmlFile file;
    if (int result = file.Create(BookFilePath(job, ".ncx"), toUtf8)) return result;
    // One number serves as count and as highest page, since NavFragments numbers the pageTargets
    // from 1 without gaps: 12 page lines give 12 for both.
    const std::string pages = Number(nav.PageTargets());
    LineWriter w(file);
    w.Line(0, kXmlDeclaration)
        .Line(0,
            "<!DOCTYPE ncx PUBLIC \"-//NISO//DTD ncx 2005-1//EN\" "
            "\"http://www.daisy.org/z3986/2005/ncx-2005-1.dtd\">")
        .Line(0, "<ncx version=\"2005-1\" xml:lang=\"ja\" xmlns=\"http://www.daisy.org/z3986/2005/ncx/\">")
        .Line(2, "<head>")
        .Meta(4, "dtb:uid", job.identifier)
        .Meta(4, "dtb:depth", "1")
        .Meta(4, "dtb:generator", "BES to Bindery Ver. 1.0")
        .Meta(4, "dtb:totalPageCount", pages)
        .Meta(4, "dtb:maxPageNumber", pages)
        .Line(2, "</head>")
        .Line(2, "<docTitle>")
        .Element(4, "<text>", TitleText(job, header), "</text>")
        .Line(2, "</docTitle>")
        .Line(2, "<docAuthor>")
        .Element(4, "<text>", header.author, "</text>")
        .Line(2, "</docAuthor>");
    int result = w.Result();
    // Without navPoints the work file holds just the opening and closing navMap lines, so it is
    // left out altogether; the pageList is treated the same way.
    if (!result && nav.NavPoints() > 0) result = CopyWorkFile(file, nav.NavPath());
    if (!result && nav.PageTargets() > 0) result = CopyWorkFile(file, nav.PagPath());
    if (!result) result = file.WriteLine(0, "</ncx>");
    return Finish(file, result);
}

int WriteOpfFile(const ConvertJob& job, const BookHeader& header, const std::vector<long>& fileNumbers,
    const TextToUtf8* toUtf8)
{
    XmlFile file;
    if (int result = file.Create(BookFilePath(job, ".opf"), toUtf8)) return result;
    // Escaped once here, because the base name is pasted straight into the href attributes below.
    const std::string base = Escaped(job.baseName, true);
    LineWriter w(file);
    w.Line(0, kXmlDeclaration)
        .Line(0,
            "<!DOCTYPE package PUBLIC \"+//ISBN 0-9673008-1-9//DTD OEB 1.2 Package//EN\" \"oebpkg12.dtd\">")
        .Line(0,
            "<package unique-identifier=\"uid\" xmlns=\"http://openebook.org/namespaces/oeb-package/1.0/\">")
        .Line(2, "<metadata>")
        .Line(4, "<dc-metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">")
        .Element(6, "<dc:Title>", TitleText(job, header), "</dc:Title>")
        .Element(6, "<dc:Publisher>", header.publisher, "</dc:Publisher>")
        .Element(6, "<dc:Date>", header.date + '6', "</dc:Date>")
        .Line(6, "<dc:Format>ANSI/NISO Z39.86-2005</dc:Format>")
        .Line(6, "<dc:Language>ja</dc:Language>")
        .Element(6, "<dc:Identifier id=\"uid\">", job.identifier, "</dc:Identifier>")
        .Line(6, "<dc:Identifier scheme=\"ISBN\"></dc:Identifier>");
    // An empty author leaves out the element, whereas the NCX writes its docAuthor in either case.
    if (!header.author.empty()) w.Element(6, "<dc:Creator role=\"author\">", header.author, "</dc:Creator>");
    w.Line(4, "</dc-metadata>")
        .Line(4, "<x-metadata>")
        .Meta(6, "dtb:multimediaType", "textNCX")
        .Meta(6, "dtb:multimediaContent", "text")
        .Meta(6, "dtb:totalTime", "0:00:00")
        .Line(4, "</x-metadata>")
        .Line(2, "</metadata>")
        .Line(2, "<manifest>")
        .Line(4, "<item id=\"ncx\" href=\"" + base + ".ncx\" media-type=\"application/x-dtbncx+xml\" />")
        .Line(4, "<item id=\"opf\" href=\"" + base + ".opf\" media-type=\"text/xml\" />")
        .Line(4, "<item id=\"css\" href=\"" + base + ".css\" media-type=\"text/css\" />")
        .Line(
            4, "<item id=\"res\" href=\"" + base + ".res\" media-type=\"application/x-dtbresource+xml\" />");
    std::string line;
    // Each kind is also the prefix of its item ids, and the spine refers to the sml ones, so the
    // two places have to agree. File numbers 1 and 2 give the items xml 1, xml 2, sml 1, sml 2.
    for (const char* kind : { "xml", "sml" }) {
        const bool dtbook = kind[0] == 'x';
        for (long n : fileNumbers) {
            line = "<item id=\"";
            line += kind;
            AppendNumber5(line, n);
            line += "\" href=\"" + base;
            AppendNumber5(line, n);
            line += dtbook ? ".xml\" media-type=\"application/x-dtbook+xml\" />"
                           : ".smil\" media-type=\"application/smil\" />";
            w.Line(4, line);
        }
    }
    w.Line(2, "</manifest>").Line(2, "<spine>");
    // The reading order is the order of fileNumbers as passed in; nothing here sorts them.
    for (long n : fileNumbers) {
        line = "<itemref idref=\"sml";
        AppendNumber5(line, n);
        line += "\" />";
        w.Line(4, line);
    }
    w.Line(2, "</spine>").Line(0, "</package>");
    return Finish(file, w.Result());
}

int CopyTemplates(const ConvertJob& job)
{
    // The DTD gets a fixed name because the DOCTYPE written by DtbookWriter::Open refers to it by
    // that name.
    const std::pair<std::string_view, std::string> templates[] = {
        { "RudIzIrado.css", BookFilePath(job, ".css") },
        { "RudIzIrado.res", BookFilePath(job, ".res") },
        { "RudIzIrado.dtd", JoinPath(job.outputFolder, "dtbook-2005-3.dtd") },
    };
    int result = 0;
    for (const auto& [source, target] : templates) {
        const int copied = CopyTemplate(job, source, target);
        // Code 1 replaces an earlier error and stops the copying; otherwise the first error is
        // kept. A 3 for the .css gives 3 if the other two succeed, but 1 if the .res cannot be
        // opened.
        if (copied == kPassOpenFailed) return copied;
        if (!result) result = copied;
    }
    return result;
}

} // namespace daisy
