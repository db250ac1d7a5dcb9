// The local search worker: one job searches the spot database (PoiFinder) around a position or
// by keyword and/or asks the address index (geodex2) for the address at the position, on a
// thread of its own, and posts "GetEstabsEndThread" to the main window when done.
//
// Use (CMainFrame::StartFacilitySearch and OnGetEstabsEndThread): make the job (its constructor
// starts the thread; IsStarted tells whether it did); on the message, WaitForEnd, read the
// answer through the accessors, then delete the job. The main window reads nothing of the job
// before the thread has ended, and deletes it only after WaitForEnd has returned. One job runs
// at a time, which keeps PoiFinder single-threaded; geodex2 is also called by the address
// screens, so the address search holds Geodex2Lock().
//
// Positions here are Tokyo-datum degrees. A job copies everything it is given.
#pragma once

#include "PoiFinder.h"
#include "geodex2.h"

#include "afxwin.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// Bits of the job's flags.
inline constexpr UINT kSearchAddress = 1;
inline constexpr UINT kSearchSpots = 2;

// spotStatus values of the worker's own.
inline constexpr int32_t kSpotNeedsKeyword = -1000; // neither circle nor keyword
inline constexpr int32_t kSpotNoCategory = -1001; // categoryBits 0

// What a job found.
class CLocalSearchResult {
public:
    explicit CLocalSearchResult(HWND window);
    virtual ~CLocalSearchResult();
    CLocalSearchResult(const CLocalSearchResult&) = delete; // addressParts point into address
    CLocalSearchResult& operator=(const CLocalSearchResult&) = delete;

    // The address at the position from the index under folder\addressdata, split into its
    // levels. FALSE when geodex2 answered anything but 0 (addressResult keeps its code).
    BOOL SearchAddress(double latitude, double longitude, const std::optional<CString>& folder);
    // The spots of the chosen category groups in the circle of range (kSearchCircle and a
    // radius) and/or holding the keyword, from folder\spotdata; at most limit + 1 when limit
    // is not 0. FALSE with spotStatus kSpotNeedsKeyword, kSpotNoCategory or PoiFinder's
    // failure; a folder whose spot folder PoiFinder would cut fails as an unreadable index (-1).
    BOOL SearchSpots(double latitude, double longitude, int32_t range, int32_t categoryBits,
        const CString& keyword, const std::optional<CString>& folder, int32_t limit);
    // Splits the address text in place at its first five commas into at most six levels; the
    // sixth keeps any further commas.
    void SplitAddress();

    UINT GetAddressResult() const { return addressResult; }
    int32_t GetSpotStatus() const { return spotStatus; }
    int32_t GetSpotCount() const { return spotCount; }
    // The narrow (CP932) text of level 0 to 5, null when the address has no such level.
    const char* GetAddressPart(int level) const;
    void GetAddressPosition(double* latitude, double* longitude) const;
    // Spot i: its name and its position in Tokyo-datum degrees; FALSE for an i outside.
    BOOL GetSpotResult(int i, CString* name, double* latitude, double* longitude) const;

    HWND notifyWindow;
    UINT addressResult = 0; // geodexAddressSearch's code: 0 found, 1 none, else an index error
    int32_t spotStatus = 0; // 0, kSpotNeedsKeyword, kSpotNoCategory or PoiFinder's failure
    int32_t spotCount = 0;
    GeodexResult address {};
    const char* addressParts[6] = {};
    // The hits, copied out on the worker thread so that PoiFinder is called there only.
    std::vector<PoiResult> spots;
};

class CLocalSearchJob {
public:
    // Copies its arguments, makes the result and starts the thread; indexFolder may be absent.
    CLocalSearchJob(HWND notifyWindow, UINT notifyMessage, UINT flags, double latitude, double longitude,
        int32_t range, int32_t categoryBits, const CString& keyword, std::optional<CString> indexFolder,
        int32_t limit);
    // Call only after the thread has ended.
    virtual ~CLocalSearchJob();
    CLocalSearchJob(const CLocalSearchJob&) = delete;
    CLocalSearchJob& operator=(const CLocalSearchJob&) = delete;

    // False when no thread could be made: no answer will come.
    bool IsStarted() const { return thread != nullptr; }
    void WaitForEnd();
    // True when the thread ended within ms.
    bool WaitForEnd(DWORD ms);
    // The work of the thread: the spot search when asked, then the address search when asked.
    // The success of the last search run.
    BOOL Run();

    UINT GetAddressResult() const { return result->GetAddressResult(); }
    int32_t GetSpotStatus() const { return result->GetSpotStatus(); }
    int32_t GetSpotCount() const { return result->GetSpotCount(); }
    const char* GetAddressPart(int level) const { return result->GetAddressPart(level); }
    void GetAddressPosition(double* latitude, double* longitude) const
    {
        result->GetAddressPosition(latitude, longitude);
    }
    BOOL GetSpotResult(int i, CString* name, double* latitude, double* longitude) const
    {
        return result->GetSpotResult(i, name, latitude, longitude);
    }

private:
    static UINT ThreadProc(LPVOID param);

    CWinThread* thread = nullptr;
    std::unique_ptr<CLocalSearchResult> result;
    HWND notifyWindow;
    UINT notifyMessage;
    UINT flags;
    double latitude;
    double longitude;
    int32_t range;
    int32_t categoryBits;
    CString keyword;
    std::optional<CString> indexFolder;
    int32_t limit;
};
