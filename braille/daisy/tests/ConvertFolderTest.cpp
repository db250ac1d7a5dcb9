// The batch driver on folders of generated volumes: which files it takes, how it cuts them
// into books, the labels and folder names, its results, and the percentages it reports while
// the worker runs.
#include "DaisyTestSupport.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace {

using daisy::test::DeviceFileExists;
using daisy::test::ReadDevice;

// A page line and a text line in one record: enough for a volume to convert, and small enough to
// write 41 of them.
const std::string kVolume = "stream\nrecord\ns|{FD}#A{FE}A4{0D}";

// Collects the reported percentages. The lock guards the list while a conversion runs, because
// another thread may wait on it for the next report; the tests read the list without the lock only
// after the driver has returned.
struct Percents {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<int> seen;

    // The function returned keeps a pointer to this object, which must therefore outlive the
    // conversion.
    std::function<void(int)> Callback()
    {
        return [this](int percent) {
            std::lock_guard guard(lock);
            seen.push_back(percent);
            changed.notify_all();
        };
    }
};

// Runs the driver and returns its result. Callers that do not look at the percentages get a local
// collector, which lives until the driver returns.
int Convert(const std::u16string& input, const std::u16string& output, Percents* percents = nullptr)
{
    CCriticalSection progressLock;
    Percents own;
    return daisy::ConvertFolder(CString(input.c_str()), CString(output.c_str()), u"\\flashdisk\\program",
        (percents ? percents : &own)->Callback(), progressLock);
}

void WriteFolder(const std::u16string& folder, int count, const char* format = "bes")
{
    daisy::test::WriteVolumes(
        folder, std::vector<std::string>(static_cast<std::size_t>(count), kVolume), format);
}

// The 19 is the length of the searched text, so the title starts right behind its opening quote
// and runs to the next one. The file must contain that tag.
std::string TitleMeta(const std::u16string& file)
{
    const std::string text = ReadDevice(file);
    const std::size_t at = text.find("dc:Title\" content=\"") + 19;
    return text.substr(at, text.find('"', at) - at);
}

// Volume numbers run on across books: 21 files give volumes 1 to 20 and then a book with volume 21
// alone. The numbered suffix appears only when there is more than one book.
TEST(ConvertFolder, VolumesAreCutIntoBooksOfTwenty)
{
    const struct {
        int files;
        std::vector<std::pair<const char16_t*, const char*>> books; // folder, title of its first file
    } rows[] = {
        { 1, { { u"book", "book 第1巻" } } },
        { 20, { { u"book", "book 第1巻から第20巻" } } },
        { 21, { { u"book_0001", "book 第1巻から第20巻" }, { u"book_0002", "book 第21巻" } } },
        { 41,
            { { u"book_0001", "book 第1巻から第20巻" }, { u"book_0002", "book 第21巻から第40巻" },
                { u"book_0003", "book 第41巻" } } },
    };
    for (const auto& row : rows) {
        // The input's last folder stays "book", as it supplies the title, and the count goes into
        // its parent. Separate output folders keep one row's books from satisfying the next row's
        // checks.
        const std::u16string in = u"\\flashdisk\\in" + MbToWide(std::to_string(row.files)) + u"\\book";
        const std::u16string out = u"\\flashdisk\\out" + MbToWide(std::to_string(row.files));
        WriteFolder(in, row.files);
        ASSERT_EQ(Convert(in, out), daisy::kConvertDone) << row.files;
        for (const auto& [folder, title] : row.books)
            EXPECT_EQ(TitleMeta(out + u"\\" + folder + u"\\Bindery00001.xml"), title) << row.files;
        EXPECT_EQ(DeviceFileExists(out + u"\\book"), row.files <= 20) << row.files;
    }
    // Written by the row of 21 files above, so these checks must follow the loop.
    const std::u16string second = u"\\flashdisk\\out21\\book_0002";
    EXPECT_TRUE(ReadDevice(second + u"\\Bindery00001.xml").find(">点字 第21巻<") != std::string::npos);
    daisy::test::ExpectValidBooks({ second, u"\\flashdisk\\out41\\book_0002" });
}

// The first file, a.bet, settles on BET. Then c.Bet is taken despite its capital, b.BES is left
// out, and two volumes remain.
TEST(ConvertFolder, TheKindMetFirstIsTakenWhateverItsCase)
{
    daisy::test::WriteVolume(u"\\flashdisk\\mixed\\a.bet", kVolume, "bet");
    daisy::test::WriteVolume(u"\\flashdisk\\mixed\\b.BES", kVolume, "bes");
    daisy::test::WriteVolume(u"\\flashdisk\\mixed\\c.Bet", kVolume, "bet");
    daisy::test::PutDeviceFile(u"\\flashdisk\\mixed\\notes.txt", "x");
    CreateDirectoryPath(u"\\flashdisk\\mixed\\sub.bes\\");
    // This output path ends in a backslash, unlike those of the other tests; the books must land
    // in the same place.
    ASSERT_EQ(Convert(u"\\flashdisk\\mixed", u"\\flashdisk\\out\\"), daisy::kConvertDone);
    EXPECT_TRUE(DeviceFileExists(u"\\flashdisk\\out\\mixed\\Bindery00002.xml"));
    EXPECT_FALSE(DeviceFileExists(u"\\flashdisk\\out\\mixed\\Bindery00003.xml"));
    EXPECT_EQ(TitleMeta(u"\\flashdisk\\out\\mixed\\Bindery00001.xml"), "mixed 第1巻から第2巻");
}

// The folder names are checked before the search for books: an empty output is reported although
// the input does not exist. Without books no output folder is made and no percentage is reported,
// not even 0.
TEST(ConvertFolder, ResultsWithoutBooksOrFolders)
{
    Percents percents;
    EXPECT_EQ(Convert(u"", u"\\flashdisk\\never", &percents), daisy::kConvertNoInputFolder);
    EXPECT_EQ(Convert(u"\\flashdisk\\never", u"", &percents), daisy::kConvertNoOutputFolder);
    EXPECT_EQ(Convert(u"\\flashdisk\\never", u"\\flashdisk\\none", &percents), daisy::kConvertNoBooks);
    daisy::test::PutDeviceFile(u"\\flashdisk\\nobooks\\notes.txt", "x");
    EXPECT_EQ(Convert(u"\\flashdisk\\nobooks", u"\\flashdisk\\none", &percents), daisy::kConvertNoBooks);
    EXPECT_FALSE(DeviceFileExists(u"\\flashdisk\\never"));
    EXPECT_FALSE(DeviceFileExists(u"\\flashdisk\\none"));
    EXPECT_TRUE(percents.seen.empty());
}

TEST(ConvertFolder, ALongFolderNameIsCutForTheTitleOnly)
{
    // Forty full-width characters: 80 bytes in Shift-JIS, 63 allowed.
    std::u16string name;
    for (int i = 0; i < 40; ++i)
        name += u"本";
    WriteFolder(u"\\flashdisk\\" + name, 1);
    ASSERT_EQ(Convert(u"\\flashdisk\\" + name, u"\\flashdisk\\long"), daisy::kConvertDone);
    const std::string title = TitleMeta(u"\\flashdisk\\long\\" + name + u"\\Bindery00001.xml");
    // 31 characters take 62 bytes; a 32nd would make 64, one over the limit. The output folder
    // above keeps the full forty.
    EXPECT_EQ(title, tiv::test::Utf8(name.substr(0, 31)) + " 第1巻");
}

// The third of 21 volumes is cut short, so the first group of twenty fails after two volumes.
// Their files stay, but the book gets no Bindery.opf; the second group, volume 21 alone, is
// complete.
TEST(ConvertFolder, AFailedGroupIsToldAndTheOthersStillRun)
{
    std::vector<std::string> volumes(21, kVolume);
    volumes[2] += "\ntruncate bes 1030";
    daisy::test::WriteVolumes(u"\\flashdisk\\cut", volumes, "bes");
    Percents percents;
    EXPECT_EQ(Convert(u"\\flashdisk\\cut", u"\\flashdisk\\out", &percents), daisy::kConvertGroupFailed);
    EXPECT_TRUE(DeviceFileExists(u"\\flashdisk\\out\\cut_0001\\Bindery00002.xml"));
    EXPECT_FALSE(DeviceFileExists(u"\\flashdisk\\out\\cut_0001\\Bindery.opf"));
    daisy::test::ExpectValidBook(u"\\flashdisk\\out\\cut_0002");
    // The last report is 100 even when a group has failed.
    EXPECT_EQ(percents.seen.back(), 100);
}

// The worker waits after each volume until the driver has reported once more, so that every
// count is seen.
TEST(ConvertFolder, PercentsStartAtZeroRiseAndEndWithOneHundredOnce)
{
    WriteFolder(u"\\flashdisk\\paced", 4);
    Percents percents;
    daisy::SetConversionPacer([&](int) {
        std::unique_lock guard(percents.lock);
        // Counted under the lock, so a report that arrives before the wait begins is still
        // noticed. The time limit lets the test fail instead of hanging if no report comes.
        const std::size_t before = percents.seen.size();
        percents.changed.wait_for(
            guard, std::chrono::seconds(10), [&] { return percents.seen.size() > before; });
    });
    const int result = Convert(u"\\flashdisk\\paced", u"\\flashdisk\\out", &percents);
    // The pacer refers to the local percents, so it is removed before an assertion can leave the
    // test.
    daisy::SetConversionPacer(nullptr);
    ASSERT_EQ(result, daisy::kConvertDone);
    const std::vector<int>& seen = percents.seen;
    // At least 0, a value in between, 99 and 100. Equal neighbours are allowed, since the driver
    // may report the same count again.
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(seen.front(), 0);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_TRUE(std::find_if(seen.begin(), seen.end(), [](int p) { return p > 0 && p < 99; }) != seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), 99), seen.end());
    EXPECT_EQ(seen.back(), 100);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 100), 1);
}

} // namespace
