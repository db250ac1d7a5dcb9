/*
 * Keeps the dictionary slots, the catalogue they share and the lookup history behind one
 * process-wide object. Init sets the folder, asks the catalogue for the dictionary's file name and
 * puts an index for it in a slot, which Slot and OpenSlot lend out while the library keeps
 * ownership. The catalogue lives until a Delete leaves all slots empty. HistInit loads the history
 * from its file and HistDelete writes it back.
 */
#include "TacLexLibrary.h"

#include <algorithm>

namespace taclex {
namespace {

bool ValidSlot(int slot)
{
    return slot >= 0 && slot < TacLexLibrary::kSlots;
}

// Only a name inside the history folder: no separators, no parent folder, not empty.
bool IsPlainFileName(const CString& name)
{
    const std::u16string& s = name.str();
    return !s.empty() && s.find_first_of(u"\\/") == std::u16string::npos
        && s.find(u"..") == std::u16string::npos;
}

} // namespace

TacLexLibrary& TacLexLibrary::Instance()
{
    static TacLexLibrary library;
    return library;
}

int TacLexLibrary::Init(int slot, const CString& folder, int dicNo, int width)
{
    if (!ValidSlot(slot)) return 0;
    m_slots[slot].reset();
    SetDicPath(folder);
    m_slots[slot] = std::make_unique<DicIndex>(m_catalogue->DicFileName(dicNo), dicNo, width, &m_display);
    // An index whose file did not open stays in the slot: Slot still returns it, OpenSlot does
    // not, and Delete counts the slot as taken.
    return m_slots[slot]->IsOpen() ? 1 : 0;
}

void TacLexLibrary::Delete(int slot)
{
    if (!ValidSlot(slot)) return;
    m_slots[slot].reset();
    if (std::none_of(m_slots.begin(), m_slots.end(), [](const auto& s) { return s != nullptr; }))
        m_catalogue.reset();
}

DicIndex* TacLexLibrary::Slot(int slot)
{
    return ValidSlot(slot) ? m_slots[slot].get() : nullptr;
}

DicIndex* TacLexLibrary::OpenSlot(int slot)
{
    DicIndex* index = Slot(slot);
    return index && index->IsOpen() ? index : nullptr;
}

void TacLexLibrary::SetDicPath(const CString& folder)
{
    if (m_catalogue)
        m_catalogue->SetFolder(folder);
    else
        m_catalogue = std::make_unique<DicCatalogue>(folder);
}

int TacLexLibrary::HistInit(int capacity)
{
    // A history still held is saved first, so the load below reads the file after that save.
    HistDelete();
    m_history = std::make_unique<CTacLex_History>(capacity);
    m_history->load(kHistoryFile);
    return 1;
}

int TacLexLibrary::HistPush(int dicNo, const CString& word)
{
    if (!m_history) HistInit(kDefaultPushCapacity);
    return m_history->push(dicNo, word);
}

void TacLexLibrary::HistDelete()
{
    if (!m_history) return;
    m_history->save(kHistoryFile);
    m_history.reset();
}

bool TacLexLibrary::HistDeleteFile(const CString& fileName)
{
    if (!m_history || !IsPlainFileName(fileName)) return false;
    return m_history->delete_history(CString(kHistoryFolder) + fileName);
}

} // namespace taclex
