// The page geometry an open book may have: what every book file format can store back
// (two digits each, and one format keeps the width plus one), with room for the margins and
// a text line under the page number.
#pragma once

namespace pgmt {

constexpr int kMinWidth = 8;
constexpr int kMaxWidth = 98;
constexpr int kMinLines = 2;
constexpr int kMaxLines = 99;

constexpr bool IsBookWidth(int width)
{
    return width >= kMinWidth && width <= kMaxWidth;
}

constexpr bool IsBookLines(int lines)
{
    return lines >= kMinLines && lines <= kMaxLines;
}

constexpr bool IsBookGeometry(int width, int lines)
{
    return IsBookWidth(width) && IsBookLines(lines);
}

} // namespace pgmt
