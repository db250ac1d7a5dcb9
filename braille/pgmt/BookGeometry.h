// The page sizes a book may have. Every size from 1 x 1 up to what a format's header fields
// hold is a book of that format; a page's memory stays bounded by the largest of them.
#pragma once

namespace pgmt {

struct BookSize {
    int width;
    int lines;
    int minLines = 1;
};

constexpr BookSize kNabSize { 99, 99 }; // two digits each
constexpr BookSize kBetSize { 98, 99 }; // BES and BET keep the width plus one in two digits
constexpr BookSize kBmtSize { 127, 127 }; // signed bytes
// Any open book.
constexpr BookSize kLargestSize { 127, 127 };
// BRL text fills lines 1 on, so a book that takes it needs a line under the page number.
constexpr BookSize kBrlTextSize { 127, 127, 2 };
// New books and BRL loads (the library's new width and lines): a size every format that
// saves can store, with a text line.
constexpr BookSize kNewBookSize { 98, 99, 2 };

constexpr bool IsBookWidth(int width, BookSize limit)
{
    return width >= 1 && width <= limit.width;
}

constexpr bool IsBookLines(int lines, BookSize limit)
{
    return lines >= limit.minLines && lines <= limit.lines;
}

constexpr bool IsBookGeometry(int width, int lines, BookSize limit)
{
    return IsBookWidth(width, limit) && IsBookLines(lines, limit);
}

} // namespace pgmt
