/*
 * Writes the numbered pairs of a DTBook file with the text and a SMIL file with one par for each
 * element. WriteElement and WritePar need the same kind and target for a line, because the DTBook
 * names the clip and the par names the element. DtbookWriter also keeps track of which of level1,
 * h1 and p are open and changes them as the kinds change. In both writers Open comes first, then
 * the elements, then Close, which does nothing when no file is open.
 */
#include "VolumeFiles.h"

namespace daisy {
namespace {

// Writes the lines in order; the first failure ends it.
int WriteLines(XmlFile& file, std::initializer_list<std::pair<int, std::string_view>> lines)
{
    for (const auto& [indent, line] : lines)
        if (int result = file.WriteLine(indent, line)) return result;
    return 0;
}

// Replaces what line held before; the name goes in raw and the content is escaped.
void AppendMeta(std::string& line, std::string_view name, std::string_view content)
{
    line = "<meta name=\"";
    line += name;
    line += "\" content=\"";
    AppendEscaped(line, content, true);
    line += "\" />";
}

} // namespace

// The links in WriteElement, WritePar and NavFragments::Content build this name by themselves from
// base name, number and extension, so a change here has to be made there too.
std::string VolumeFilePath(const ConvertJob& job, long fileNo, std::string_view extension)
{
    std::string name = job.baseName;
    AppendNumber5(name, fileNo);
    name += extension;
    return JoinPath(job.outputFolder, name);
}

// The page ordinal is left alone, so opening a further file does not restart the page numbers.
void DtbookWriter::StartFile()
{
    m_file.Abandon();
    // Flags left over from an abandoned file would put closing tags into the new one for elements
    // it had not opened.
    m_level = m_heading = m_paragraph = false;
}

int DtbookWriter::Open(long fileNo, std::string_view title)
{
    StartFile();
    if (int result = m_file.Create(VolumeFilePath(*m_job, fileNo, ".xml"), m_toUtf8)) return result;
    std::string stylesheet = "<?xml-stylesheet href=\"";
    AppendEscaped(stylesheet, m_job->baseName, true);
    stylesheet += ".css\" type=\"text/css\" media=\"screen\"?>";
    // These strings are built ahead of the list because it holds views, which must stay valid
    // until WriteLines returns.
    std::string titleMeta;
    std::string titleText(title);
    titleText += ' ';
    titleText += m_job->volumeLabel;
    AppendMeta(titleMeta, "dc:Title", titleText);
    std::string uidMeta;
    AppendMeta(uidMeta, "dtb:uid", m_job->identifier);
    return WriteLines(m_file,
        {
            { 0, kXmlDeclaration },
            { 0, stylesheet },
            { 0,
                "<!DOCTYPE dtbook PUBLIC \"http://www.daisy.org/z3986/2005/dtbook-2005-3.dtd\" "
                "\"dtbook-2005-3.dtd\">" },
            { 0,
                "<dtbook xml:lang=\"ja\" version=\"2005-3\" "
                "xmlns=\"http://www.daisy.org/z3986/2005/dtbook/\">" },
            { 2, "<head>" },
            { 4, titleMeta },
            { 4, uidMeta },
            { 2, "</head>" },
            { 2, "<book>" },
            { 4, "<bodymatter>" },
        });
}

// A line is written just when the state changes, so WriteElement can ask for the state it wants
// without knowing the present one.
int DtbookWriter::SetTag(bool& open, bool wanted, int indent, std::string_view name)
{
    if (open == wanted) return 0;
    open = wanted;
    m_line = wanted ? "<" : "</";
    m_line += name;
    m_line += '>';
    return m_file.WriteLine(indent, m_line);
}

// Two text lines followed by a page line give one p with two sent elements, closed before the
// pagenum; successive volume headings share one h1 in the same way. The first element opens
// level1, which then stays open until Close().
int DtbookWriter::WriteElement(std::string_view text, int kind, const ElementTarget& target)
{
    if (!IsWrittenKind(kind)) return 0;
    // Tags close before others open.
    if (kind != kLineText)
        if (int result = SetTag(m_paragraph, false, 8, "p")) return result;
    if (kind != kLineVolumeHeading)
        if (int result = SetTag(m_heading, false, 8, "h1")) return result;
    if (int result = SetTag(m_level, true, 6, "level1")) return result;
    if (kind == kLineVolumeHeading)
        if (int result = SetTag(m_heading, true, 8, "h1")) return result;
    if (kind == kLineText)
        if (int result = SetTag(m_paragraph, true, 8, "p")) return result;

    // The id is the target of the par's text link, and smilref leads back to that par's tcp id.
    // The prefixes here and in SmilWriter::WritePar have to change together.
    m_line = kind == kLinePage ? "<pagenum id=\"dtb" : "<sent id=\"dtb";
    AppendNumber5(m_line, target.element);
    if (kind == kLinePage) m_line += "\" page=\"normal";
    m_line += "\" smilref=\"";
    AppendEscaped(m_line, m_job->baseName, true);
    AppendNumber5(m_line, target.file);
    m_line += ".smil#tcp";
    AppendNumber5(m_line, target.clip);
    m_line += "\">";
    // The text of a page line is not written; the page gets a running number instead, as in the
    // pageList.
    if (kind == kLinePage) {
        AppendNumber(m_line, ++m_pageOrdinal);
        m_line += "</pagenum>";
        return m_file.WriteLine(8, m_line);
    }
    AppendEscaped(m_line, text);
    m_line += "</sent>";
    return m_file.WriteLine(10, m_line);
}

int DtbookWriter::Close()
{
    if (!m_file.IsOpen()) return 0;
    // h1 and p have to end before the level1 around them. SetTag passes over what is not open, so
    // a file without elements gets no level1 at all.
    int result = SetTag(m_heading, false, 8, "h1");
    if (!result) result = SetTag(m_paragraph, false, 8, "p");
    if (!result) result = SetTag(m_level, false, 6, "level1");
    if (!result)
        result = WriteLines(m_file, { { 4, "</bodymatter>" }, { 2, "</book>" }, { 0, "</dtbook>" } });
    // A file whose ending could not be written is given up, not closed as finished.
    if (result) {
        m_file.Abandon();
        return result;
    }
    return m_file.Close();
}

// The seq opened by the last line stays open to take the pars of WritePar(), and Close() ends it.
int SmilWriter::Open(long fileNo)
{
    if (int result = m_file.Create(VolumeFilePath(*m_job, fileNo, ".smil"), m_toUtf8)) return result;
    std::string uidMeta;
    AppendMeta(uidMeta, "dtb:uid", m_job->identifier);
    return WriteLines(m_file,
        {
            { 0, kXmlDeclaration },
            { 0,
                "<!DOCTYPE smil PUBLIC \"-//NISO//DTD dtbsmil 2005-1//EN\" "
                "\"http://www.daisy.org/z3986/2005/dtbsmil-2005-1.dtd\">" },
            { 0, "<smil xmlns=\"http://www.w3.org/2001/SMIL20/\">" },
            { 2, "<head>" },
            { 4, uidMeta },
            { 4, "<meta name=\"dtb:generator\" content=\"BES to Bindery ver. 1.0\" />" },
            { 4, "<meta name=\"dtb:totalElapsedTime\" content=\"00:00:00.000\" />" },
            { 2, "</head>" },
            { 2, "<body>" },
            { 4, "<seq id=\"seq1\">" },
        });
}

int SmilWriter::WritePar(int kind, const ElementTarget& target)
{
    // The same test as in DtbookWriter::WriteElement, so that no par is written for a kind that
    // gets no element.
    if (!IsWrittenKind(kind)) return 0;
    m_line = "<par id=\"tcp";
    AppendNumber5(m_line, target.clip);
    m_line += "\">";
    if (int result = m_file.WriteLine(6, m_line)) return result;
    m_line = "<text src=\"";
    AppendEscaped(m_line, m_job->baseName, true);
    AppendNumber5(m_line, target.file);
    m_line += ".xml#dtb";
    AppendNumber5(m_line, target.element);
    m_line += "\" />";
    if (int result = m_file.WriteLine(8, m_line)) return result;
    return m_file.WriteLine(6, "</par>");
}

int SmilWriter::Close()
{
    if (!m_file.IsOpen()) return 0;
    if (int result = WriteLines(m_file, { { 4, "</seq>" }, { 2, "</body>" }, { 0, "</smil>" } })) {
        m_file.Abandon();
        return result;
    }
    return m_file.Close();
}

} // namespace daisy
