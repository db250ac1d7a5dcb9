// The walker's own landmarks (CMainFrame::UserLandmarks): read from the landmark database
// "\flashdisk\UserData\UserData.sdf" when the main window is created, changed in memory by the
// landmark screens, written back when it closes.
//
// Records are kept in name order: loaded ones as the database orders them, added and changed
// ones at their name position (UTF-16 code-unit order). Coordinates are WGS 84 degrees in
// memory and Tokyo-datum milliseconds of arc in the table.
//
// The screens call Add, Update or Delete and then CMainFrame::RefreshLandmarkResults while
// holding NavigationLock, and CMainFrame::SortLandmarksByDistance wherever a list is shown
// again; the local search reads Records under the same lock. All on the main thread.
#pragma once

#include "UsrAdoce.h"

#include "afx.h"

#include <cstdint>
#include <memory>

// UserPoi::state.
enum UserPoiState : int32_t {
    kPoiStored = 0, // as in the database
    kPoiNew = 1, // added in this run: inserted at the save
    kPoiChanged = 2, // changed in this run: updated at the save
};

// One landmark.
struct UserPoi {
    int32_t id = 0; // its row's Table_identity_Id; -1 while it is not stored
    CString name;
    CString description;
    double latitude = 0; // WGS 84 degrees
    double longitude = 0;
    int32_t state = kPoiStored;
};

class CUserPoiList {
public:
    // The most rows a load reads.
    static constexpr int kMaxLoaded = 500;
    // "\flashdisk\UserData\", final backslash included.
    static const char16_t* const kFolder;

    CUserPoiList() = default;
    ~CUserPoiList();
    CUserPoiList(const CUserPoiList&) = delete;
    CUserPoiList& operator=(const CUserPoiList&) = delete;

    // Replaces the list with the first kMaxLoaded rows of the database in name order. A
    // database that cannot be opened (or a file that is not one) gives an empty list, Opened
    // false, and is left as it is.
    void Load();
    // Writes the run's changes in one transaction: the new records inserted and the changed
    // ones updated, in list order, then the deleted ones deleted. A statement that fails is
    // logged to the debug output and skipped. Nothing is written when the database cannot be
    // opened.
    void Save();

    // Inserts a new landmark at its name position and returns that position.
    int Add(const CString& name, const CString& description, double latitude, double longitude);
    // Changes the landmark at position (0 to the count - 1) and returns its new position; -1
    // with nothing changed for a position outside the list. A coordinate whose flag says
    // "unchanged" keeps its stored value (the edit form passes its text unchanged); any other
    // value, negative ones of the southern and western places included, is taken.
    int Update(int position, const CString& name, const CString& description, double latitude,
        double longitude, bool latitudeUnchanged, bool longitudeUnchanged);
    // Removes the landmark at position; it is deleted from the database at the save.
    void Delete(int position);

    // Opens "UserData.sdf" in a folder (made when missing) with Database.
    BOOL OpenDatabase(const CString& folder);
    // True for a folder, or a mounted storage folder (attribute 0x100).
    static BOOL IsFolder(const CString& path);
    // Where a record named name goes: after every name less than it; among records of its
    // very name, just before the last of them.
    int NamePosition(const CString& name) const;

    std::unique_ptr<CUsrADOCE> Database; // only while Load or Save runs
    BOOL Opened = FALSE; // whether the last load or save could open the database
    CArray<UserPoi> Records;
    CArray<UserPoi> DeletedRecords; // in the order of deletion

private:
    // One opening of the database around a piece of work, with COM started around it.
    void WithDatabase(void (CUserPoiList::*work)());
    void ReadRows();
    void WriteChanges();
};
