// The library-wide state behind the exports: ten dictionary slots, the catalogue, the lookup
// history and the English code flag. Made on first use; the caller's main thread only.
#pragma once

#include "DicCatalogue.h"
#include "DicIndex.h"
#include "TacLex.h"

#include <array>
#include <memory>

namespace taclex {

class TacLexLibrary {
public:
    static constexpr int kSlots = 10;
    static constexpr int kDefaultPushCapacity = 30;
    static constexpr const char16_t* kHistoryFile = u"\\flashdisk\\database\\taclex.hst";
    static constexpr const char16_t* kHistoryFolder = u"\\flashdisk\\database\\";

    static TacLexLibrary& Instance();

    // Slots.
    int Init(int slot, const CString& folder, int dicNo, int width);
    void Delete(int slot);
    // The slot's dictionary; null for a slot outside 0 to 9 or an empty slot.
    DicIndex* Slot(int slot);
    // The slot's dictionary when its file is open, else null.
    DicIndex* OpenSlot(int slot);

    // Catalogue.
    void SetDicPath(const CString& folder);
    const DicCatalogue* Catalogue() const { return m_catalogue.get(); }

    // English code flag (true: UEB), shared by the slots' displays with the browsing state.
    bool Ueb() const { return m_display.ueb; }
    void SetUeb(bool ueb) { m_display.ueb = ueb; }

    // History.
    int HistInit(int capacity);
    int HistPush(int dicNo, const CString& word);
    CTacLex_History* History() { return m_history.get(); }
    void HistDelete();
    bool HistDeleteFile(const CString& fileName);

private:
    TacLexLibrary() = default;

    std::array<std::unique_ptr<DicIndex>, kSlots> m_slots;
    std::unique_ptr<DicCatalogue> m_catalogue;
    std::unique_ptr<CTacLex_History> m_history;
    SharedDisplayState m_display;
};

} // namespace taclex
