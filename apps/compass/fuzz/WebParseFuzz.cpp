// libFuzzer entry for the parsing of web answers of every kind: the body decoded as the
// frame decodes it, then read as the kind's answer. Every genre has a name and a code, every
// place a name; a map-feature search with a circle keeps nothing outside it.
#include "WebAnswerInput.h"
#include "WebAnswers.h"

#include "NavEngine.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const WebAnswerInput input = SplitWebAnswerInput(data, size);
    const std::u16string text = DecodeWebBody(input.body, input.contentType, input.kind);
    for (const WebGenre& genre : ParseWebGenres(text))
        if (genre.name.IsEmpty() || genre.code.IsEmpty()) std::abort();
    SearchCondition condition;
    condition.latitude = 35.0;
    condition.longitude = 139.0;
    for (int circle : { 0, kSearchCircle | 1000 }) {
        condition.range = circle;
        for (const PlacePoint& place : ParseWebPlaces(text, input.kind, condition)) {
            if (place.name.IsEmpty()) std::abort();
            if (circle && input.kind == kWebMapFeatures
                && !(NVE_GetGeoDistance(place.latitude, place.longitude, 35.0, 139.0) < 1000))
                std::abort();
        }
    }
    return 0;
}
