// Texts of the first radio service's requests and replies: form encoding of query values, the
// two small XML readers, the device model as the service wants it, area ids and the location.
#pragma once

#include "afxstr.h"

namespace airtuner {

// A query value as a form sends it: the text in UTF-8 when charset is "utf-8", else in the
// system code page; a blank as "+", letters, digits, "-", "_" and "." as they are, every other
// byte as "%XX" ("~" too, as %7E).
CString UrlEncode(const CString& text, const CString& charset);

// The next element of that name in the text: from the "<" of the first "<tag " or "<tag>" at or
// after *position (0 without a position) to the end of its "/>" or of the first "</tag>" after
// it. With a position, *position is -1 when there is none, else the index just past the element,
// so that repeated calls walk the elements of one name. Empty when there is none or it has no end.
CString GetXmlElement(const CString& text, const CString& tag, int* position = nullptr);
// The value of the attribute in the element's start tag, undecoded: after the first
// name="..." (a longer name that ends with this one matches too when it comes first) up to the
// next double quote. Empty when missing.
CString GetXmlAttribute(const CString& element, const CString& name);

// The platform's model text shortened for the service's device header: blanks removed, the
// product-family words cut to their initial, the rest of the product-line word and "build"
// made "_", and ",", "S/W" and "/" removed.
CString ShortenDeviceModel(const CString& model);

// The area number of an area id "JP%d": 1 to 47, else 0.
int AreaNumberOfId(const CString& id);

// "latitude,longitude" with six decimals each, whatever the locale.
CString FormatLocation(double latitude, double longitude);

// Degrees and the settings' milliseconds of arc (truncated toward zero on the way back).
double ArcMsToDegrees(long arcMs);
long DegreesToArcMs(double degrees);

} // namespace airtuner
