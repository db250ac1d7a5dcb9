// Lets expat read XML declared as EUC-JP or Shift_JIS, which it does not know itself.
// Install with XML_SetUnknownEncodingHandler(parser, ExpatUnknownEncodingHandler, nullptr)
// before the parse.
#pragma once

#include <expat.h>

// expat calls this with every encoding name it does not know. For "euc-jp" and "shift_jis"
// (letter case ignored) it fills the byte map and the converter and returns 1; for any other
// name it returns 0, and expat fails the parse with XML_ERROR_UNKNOWN_ENCODING.
int XMLCALL ExpatUnknownEncodingHandler(void* handlerData, const XML_Char* name, XML_Encoding* info);

// The converters the handler installs: the UTF-16 value of the two-byte sequence at `s`,
// 0 when it is no character (expat then reports an invalid token).
int XMLCALL ExpatEucJpConvert(void* data, const char* s);
int XMLCALL ExpatSjisConvert(void* data, const char* s);
