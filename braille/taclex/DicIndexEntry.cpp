// Loading the entry to show: its body from the index file, the end mark and the preparation
// of its kind.
#include "DicIndex.h"
#include "EntryPreparation.h"

#include <algorithm>

namespace taclex {
namespace {

using Prepare = void (*)(DicIndex& index, bool ueb);

// One row of the table below, picked by its position, so a row must stand exactly at its
// dictionary number. A null prepare leaves the stored text as it is apart from the end mark.
struct EntryKind {
    std::u16string_view endMark;
    Prepare prepare;
    bool convertFirst; // the English conversion runs before the end mark is appended
};

// The two leading blanks keep the mark apart from the body, whose own trailing blanks are removed
// before the mark is appended.
constexpr std::u16string_view kJapaneseEnd = u"  _*7I'H7";
constexpr std::u16string_view kEnglishEnd = u"  _*78END07";
constexpr std::u16string_view kEsperantoEnd = u"  _*78FINO07";
constexpr std::u16string_view kFrenchEnd = u"  _*78FIN07";

// Overwrites the text, so the stored form is gone afterwards; switching the English code therefore
// loads the hit again instead of converting back. Without UEB the text stays as stored.
void ConvertKind1(DicIndex& d, bool ueb)
{
    if (ueb) d.text = d.uebConverter.ConvertEntryKind1(d.text);
}
void ConvertKind2(DicIndex& d, bool ueb)
{
    if (ueb) d.text = d.uebConverter.ConvertEntryKind2(d.text);
}
void ConvertKind3(DicIndex& d, bool ueb)
{
    if (ueb) d.text = d.uebConverter.ConvertEntryKind3(d.text);
}
void Kind4(DicIndex& d, bool)
{
    d.PrepareKind4();
}
void HeadwordNoteMoved(DicIndex& d, bool)
{
    d.MoveHeadwordNote(0);
}
void IndexSpansAndNote(DicIndex& d, bool)
{
    // KeyConverter() is private to the class, so this free function repeats its create-when-empty
    // check on the public field.
    if (!d.keyConverter) d.keyConverter = std::make_unique<SearchKeyConverter>();
    d.text = d.keyConverter->ConvertIndexSpans(d.text);
    d.MoveHeadwordNote(0);
}
void HeadwordDropped(DicIndex& d, bool)
{
    d.MoveHeadwordNote(1);
}
void Homophones(DicIndex& d, bool)
{
    // The homophone preparation comes first, so the headword step works on its result.
    d.PrepareHomophoneEntry();
    d.MoveHeadwordNote(1);
}
void HeadwordNotesDistributed(DicIndex& d, bool)
{
    d.DistributeHeadwordNotes();
}
void Kind23(DicIndex& d, bool)
{
    d.PrepareKind23();
}
void Kind26(DicIndex& d, bool)
{
    d.PrepareKind26();
}

// By dictionary number 0 to 34; other numbers get no end mark and no preparation.
const EntryKind kEntryKinds[] = {
    { u"", nullptr, false }, { kEnglishEnd, ConvertKind1, true }, { kEnglishEnd, ConvertKind2, true },
    { kJapaneseEnd, ConvertKind3, true }, { kEnglishEnd, Kind4, false },
    { kJapaneseEnd, HeadwordNoteMoved, false }, { kJapaneseEnd, IndexSpansAndNote, false },
    { kJapaneseEnd, HeadwordDropped, false }, { kJapaneseEnd, nullptr, false }, // 8
    { kJapaneseEnd, nullptr, false }, { kJapaneseEnd, nullptr, false }, { kJapaneseEnd, nullptr, false },
    { kJapaneseEnd, Homophones, false }, // 12
    { kJapaneseEnd, nullptr, false }, { kJapaneseEnd, nullptr, false }, { kJapaneseEnd, nullptr, false },
    { u"  _*78ENDE07", nullptr, false }, // 16
    { kJapaneseEnd, HeadwordDropped, false }, { kFrenchEnd, nullptr, false },
    { kJapaneseEnd, HeadwordNotesDistributed, false }, { u"  _*78FINE07", nullptr, false }, // 20
    { kFrenchEnd, nullptr, false }, { kJapaneseEnd, HeadwordNoteMoved, false },
    { u"  _*78ISHOD07", Kind23, false }, { u"  _*78TELOS07", nullptr, false },
    { u"  _*78TERMINATIO07", nullptr, false }, // 25
    { kEsperantoEnd, Kind26, false }, { kEsperantoEnd, nullptr, false }, { kJapaneseEnd, nullptr, false },
    { kJapaneseEnd, nullptr, false }, { kEnglishEnd, nullptr, false }, // 30
    { kJapaneseEnd, nullptr, false }, { kJapaneseEnd, nullptr, false }, { kJapaneseEnd, nullptr, false },
    { kJapaneseEnd, nullptr, false }, // 34
};

// Row 0 serves 0, negative numbers and anything from 35 up, which keeps the table access in range.
const EntryKind& EntryKindFor(int dicNo)
{
    return dicNo > 0 && dicNo < static_cast<int>(std::size(kEntryKinds)) ? kEntryKinds[dicNo]
                                                                         : kEntryKinds[0];
}

} // namespace

// The first step to a neighbouring word starts from the hit shown, later steps from the word
// last shown; a hit shown in any slot starts that again.
CString DicIndex::TakeBody(int command)
{
    if (command == 23 || command == 24) {
        // Showing a hit reads its body without moving the index file's walk position, so the first
        // step has to go to the hit before stepping; later steps go on from the position the last
        // one left.
        const bool fromHit = m_shared.browseStarted == 0;
        m_shared.browseStarted = 1;
        if (command == 23) return fromHit ? file->NextBodyOfHit(current) : file->NextBody();
        return fromHit ? file->PreviousBodyOfHit(current) : file->PreviousBody();
    }
    m_shared.browseStarted = 0;
    return file->HitBody(current);
}

CString DicIndex::LoadEntry(int command)
{
    return PrepareEntry(TakeBody(command));
}

// The order matters: a kind with convertFirst is converted before the end mark exists, while the
// other preparations see the mark as part of the text. The raw view skips preparation but still
// gets the mark. An empty body is no special case: for kind 8 the entry is then the end mark
// alone.
CString DicIndex::PrepareEntry(CString body)
{
    text = std::move(body);
    std::u16string& stored = text.str();
    // For a body of blanks only, the search gives npos, and npos + 1 wraps to 0, so the whole text
    // is erased.
    stored.erase(stored.find_last_not_of(u' ') + 1);
    const EntryKind& kind = EntryKindFor(dicNo);
    const bool prepare = displayMode == 0 && kind.prepare;
    if (prepare && kind.convertFirst) kind.prepare(*this, m_shared.ueb);
    text.str() += kind.endMark;
    if (prepare && !kind.convertFirst) kind.prepare(*this, m_shared.ueb);
    if (displayMode == 1) text = searchKey + CString(u"  ") + text;
    // Must come after the last change to the text and before LayoutLine, which cuts the text at
    // textLength and hands the version to the layout.
    EntryChanged();
    lineStart = linePos = 0;
    return LayoutLine();
}

void DicIndex::EntryChanged()
{
    textLength = text.GetLength();
    ++m_textVersion;
}

// Like the wrappers after it, edits the text in place and leaves textLength stale until
// EntryChanged runs. The taclex:: prefix is needed because the member's name hides the free
// function, so a plain call would look up the member itself.
void DicIndex::MoveHeadwordNote(int mode)
{
    taclex::MoveHeadwordNote(text.str(), mode);
}

void DicIndex::DistributeHeadwordNotes()
{
    taclex::DistributeHeadwordNotes(text.str());
}

void DicIndex::PrepareHomophoneEntry()
{
    taclex::PrepareHomophoneEntry(text.str());
}

void DicIndex::PrepareKind4()
{
    taclex::PrepareKind4(text.str());
}

void DicIndex::PrepareKind23()
{
    taclex::PrepareKind23(text.str());
}

void DicIndex::PrepareKind26()
{
    taclex::PrepareKind26(text.str());
}

} // namespace taclex
