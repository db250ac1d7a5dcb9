// String helpers of the HTML-to-text converter, on zero-terminated Shift-JIS byte texts.
// Thin wrappers of the C library; a null text reads as an empty one. The case-insensitive
// forms fold ASCII letters only, so the bytes of double-byte characters compare as they are.
#pragma once

#include <cstddef>

// Heap for element texts: what HtmlMalloc gives, HtmlFreeMem frees (null is harmless).
void* HtmlMalloc(std::size_t size);
void HtmlFreeMem(void* memory);

int HtmlStrCmp(const char* a, const char* b);
int HtmlStrNCmp(const char* a, const char* b, std::size_t n);
std::size_t HtmlStrLen(const char* text);
char* HtmlStrCpy(char* destination, const char* source);
char* HtmlStrNCpy(char* destination, const char* source, std::size_t n);
// First occurrence of `needle`, with case; null when there is none.
const char* HtmlStrStr(const char* text, const char* needle);

// Whole texts, at most n bytes, and the first occurrence, ignoring ASCII case.
int HtmlStrICmp(const char* a, const char* b);
int HtmlStrNICmp(const char* a, const char* b, std::size_t n);
const char* HtmlStrIStr(const char* text, const char* needle);

// True for a null or empty text and for one made only of ASCII spaces and ideographic
// spaces (the bytes 0x81 0x40).
bool HtmlIsBlank(const char* text);

// The value of attribute `name` in a tag's text ("<INPUT type=text name=q>"), as a new
// HtmlMalloc text the caller frees; null when the tag has no such attribute. The name is
// matched ignoring case where it follows a space or a double quote and is followed by "="
// (spaces allowed between). The value is quoted (up to the same quote; an unclosed quote
// runs as unquoted) or unquoted (up to a space, ">" or the end).
char* HtmlGetAttribute(const char* tag, const char* name);
