// libFuzzer entry for expat with the Japanese encoding hook on arbitrary documents.
#include "ExpatJapanese.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (!parser) std::abort();
    XML_SetUnknownEncodingHandler(parser, ExpatUnknownEncodingHandler, nullptr);
    XML_Parse(parser, reinterpret_cast<const char*>(data), static_cast<int>(size), XML_TRUE);
    XML_ParserFree(parser);
    return 0;
}
