// libFuzzer entry for the decoding of web answers: a kind, a content type and body bytes.
// The charset is always one of the known names or what the header said, and decoding never
// reads outside the body.
#include "WebAnswerInput.h"
#include "WebAnswers.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const WebAnswerInput input = SplitWebAnswerInput(data, size);
    const std::string charset = WebBodyCharset(input.body, input.contentType, input.kind);
    if ((input.kind == kWebMapFeatures || input.kind == kWebPlaces) && charset != "utf-8") std::abort();
    const std::u16string text = DecodeWebBody(input.body, input.contentType, input.kind);
    if (charset == "utf-8" && text.find(u'\u2212') != std::u16string::npos) std::abort();
    IsAcceptedWebContentType(input.contentType);
    return 0;
}
