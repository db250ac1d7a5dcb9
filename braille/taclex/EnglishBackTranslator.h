// Backward translation of one word typed in English contracted braille (EBAE) into print
// letters in capitals: whole-word tables, prefixes, then rules for single signs.
#pragma once

#include "afxstr.h"

#include <memory>

namespace taclex {

// One entry of a lookup list; destroying a pair destroys the pairs after it.
class BackWordPair {
public:
    BackWordPair(const CString& print, const CString& braille);
    virtual ~BackWordPair();

    // The print form when the word equals the braille form, else "".
    CString MatchWhole(const CString& word) const;
    // The print form when the word begins with the braille form, else "".
    CString MatchPrefix(const CString& word) const;
    int BrailleLength() const { return m_braille.GetLength(); }

    std::unique_ptr<BackWordPair> next;

private:
    CString m_print;
    CString m_braille;
};

class EnglishBackTranslator {
public:
    EnglishBackTranslator();
    virtual ~EnglishBackTranslator();
    EnglishBackTranslator(const EnglishBackTranslator&) = delete;
    EnglishBackTranslator& operator=(const EnglishBackTranslator&) = delete;

    CString Translate(const CString& brailleWord) const;
    CString LookupWholeWord(const CString& brailleWord) const;

    // Appends one pair per word of the two blank-separated texts (each starting and ending with
    // a blank) at the end of the list.
    static void AddWordPairs(
        std::unique_ptr<BackWordPair>& head, const CString& braille, const CString& print);

private:
    void AppendSigns(const std::u16string& word, std::size_t start, std::u16string& out) const;

    std::unique_ptr<BackWordPair> m_wholeWords;
    std::unique_ptr<BackWordPair> m_prefixes;
};

} // namespace taclex
