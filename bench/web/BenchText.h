// Generated Japanese texts and pages for the web benchmarks.
#pragma once

#include <cstddef>
#include <string>

// A Shift-JIS page of about `bytes` bytes, about one element per 100 bytes: headings,
// paragraphs of sentences, links, decorated text, lists, forms, scripts and comments.
std::string MakeShiftJisPage(std::size_t bytes);

// Japanese prose with ASCII and half-width katakana in it, about `bytes` bytes of EUC-JP.
std::string MakeEucJpText(std::size_t bytes);

// A host file path for a benchmark's input: in the device root when one is set.
std::string BenchFilePath(const char* name);
