// The address entry screens: the whole address in one field (screen 13), and the address level
// by level from the index's lists (screen 14). Each whole sequence of geodex2 calls (folder,
// search, reading the answer) holds Geodex2Lock, so it never meets a search job's address search.
#include "MainFrame.h"

#include "Geodex2Lock.h"
#include "NarrowText.h"
#include "PointActions.h"
#include "ShellRequests.h"
#include "Vocabulary.h"

#include "codepage.h"
#include "geodex2.h"

#include <iterator>
#include <memory>
#include <string>

namespace {

constexpr std::size_t kLevelTextBytes = 256;

// The index folder as geodex2 keeps it (its own copy, of any length).
void SetAddressIndexFolder(const CString& mapsFolder)
{
    const CString folder = mapsFolder + u"\\addressdata";
    geodexSetIndexDir(folder.GetString());
}

// A level's chosen name as narrow text within 256 bytes, empty when there is none.
std::string ChosenLevelText(const CMainFrame& frame, int level)
{
    const CStringArray& names = frame.AddressLevelNames[level];
    const int32_t chosen = frame.AddressLevelSelection[level];
    // LoadAddressLevel leaves a cleared level with selection 0 and no names, so the index is
    // checked against the list size before the list is read.
    if (chosen < 0 || chosen >= names.GetSize() || names[chosen].IsEmpty()) return std::string();
    return NarrowWithin(names[chosen], kLevelTextBytes + 1);
}

// An index answer other than 0: not found, or an index error.
void AnnounceAddressFailure(CMainFrame& frame, unsigned code)
{
    frame.Announce(geodexIsError(code) ? u"検索エラー：フォルダ位置等を確認してください" : u"住所データが見つかりませんでした",
        -1, -1, TRUE);
}

// CurrentPoint from six levels and the found position (Tokyo datum); latitude 0 is no position.
void FillFoundPoint(CMainFrame& frame, const CString (&parts)[6], double latitude, double longitude)
{
    // The texts are made before the position test, so an address without a position still shows
    // its text. The key handlers therefore test latitude and detail separately.
    MakeAddressTexts(parts, frame.AddressDisplayLevel, frame.CurrentPoint.detail, frame.CurrentPoint.name);
    if (latitude == 0) {
        frame.Announce(u"緯度経度が取得できませんでした", -1, -1, TRUE);
        // Zero is the mark that OnFullAddressKey reads as an unplaced point, which keeps the focus
        // off the point buttons.
        frame.CurrentPoint.latitude = 0;
        frame.CurrentPoint.longitude = 0;
        return;
    }
    NVE_Convert_Tokyo2WGS(latitude, longitude, &frame.CurrentPoint.latitude, &frame.CurrentPoint.longitude);
}

bool IsPointButton(int view)
{
    // The range test relies on the view numbers from ViewPointCurrentButton to
    // ViewPointDetailButton being consecutive and belonging to point buttons alone. A view added
    // between them would count as one.
    return view == ViewPointLandmarkButton || (view >= ViewPointCurrentButton && view <= ViewPointDetailButton)
        || view == ViewPointMapButton;
}

bool IsDetailView(int view)
{
    return view == ViewDetail || view == ViewDetailCloseButton;
}

// OnFullAddressKey steps through this ring for KeyPreviousControl and through kFullAddressRingBack
// for KeyNextControl.
constexpr int kFullAddressRing[] = { ViewAddressResult, ViewCloseButton, ViewFindButton, ViewFullAddress,
    ViewPointMapButton, ViewPointDetailButton, ViewPointLandmarkButton, ViewPointDestinationButton,
    ViewPointWaypointButton, ViewPointStartButton, ViewPointCurrentButton };
// The same eleven views in the opposite cyclic order, so a view added to or moved in one ring
// needs the same change in the other.
constexpr int kFullAddressRingBack[] = { ViewAddressResult, ViewPointCurrentButton, ViewPointStartButton,
    ViewPointWaypointButton, ViewPointDestinationButton, ViewPointLandmarkButton, ViewPointDetailButton,
    ViewPointMapButton, ViewFullAddress, ViewFindButton, ViewCloseButton };
// Screen 14's ring forwards; -1 is the level search, which leaves the focus on the found address.
constexpr int kLevelRing[] = { 16, 71, 17, 72, 18, 73, 19, 74, 20, 75, 21, 76, -1, ViewAddressResult,
    ViewPointCurrentButton,
    ViewPointStartButton, ViewPointWaypointButton, ViewPointDestinationButton, ViewPointLandmarkButton,
    ViewPointDetailButton, ViewPointMapButton, ViewCloseButton };
// Here -1 follows 16, so stepping back off the first entry also runs the level search, but the
// focus then goes to the close button. Stepping back from the found address reaches 76 without a
// search.
constexpr int kLevelRingBack[] = { ViewCloseButton, ViewPointMapButton, ViewPointDetailButton,
    ViewPointLandmarkButton, ViewPointDestinationButton, ViewPointWaypointButton, ViewPointStartButton,
    ViewPointCurrentButton, ViewAddressResult, 76, 21, 75, 20, 74, 19, 73, 18, 72, 17, 71, 16, -1 };

} // namespace

// Fills the name lists from the top down to the given level, asking the index only for lists that
// are empty. Comparing AddressLevelSelection with LoadedLevelSelection shows which lists no longer
// fit their parents.
void CMainFrame::LoadAddressLevel(int level)
{
    for (int i = 0; i < 6; ++i) {
        if (AddressLevelSelection[i] == LoadedLevelSelection[i]) continue;
        LoadedLevelSelection[i] = AddressLevelSelection[i];
        // Lower lists depend on the changed choice. If level 1 goes from 4 to 7, the lists of
        // levels 0 and 1 stay, while levels 2 to 5 lose names and filter and return to selection
        // 0. As everything below is reset, the first difference is the only one that matters.
        for (int j = i + 1; j < 6; ++j) {
            AddressLevelSelection[j] = 0;
            LoadedLevelSelection[j] = 0;
            AddressLevelFilter[j].Empty();
            AddressLevelNames[j].RemoveAll();
        }
        break;
    }
    // The index folder is state inside geodex2, so one lock spans setting it and every list
    // request that relies on it.
    CSingleLock lock(&Geodex2Lock(), TRUE);
    SetAddressIndexFolder(ActiveMapsFolder);
    std::string parents[5];
    for (int k = 0; k <= level && k < 6; ++k) {
        // An empty list is the mark of a level still to be loaded. A level whose request failed or
        // gave no names is therefore asked for again at the next call.
        if (AddressLevelNames[k].IsEmpty()) {
            // The deleter frees the result on every way out of this block, the early return on
            // failure included.
            const std::unique_ptr<GeodexResult2, void (*)(GeodexResult2*)> names(
                GeodexResult2Create(), GeodexResult2Delete);
            // Levels at or below the requested one are passed as null. For k = 2 the call gets
            // parents[0], parents[1] and three nulls.
            const auto parent = [&](int i) { return i < k ? parents[i].c_str() : nullptr; };
            const unsigned code
                = geodexGetNextLevelAddr(parent(0), parent(1), parent(2), parent(3), parent(4), names.get());
            if (code != 0) {
                // The lock is released before the announcement, so other geodex2 work need not
                // wait for it. Levels loaded so far keep their names.
                lock.Unlock();
                AnnounceAddressFailure(*this, code);
                return;
            }
            const unsigned count = GeodexResult2GetTotalNum(names.get());
            for (unsigned i = 0; i < count; ++i)
                AddressLevelNames[k].Add(WideOf(GeodexResult2GetAddress(names.get(), i)));
        }
        // This runs for lists that were already loaded too, since the next level's request needs
        // every parent. A freshly reset level has selection 0, so its first name becomes the
        // parent.
        if (k < 5) parents[k] = ChosenLevelText(*this, k);
    }
}

// Shows one level's names, narrowed by its filter. AddressLevelRows maps each list row to its
// index in the names, because the two differ once the filter drops a name.
void CMainFrame::ShowAddressLevelList(int level)
{
    AddressLevelRows.RemoveAll();
    List->ResetContent();
    List->SetLabel(AddressLevelLabels[level]);
    LoadAddressLevel(level);
    const CStringArray& names = AddressLevelNames[level];
    const auto rowText = [](const CString& name) { return name.IsEmpty() || name == u"＊" ? CString(u"なし") : name; };
    int selected = -1;
    for (INT_PTR n = 0; n < names.GetSize(); ++n) {
        const CString text = rowText(names[n]);
        // The filter is matched against the displayed text, so typing なし finds the names that are
        // empty or ＊.
        if (!AddressLevelFilter[level].IsEmpty() && text.Find(AddressLevelFilter[level]) < 0) continue;
        if (n == AddressLevelSelection[level]) selected = static_cast<int>(AddressLevelRows.GetSize());
        AddressLevelRows.Add(static_cast<int32_t>(n));
        List->AddString(text);
    }
    if (!AddressLevelRows.IsEmpty()) {
        if (selected < 0) selected = 0;
        // With matches at names 1 and 4 and an old selection of 2, row 0 is taken and the
        // selection becomes 1. LoadAddressLevel sees that change at its next call and clears the
        // levels below.
        AddressLevelSelection[level] = AddressLevelRows[selected];
    } else {
        Announce(u"一致する項目がありませんでした", -1, -1, TRUE);
        for (INT_PTR n = 0; n < names.GetSize(); ++n) {
            AddressLevelRows.Add(static_cast<int32_t>(n));
            List->AddString(rowText(names[n]));
        }
        // Without a filter every name has its own row, so the name index serves directly as the
        // row number.
        selected = AddressLevelSelection[level];
    }
    List->SetCurSel(selected);
    List->DisplayItem(1);
}

void CMainFrame::SearchFullAddress()
{
    StoreControlValue();
    // The byte limit grows with the text, two bytes for each UTF-16 unit plus three, so ten units
    // give a limit of 23.
    std::string text = NarrowWithin(FullAddressText, static_cast<std::size_t>(FullAddressText.GetLength()) * 2 + 3);
    // Clearing first means a failed search leaves no earlier point for the point actions to work
    // on.
    CurrentPoint.Clear();
    Announce(u"検索中", -1, -1, FALSE);
    GeodexResult found {};
    unsigned code = 0;
    {
        CSingleLock lock(&Geodex2Lock(), TRUE);
        SetAddressIndexFolder(ActiveMapsFolder);
        code = geodexGetPosByFullAddr(text.c_str(), &found);
        // An answer without a latitude counts as a miss and is tried once more with ＊ appended.
        // Both attempts stay under one lock so that the folder set above applies to both.
        if (code != 0 || found.latitude == 0) {
            text += WideToMb(u"＊", CP_ACP);
            // The result is cleared so that nothing from the first answer can mix with the second,
            // whose code also replaces the first.
            found = GeodexResult {};
            code = geodexGetPosByFullAddr(text.c_str(), &found);
        }
    }
    if (code == 0) {
        // Ends the text inside the array before WideOf reads it as a terminated string.
        found.address[sizeof(found.address) - 1] = '\0';
        const CString address = WideOf(found.address);
        CString parts[6];
        int start = 0;
        for (int level = 0; level < 6; ++level) {
            // The sixth part takes whatever remains, further commas included. "A,B,C" gives three
            // parts and leaves the other three empty.
            const int comma = level < 5 ? address.Find(u',', start) : -1;
            parts[level] = comma < 0 ? address.Mid(start) : address.Mid(start, comma - start);
            if (comma < 0) break;
            start = comma + 1;
        }
        FillFoundPoint(*this, parts, found.latitude, found.longitude);
        ViewKind = ViewAddressResult;
    } else {
        AnnounceAddressFailure(*this, code);
        ViewKind = ViewFullAddress;
    }
    RefreshScreen();
}

// Searches by the six chosen names and ends with RefreshScreen without setting ViewKind, so the
// caller must set the focus beforehand.
void CMainFrame::SearchLevelAddress()
{
    StoreControlValue();
    CurrentPoint.Clear();
    Announce(u"更新中", -1, -1, FALSE);
    // Loads lists missing down to the last level, which gives untouched levels their first name.
    // After a failed load the search still runs, with empty text for the levels that have no
    // names.
    LoadAddressLevel(5);
    std::string texts[6];
    CString parts[6];
    for (int level = 0; level < 6; ++level) {
        texts[level] = ChosenLevelText(*this, level);
        // The parts keep the wide names for display, while the narrow texts go to the index.
        if (!texts[level].empty()) parts[level] = AddressLevelNames[level][AddressLevelSelection[level]];
    }
    GeodexResult found {};
    unsigned code = 0;
    {
        CSingleLock lock(&Geodex2Lock(), TRUE);
        SetAddressIndexFolder(ActiveMapsFolder);
        code = geodexGetPosByLevelAddr(texts[0].c_str(), texts[1].c_str(), texts[2].c_str(), texts[3].c_str(),
            texts[4].c_str(), texts[5].c_str(), &found);
    }
    if (code == 0) {
        FillFoundPoint(*this, parts, found.latitude, found.longitude);
        Announce(CurrentPoint.detail, -1, -1, TRUE);
    } else {
        AnnounceAddressFailure(*this, code);
    }
    RefreshScreen();
}

// Callers pass either a view or a hot key and 0 for the other. The result is 0 only when no action
// is bound; an action that was refused still returns 1, because the key has been used.
int CMainFrame::RunCurrentPointAction(int view, UINT hotKey)
{
    const PointActionBinding* binding = FindPointAction(view, hotKey);
    if (!binding) return 0;
    if (RunRoutePointAction(binding->action, CurrentPoint, ViewAddressResult)) return 1;
    switch (binding->action) {
    case PointAction::Landmark:
        if (LandmarkLimitReached()) break;
        if (CurrentPoint.detail.IsEmpty()) {
            SendNullMessageBeep(32);
            break;
        }
        RegisterAsLandmark(CurrentPoint);
        break;
    case PointAction::Detail:
        OpenDetail(CurrentPoint.detail);
        break;
    case PointAction::Map: {
        CArray<PlacePoint> points;
        // The name is filled in on a copy, so CurrentPoint keeps its empty name.
        PlacePoint shown = CurrentPoint;
        if (shown.name.IsEmpty()) shown.name = shown.detail;
        points.Add(shown);
        ShowPlacesOnMap(points, WalkerMapPosition(), 0);
        break;
    }
    default:
        break;
    }
    return 1;
}

namespace {

// Keys both address screens share: leaving, the point actions' hot keys, and the activation of
// the found address, the detail view, "閉じる" and the point buttons. -1 for a key they leave.
int SharedAddressKey(CMainFrame& frame, UINT key)
{
    const int view = frame.ViewKind;
    if (key == KeyExit || key == KeyBack) {
        if (IsDetailView(view))
            frame.CloseDetail(false);
        else
            frame.CloseSearchScreen();
        return 1;
    }
    const bool pointFocus = view == ViewAddressResult || IsPointButton(view);
    // Hot keys act only while the focus is on the found address or a point button, so the entry
    // fields keep their keys. Key 0 is excluded because RunCurrentPointAction takes 0 as no hot
    // key.
    if (key != KeyConfirm) return pointFocus && key != 0 && frame.RunCurrentPointAction(0, key) ? 1 : -1;
    if (view == ViewAddressResult) return frame.RunCurrentPointAction(ViewPointDetailButton, 0);
    if (IsDetailView(view)) {
        frame.CloseDetail(false);
        return 1;
    }
    if (view == ViewCloseButton) {
        frame.CloseSearchScreen();
        return 1;
    }
    if (IsPointButton(view)) return frame.RunCurrentPointAction(view, 0);
    return -1;
}

} // namespace

int CMainFrame::OnFullAddressKey(UINT key, LPARAM)
{
    // Only -1 means the key is still open; 0 and 1 are both final answers.
    const int shared = SharedAddressKey(*this, key);
    if (shared >= 0) return shared;
    const int view = ViewKind;
    if (key == KeyConfirm) {
        if (view == ViewFullAddress || view == ViewFindButton)
            SearchFullAddress();
        else
            SendNullMessageBeep(32);
        return 1;
    }
    if (key != KeyPreviousControl && key != KeyNextControl) return 0;
    StoreControlValue();
    const bool unplaced = CurrentPoint.latitude == 0;
    int next = view;
    if (IsDetailView(view)) {
        next = view == ViewDetail ? ViewDetailCloseButton : ViewDetail;
    } else if (key == KeyPreviousControl) {
        next = StepRing(kFullAddressRing, view, true);
        // A step onto a point button falls back to the found address, and the next line moves on
        // to the close button if there is no address text either. The order matters, as the second
        // test relies on the first one's result.
        if (unplaced && IsPointButton(next)) next = ViewAddressResult;
        if (unplaced && CurrentPoint.detail.IsEmpty() && next == ViewAddressResult) next = ViewCloseButton;
    } else {
        next = StepRing(kFullAddressRingBack, view, true);
        // The tests run in the opposite order here. With no address text, a step onto the result
        // is first sent to a point button, which the next line then turns into the entry field.
        if (unplaced && CurrentPoint.detail.IsEmpty() && next == ViewAddressResult) next = ViewPointCurrentButton;
        if (unplaced && IsPointButton(next)) next = ViewFullAddress;
    }
    ViewKind = next;
    RefreshScreen();
    return 1;
}

int CMainFrame::OnLevelAddressKey(UINT key, LPARAM)
{
    const int shared = SharedAddressKey(*this, key);
    if (shared >= 0) return shared;
    const int view = ViewKind;
    // The six level fields have consecutive view numbers, and the offset from the first is the
    // level. The list views use the same offset.
    const bool levelField = view >= ViewAddressLevelField && view <= ViewAddressLevelField + 5;
    if (key == KeyConfirm) {
        if (!levelField) {
            SendNullMessageBeep(32);
            return 1;
        }
        StoreControlValue();
        ViewKind = ViewAddressLevelList + (view - ViewAddressLevelField);
        RefreshScreen();
        return 1;
    }
    if (key != KeyPreviousControl && key != KeyNextControl) return 0;
    StoreControlValue();
    if (IsDetailView(view)) {
        ViewKind = view == ViewDetail ? ViewDetailCloseButton : ViewDetail;
        RefreshScreen();
        return 1;
    }
    const bool forward = key == KeyNextControl;
    const int* ring = forward ? kLevelRing : kLevelRingBack;
    const std::size_t size = forward ? std::size(kLevelRing) : std::size(kLevelRingBack);
    // A view that is not in the ring goes to the first level field.
    int next = ViewAddressLevelField;
    for (std::size_t i = 0; i < size; ++i)
        if (ring[i] == view) next = ring[(i + 1) % size];
    if (next == -1) {
        // The focus is set before the search because SearchLevelAddress redraws the screen itself.
        ViewKind = forward ? ViewAddressResult : ViewCloseButton;
        SearchLevelAddress();
        return 1;
    }
    // Only moving forward takes the typed text as the level's filter, which ShowAddressLevelList
    // applies; moving back leaves the filter as it was.
    if (forward && levelField) AddressLevelFilter[view - ViewAddressLevelField] = LevelEditText;
    ViewKind = next;
    RefreshScreen();
    return 1;
}
