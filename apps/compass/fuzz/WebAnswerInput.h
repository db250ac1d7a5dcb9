// The input of the web answer fuzz targets: the request kind as a digit, the content type up
// to a line feed, then the body bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

struct WebAnswerInput {
    int kind = 0;
    std::string_view contentType;
    std::string_view body;
};

inline WebAnswerInput SplitWebAnswerInput(const std::uint8_t* data, std::size_t size)
{
    WebAnswerInput input;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.empty()) return input;
    input.kind = static_cast<unsigned char>(bytes[0]) % 6;
    bytes.remove_prefix(1);
    const std::size_t eol = bytes.find('\n');
    input.contentType = bytes.substr(0, eol);
    input.body = eol == std::string_view::npos ? std::string_view() : bytes.substr(eol + 1);
    return input;
}
