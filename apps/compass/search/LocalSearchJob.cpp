/*
 * Runs a spot search, an address search or both on a worker thread and keeps the answer for the
 * window to read. The job's constructor copies the request and starts ThreadProc, which calls Run
 * and then posts the notification. Run passes the request to the job's result object, which fills
 * its spot list and address levels. Worker and window share that result without a lock, so its
 * accessors rely on the caller having waited for the thread to end.
 */
#include "LocalSearchJob.h"

#include "ArcUnits.h"
#include "Geodex2Lock.h"
#include "PlaceRecords.h"

#include <climits>
#include <cstring>
#include <initializer_list>

namespace {

// The spot database's category codes of each bit of categoryBits, in the order they are
// sent; bits 8 (the user landmarks) and 9 have none.
const std::initializer_list<int> kCategoryGroups[10] = {
    { 1, 2, 3, 4, 5, 6, 7 },
    { 10 },
    { 11 },
    { 12, 13, 14, 15, 16, 18, 19, 20, 99, 57 },
    { 23, 24, 25, 26, 27, 28 },
    { 29, 30, 31, 32, 33, 34, 35, 36, 37, 38 },
    { 39, 40, 41, 42, 43, 44, 45, 46, 47, 60 },
    { 48, 49, 50, 51, 52 },
    {},
    {},
};

// PoiFinder keeps its folder in 260 units and cuts a longer one, which would search another
// folder.
constexpr int kSpotFolderRoom = 259;
constexpr int kPoiNameUnits = static_cast<int>(sizeof(PoiResult::name) / sizeof(char16_t));

// Joins the code lists of the set bits, lowest bit first: categoryBits 9 (bits 0 and 3) gives 7 +
// 10 = 17 codes, and -1 takes in every group.
std::vector<int> CategoryCodes(int32_t categoryBits)
{
    std::vector<int> codes;
    for (int bit = 0; bit < 10; ++bit)
        if (categoryBits & (1 << bit)) codes.insert(codes.end(), kCategoryGroups[bit]);
    return codes;
}

} // namespace

CLocalSearchResult::CLocalSearchResult(HWND window)
    : notifyWindow(window)
{
}

CLocalSearchResult::~CLocalSearchResult() = default;

BOOL CLocalSearchResult::SearchAddress(
    double latitude, double longitude, const std::optional<CString>& folder)
{
    const CString indexFolder = folder.value_or(CString()) + u"\\addressdata";
    // The directory is set by one call and used by the next, so one lock spans both; another
    // thread could otherwise change it in between. The split works on this object's own text and
    // needs no lock.
    CSingleLock lock(&Geodex2Lock(), TRUE);
    geodexSetIndexDir(indexFolder);
    addressResult = geodexAddressSearch(latitude, longitude, &address);
    lock.Unlock();
    if (addressResult != 0) return FALSE;
    SplitAddress();
    return TRUE;
}

// Overwrites commas with terminators and points addressParts into address itself. The text A,B,C
// fills entries 0 to 2; later entries keep their value, null in a new result. Testing single bytes
// is enough, since a comma byte cannot be the second byte of a CP932 character.
void CLocalSearchResult::SplitAddress()
{
    char* text = address.address;
    char* const end = text + sizeof(address.address) - 1;
    *end = '\0';
    int stored = 0;
    char* start = text;
    for (char* c = text; *c && stored < 5; ++c) {
        if (*c != ',') continue;
        *c = '\0';
        addressParts[stored++] = start;
        start = c + 1;
    }
    // The text after the last comma taken; stored is at most 5 here, the array's last index.
    addressParts[stored] = start;
}

BOOL CLocalSearchResult::SearchSpots(double latitude, double longitude, int32_t range, int32_t categoryBits,
    const CString& keyword, const std::optional<CString>& folder, int32_t limit)
{
    const std::vector<int> codes = CategoryCodes(categoryBits);
    const CString base = folder.value_or(CString()) + u"\\";
    // base already ends in a backslash: a folder of 250 units gives 250 + 1 + 8 = 259 and fits,
    // one of 251 does not.
    const bool folderFits = base.GetLength() + static_cast<int>(std::strlen("spotdata")) <= kSpotFolderRoom;
    // Without a folder every search fails as an unreadable index.
    PFDLL_SetDatabaseFolder(folderFits ? base.GetString() : nullptr);
    PFDLL_ClearFilter();
    if (range & kSearchCircle) {
        PFDLL_SetCircleArea(
            MillisecondsOfArc(latitude), MillisecondsOfArc(longitude), range & kSearchRadiusMask);
    } else if (keyword.IsEmpty()) {
        spotStatus = kSpotNeedsKeyword;
        return FALSE;
    }
    // kLandmarkCategory alone has no codes but is a valid request, answered with TRUE and no
    // spots; categoryBits 0 fails.
    if (codes.empty()) {
        spotCount = 0;
        spotStatus = categoryBits == 0 ? kSpotNoCategory : 0;
        return categoryBits != 0;
    }
    PFDLL_SetCategoryCode(codes.data(), static_cast<int>(codes.size()));
    PFDLL_SetKeyword(keyword);
    // One more than the limit, so that a search over the limit shows.
    if (limit != 0) PFDLL_SetLimitCount(limit < INT_MAX ? limit + 1 : limit);
    const int found = PFDLL_Search();
    if (found < 0) {
        spotCount = 0;
        spotStatus = found;
        return FALSE;
    }
    spots.resize(found);
    int copied = 0;
    // Stops at the first hit that cannot be read: with 10 found and index 7 failing, the list is
    // cut to 7 and spotCount is 7.
    for (PoiResult& hit : spots)
        if (PFDLL_GetResult(copied, &hit.latitude, &hit.longitude, hit.name))
            ++copied;
        else
            break;
    spots.resize(copied);
    spotStatus = 0;
    spotCount = copied;
    return TRUE;
}

const char* CLocalSearchResult::GetAddressPart(int level) const
{
    return level >= 0 && level < 6 ? addressParts[level] : nullptr;
}

void CLocalSearchResult::GetAddressPosition(double* latitude, double* longitude) const
{
    if (latitude) *latitude = address.latitude;
    if (longitude) *longitude = address.longitude;
}

BOOL CLocalSearchResult::GetSpotResult(int i, CString* name, double* latitude, double* longitude) const
{
    if (i < 0 || i >= static_cast<int>(spots.size())) return FALSE;
    const PoiResult& hit = spots[i];
    if (name) {
        // Bounded by the array's size, so a name that fills it without a terminator is not read
        // past its end.
        int length = 0;
        while (length < kPoiNameUnits && hit.name[length])
            ++length;
        *name = CString(hit.name, length);
    }
    if (latitude) *latitude = DegreesOfArc(hit.latitude);
    if (longitude) *longitude = DegreesOfArc(hit.longitude);
    return TRUE;
}

CLocalSearchJob::CLocalSearchJob(HWND window, UINT message, UINT jobFlags, double jobLatitude,
    double jobLongitude, int32_t jobRange, int32_t jobCategoryBits, const CString& jobKeyword,
    std::optional<CString> folder, int32_t jobLimit)
    : result(std::make_unique<CLocalSearchResult>(window))
    , notifyWindow(window)
    , notifyMessage(message)
    , flags(jobFlags)
    , latitude(jobLatitude)
    , longitude(jobLongitude)
    , range(jobRange)
    , categoryBits(jobCategoryBits)
    , keyword(jobKeyword)
    , indexFolder(std::move(folder))
    , limit(jobLimit)
{
    // Created suspended so that m_bAutoDelete is cleared before the thread can end. Otherwise MFC
    // would delete the thread object itself, leaving WaitForEnd and the destructor with a dangling
    // pointer.
    thread = AfxBeginThread(&CLocalSearchJob::ThreadProc, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    if (!thread) return;
    thread->m_bAutoDelete = FALSE;
    thread->ResumeThread();
}

CLocalSearchJob::~CLocalSearchJob()
{
    delete thread;
}

void CLocalSearchJob::WaitForEnd()
{
    if (thread) WaitForSingleObject(thread->m_hThread, INFINITE);
}

bool CLocalSearchJob::WaitForEnd(DWORD ms)
{
    // Without a thread there is nothing to wait for, so the answer is true at once.
    return !thread || WaitForSingleObject(thread->m_hThread, ms) == WAIT_OBJECT_0;
}

BOOL CLocalSearchJob::Run()
{
    BOOL ok = FALSE;
    if (flags & kSearchSpots)
        ok = result->SearchSpots(latitude, longitude, range, categoryBits, keyword, indexFolder, limit);
    // With both flags set this replaces the spot search's success; that outcome remains readable
    // in spotStatus.
    if (flags & kSearchAddress) ok = result->SearchAddress(latitude, longitude, indexFolder);
    return ok;
}

UINT CLocalSearchJob::ThreadProc(LPVOID param)
{
    auto* job = static_cast<CLocalSearchJob*>(param);
    job->Run();
    // Posted while this thread is still running, so the receiver must still wait for its end
    // before deleting the job.
    PostMessageW(job->notifyWindow, job->notifyMessage, 0, 0);
    return 0;
}
