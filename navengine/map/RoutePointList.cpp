#include "RoutePointList.h"

#include "CsvLines.h"
#include "DecimalText.h"
#include "ItemAt.h"
#include "MapFileIo.h"

#include "codepage.h"
#include "winfile.h"

#include <charconv>
#include <cmath>

namespace {

constexpr int kFields = 14;

void AppendDouble(std::string& line, double value)
{
    char text[400];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    line.append(text, result.ptr);
}

// A text as the file holds it: CP932, without the characters that would break the line
// or its fields, in double quotes when it holds a comma.
std::string TextField(const std::u16string& text)
{
    std::u16string kept;
    kept.reserve(text.size());
    for (char16_t c : text)
        if (c != u'"' && c != u'\r' && c != u'\n' && c != u'\0') kept += c;
    const std::string narrow = WideToMb(kept, CP_ACP);
    if (narrow.find(',') == std::string::npos) return narrow;
    return '"' + narrow + '"';
}

// The field of the text met last, kept for the next line: the shape points of a link
// repeat its names.
class LastTextField {
public:
    const std::string& Of(const std::u16string& text)
    {
        if (text != m_text) {
            m_text = text;
            m_field = TextField(text);
        }
        return m_field;
    }

private:
    std::u16string m_text; // the empty text's field is empty
    std::string m_field;
};

void AppendLine(std::string& file, const CRoutePoint& p, LastTextField& name, LastTextField& text)
{
    file += p.kind;
    file += ',';
    AppendDouble(file, p.lat);
    file += ',';
    AppendDouble(file, p.lon);
    for (int value :
        { p.mesh, p.node, p.link, p.roads, p.count, p.index, p.oneWay, p.roadKind, p.roadNumber }) {
        file += ',';
        file += std::to_string(value);
    }
    file += ',';
    file += name.Of(p.name);
    file += ',';
    file += text.Of(p.text);
    file += "\r\n";
}

// Every field of a line of 14 fields is read, so nothing carries over from the line before.
CRoutePoint ReadLine(char** f)
{
    CRoutePoint p;
    p.kind = f[0][0];
    p.lat = ParseDouble(f[1]);
    p.lon = ParseDouble(f[2]);
    p.mesh = ParseDecimal(f[3]);
    p.node = ParseDecimal(f[4]);
    p.link = ParseDecimal(f[5]);
    p.roads = ParseDecimal(f[6]);
    p.count = ParseDecimal(f[7]);
    p.index = ParseDecimal(f[8]);
    p.oneWay = ParseDecimal(f[9]);
    p.roadKind = ParseDecimal(f[10]);
    p.roadNumber = ParseDecimal(f[11]);
    p.name = navmap::AnsiToWide(f[12]);
    p.text = navmap::AnsiToWide(f[13]);
    return p;
}

// A line whose coordinates are no finite degrees in range is as unreadable as a line of
// too few fields: distances and bearings from it would be no numbers.
bool IsPosition(const CRoutePoint& p)
{
    return std::isfinite(p.lat) && std::isfinite(p.lon) && std::fabs(p.lat) <= 90 && std::fabs(p.lon) <= 180;
}

} // namespace

int CRoutePointList::Add(const CRoutePoint& point)
{
    m_points.push_back(point);
    return static_cast<int>(m_points.size() - 1);
}

int CRoutePointList::SetAtGrow(int index, const CRoutePoint& point)
{
    if (index < 0) return -1;
    const std::size_t at = static_cast<std::size_t>(index);
    if (at >= m_points.size()) m_points.resize(at + 1);
    m_points[at] = point;
    return index;
}

const CRoutePoint* CRoutePointList::GetAt(int index) const
{
    return navmap::ItemAt(m_points, index);
}

int CRoutePointList::AddStart(double lat, double lon)
{
    m_points.emplace_back().SetStart(lat, lon);
    return GetSize() - 1;
}

int CRoutePointList::AddVia(double lat, double lon)
{
    m_points.emplace_back().SetVia(lat, lon);
    return GetSize() - 1;
}

int CRoutePointList::AddEnd(double lat, double lon)
{
    m_points.emplace_back().SetEnd(lat, lon);
    return GetSize() - 1;
}

int CRoutePointList::AddNode(
    double lat, double lon, int mesh, int node, int roads, std::u16string_view name, std::u16string_view text)
{
    CRoutePoint point;
    point.SetNode(lat, lon, mesh, node, roads, name, text);
    return Add(point);
}

int CRoutePointList::AddLink(double lat, double lon, int mesh, int link, int count, int oneWay, int roadKind,
    int roadNumber, std::u16string_view name, std::u16string_view text)
{
    CRoutePoint point;
    point.SetLink(lat, lon, mesh, link, count, oneWay, roadKind, roadNumber, name, text);
    return Add(point);
}

int CRoutePointList::AddShapePoint(double lat, double lon, int mesh, int link, int count, int index,
    int oneWay, int roadKind, int roadNumber, std::u16string_view name, std::u16string_view text)
{
    CRoutePoint point;
    point.SetShapePoint(lat, lon, mesh, link, count, index, oneWay, roadKind, roadNumber, name, text);
    return Add(point);
}

int CRoutePointList::AddSideLink(double lat, double lon, int mesh, int link, int count, int oneWay,
    int roadKind, int roadNumber, std::u16string_view name, std::u16string_view text)
{
    CRoutePoint point;
    point.SetSideLink(lat, lon, mesh, link, count, oneWay, roadKind, roadNumber, name, text);
    return Add(point);
}

std::string CRoutePointList::SaveText() const
{
    std::string file;
    file.reserve(m_points.size() * 64);
    LastTextField name, text;
    for (const CRoutePoint& point : m_points)
        AppendLine(file, point, name, text);
    return file;
}

int CRoutePointList::Save(const char16_t* path) const
{
    if (!path) return 0;
    // The result of a search, searched again when lost: not worth a disk flush per search.
    return ReplaceDeviceFile(path, SaveText(), false) ? 1 : 0;
}

int CRoutePointList::LoadText(std::string_view bytes)
{
    m_points.clear();
    navmap::ForEachCsvLine(bytes, [&](char** fields, int count) {
        if (count != kFields) return;
        const CRoutePoint point = ReadLine(fields);
        if (IsPosition(point)) m_points.push_back(point);
    });
    return IsUsableRoute() ? 1 : 0;
}

int CRoutePointList::Load(const char16_t* path)
{
    m_points.clear();
    std::string bytes;
    if (!navmap::ReadWholeFile(path, bytes)) return 0;
    return LoadText(bytes);
}

bool CRoutePointList::IsUsableRoute() const
{
    return m_points.size() >= 2 && m_points.front().kind == routepoint::kStart
        && m_points.back().kind == routepoint::kEnd;
}
