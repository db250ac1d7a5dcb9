// Turns a typed braille word into the index form of a dictionary kind, and index-form words
// of entry texts back into ordinary Japanese braille.
#pragma once

#include "afxstr.h"

#include <memory>

namespace taclex {

class EnglishBackTranslator;

class SearchKeyConverter {
public:
    SearchKeyConverter();
    virtual ~SearchKeyConverter();
    SearchKeyConverter(const SearchKeyConverter&) = delete;
    SearchKeyConverter& operator=(const SearchKeyConverter&) = delete;

    // The search key for a word typed in dictionary dicNo (rule chosen by the number).
    CString MakeKey(int dicNo, const CString& word);
    // Display form of an index-form text.
    static CString DisplayForm(const CString& indexForm);
    // The entry text with every index-form word marked by "#:/", "33O" and "#/:" in display form.
    static CString ConvertIndexSpans(const CString& text);
    // The text without any character whose low byte is that of ch.
    static CString RemoveChar(const CString& text, char16_t ch);

    // The Japanese index form of a typed word, "3" already turned into "C".
    static CString JapaneseIndexForm(const CString& word);

private:
    CString EnglishKey(const CString& word);

    std::unique_ptr<EnglishBackTranslator> m_backTranslator;
};

} // namespace taclex
