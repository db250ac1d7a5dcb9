/*
 * Puts the pgmt library behind one object that opens, edits, saves and prints books. A path first
 * becomes a library code through the format table, and an unknown extension gives -1 before the
 * library is called. Reading and printing use the library's current book, page and line, so a move
 * made by one method is seen by the next. The recent paths, the folder and the jump-back stacks
 * are kept here instead. The constructor starts the library and reads the history; the destructor
 * writes it back before closing the printer port and the library.
 */
#include "BookSession.h"

#include <algorithm>
#include <string>

#include "BookFile.h"
#include "pgmtdll.h"
#include "pgmtlink.h"
#include "winfile.h"

namespace {

// Extensions in the order they are looked for, with their codes for load, insert and save.
struct FormatRow {
    const char16_t* lower;
    const char16_t* upper;
    // Indexed by the value of FileOp, so the order here must match that enum.
    int codes[3];
};
constexpr FormatRow kFormats[] = {
    { u".nab", u".NAB", { LOAD_NAB, INSERT_NAB, SAVE_NAB } },
    { u".bse", u".BSE", { LOAD_NAB, INSERT_NAB, SAVE_NAB } },
    { u".bes", u".BES", { LOAD_BES, INSERT_BES, SAVE_BES } },
    { u".brl", u".BRL", { LOAD_BRL, INSERT_BRL, SAVE_BRL } },
    { u".bet", u".BET", { LOAD_BET, INSERT_BET, SAVE_BET } },
    { u".bmt", u".BMT", { LOAD_BMT, INSERT_BMT, SAVE_NAB } },
};
// Must stay the index of the .bmt row. That row saves with the .nab code, and FormatCode uses this
// index to change the file name to match.
constexpr int kBmtRow = 5;

// The path with its extension made ext: a name ending in "." and three characters has
// them replaced, any other gets ext appended (so no folder name is ever cut).
CString WithExtension(const CString& path, const char16_t* ext)
{
    const int n = path.GetLength();
    if (n >= 4 && path[n - 4] == u'.' && path.Find(u'\\', n - 4) < 0) return path.Left(n - 4) + ext;
    return path + ext;
}

bool StartsWith(const CString& text, const char16_t* prefix)
{
    return text.str().rfind(prefix, 0) == 0;
}

} // namespace

BookSession::BookSession()
{
    // A count of -1 marks a slot whose stack has no storage yet; PushPosition allocates it on
    // first use.
    m_stackCounts.fill(-1);
    pgmt_init();
    ReadHistory();
}

BookSession::~BookSession()
{
    WriteHistory();
    brldvc_delete(m_printerPort);
    pgmt_delete();
}

// ---- the library ----

int BookSession::Position(int code) const
{
    return pgmt_getposition(code, -1);
}

int BookSession::SetPosition(int value, int code)
{
    return pgmt_setposition(value, code);
}

CString BookSession::EditText(const CString& text, int column, int code)
{
    return pgmt_editline(text, column, code);
}

CString BookSession::EditCurrentLine(int code)
{
    return pgmt_editline(CString(), POS_LINE, code);
}

CString BookSession::BookName() const
{
    return pgmt_getline(LINE_BOOK_NAME);
}

int BookSession::CloseBook()
{
    return pgmt_closebook();
}

bool BookSession::IsEditable() const
{
    return Position(POS_EDITABLE) == 1;
}

bool BookSession::SetEditable(int code)
{
    // The code names what is set to 0. The answer is read back from the library, so it tells the
    // resulting state and not whether the call worked.
    SetPosition(0, code);
    return IsEditable();
}

// ---- book files ----

int BookSession::FormatCode(const CString& path, FileOp op, CString* target)
{
    if (path.IsEmpty()) return -1;
    for (int row = 0; row < static_cast<int>(std::size(kFormats)); ++row) {
        for (const char16_t* ext : { kFormats[row].lower, kFormats[row].upper }) {
            // The search starts at index 1, so at least one character must stand before the
            // extension. Rows are tried in table order and the first match decides.
            if (path.Find(ext, 1) < 1) continue;
            // Saving "x.bmt" yields the target "x.nab"; other paths are kept as given.
            if (target)
                *target = (op == FileOp::Save && row == kBmtRow) ? WithExtension(path, u".nab") : path;
            return kFormats[row].codes[static_cast<int>(op)];
        }
    }
    return -1;
}

int BookSession::LoadBook(const CString& path)
{
    int code = FormatCode(path, FileOp::Load);
    return code < 0 ? -1 : pgmt_loadfile(path, code);
}

int BookSession::OpenBook(const CString& path)
{
    int result = LoadBook(path);
    // A load that returns zero or less leaves the folder and the position alone, and the caller
    // gets that result.
    if (result <= 0) return result;
    SetFolderFromPath(path);
    int page = Position(POS_REMEMBERED_PAGE);
    int line = Position(POS_REMEMBERED_LINE);
    if (page > 0 && line >= 0) {
        // The page comes first, so that the line count read for the limit is taken with that page
        // current.
        SetPosition(page, POS_PAGE);
        // A file's remembered line may lie past its pages (line 1 of a book of one line per page).
        SetPosition(std::min(line, Position(POS_LINES) - 1), POS_LINE);
    }
    return result;
}

int BookSession::InsertBook(const CString& path)
{
    // Inserting uses the same library call as loading and differs only in the code; the folder is
    // not changed.
    int code = FormatCode(path, FileOp::Insert);
    return code < 0 ? -1 : pgmt_loadfile(path, code);
}

int BookSession::SaveBook(const CString& path)
{
    CString target;
    int code = FormatCode(path, FileOp::Save, &target);
    if (code < 0) return -1;
    // Set before the save call and only once the format is known, so a path with an unknown
    // extension changes nothing.
    SetPosition(1, POS_REMEMBER);
    return pgmt_savefile(target, code);
}

CString BookSession::FreeBookName() const
{
    BookFile probe;
    std::u16string letters;
    // Only the last letter advances, and a new one is added after z: pgbook, pgbooka to pgbookz,
    // then pgbookza to pgbookzz, then pgbookzza.
    for (;;) {
        CString candidate = m_folder + u"pgbook" + CString(letters) + u".nab";
        if (!probe.Exists(candidate)) return candidate;
        if (letters.empty() || letters.back() == u'z')
            letters += u'a';
        else
            ++letters.back();
    }
}

int BookSession::NewBook()
{
    int result = pgmt_loadfile(FreeBookName(), LOAD_NEW);
    if (result > 0) SetPosition(0, POS_UNLOCK);
    return result;
}

// ---- history and folder ----

int BookSession::AddHistory(const CString& path)
{
    if (path.IsEmpty()) return -1;
    auto recent = m_history.begin();
    auto found = std::find(recent, recent + kRecentCount, path);
    // The path leaves its place (or the last entry goes) and the rest move down behind it.
    auto last = found != recent + kRecentCount ? found : recent + kRecentCount - 1;
    // With A B C D, adding C shifts A and B down one place and gives C A B D. The move runs
    // backward because source and target overlap.
    std::move_backward(recent, last, last + 1);
    m_history[0] = path;
    return 0;
}

CString BookSession::HistoryEntry(int index) const
{
    // An index out of range gives the newest entry.
    if (index < 0 || index >= kRecentCount) index = 0;
    return m_history[static_cast<std::size_t>(index)];
}

void BookSession::SetFolderFromPath(const CString& path)
{
    int slash = path.ReverseFind(u'\\');
    // The trailing backslash is kept because FreeBookName appends the file name directly. A path
    // without a backslash, or with its only one at the very start, leaves the folder as it was.
    if (slash > 0) m_folder = path.Left(slash + 1);
}

int BookSession::WriteHistory(const CString& path) const
{
    int count = 0;
    // Entries count up to the first empty one. With none, no file is written, so the folder is not
    // stored either.
    while (count < kHistorySize && !m_history[static_cast<std::size_t>(count)].IsEmpty())
        ++count;
    if (count == 0) return 0;
    // The result is not looked at, since the call also fails when the folder already exists.
    CreateDirectoryW(u"\\flashdisk\\database", nullptr);
    BookFile file;
    file.SetTextMode(0);
    if (!file.OpenWrite(path)) return -1;
    bool written = file.WriteTextLine(kHistoryHeader) >= 0;
    // The write stands left of the &&, so later lines are still written after a failure, and the
    // failure is remembered.
    for (int i = 0; i < count; ++i)
        written = file.WriteTextLine(u"h:" + m_history[static_cast<std::size_t>(i)]) >= 0 && written;
    written = file.WriteTextLine(u"f:" + m_folder) >= 0 && written;
    // Written beside the old file, which is replaced only once the new one is complete.
    if (!file.Close() || !written) return -1;
    return count;
}

int BookSession::ReadHistory(const CString& path)
{
    BookFile file;
    file.SetTextMode(0);
    if (!file.OpenRead(path)) return -1;
    CString header = file.ReadTextLine();
    // Checked before the entries are cleared: a file that cannot be read or has another header
    // leaves the history in memory untouched.
    if (!file.IsGood() || header.Find(u"// ") < 0) return -1;
    for (CString& entry : m_history)
        entry.Empty();
    int taken = 0;
    for (;;) {
        CString line = file.ReadTextLine();
        if (!file.IsGood()) break; // a last line without its end is not read
        if (StartsWith(line, u"h:")) {
            // Surplus entries are dropped but reading goes on, because the folder line comes after
            // them.
            if (taken < kHistorySize) m_history[static_cast<std::size_t>(taken++)] = line.Mid(2);
        } else if (StartsWith(line, u"f:")) {
            m_folder = line.Mid(2);
        }
    }
    return taken;
}

// ---- numbers ----

CString BookSession::DigitNumber(int n, int minimum)
{
    std::u16string digits;
    for (char c : std::to_string(n))
        digits += static_cast<char16_t>(c);
    // The minimum pads and never cuts: 7 with minimum 3 gives "007", 1234 with minimum 2 stays
    // "1234".
    if (static_cast<int>(digits.size()) < minimum)
        digits.insert(0, static_cast<std::size_t>(minimum) - digits.size(), u'0');
    return CString(std::move(digits));
}

CString BookSession::LetterNumber(int n, int minimum)
{
    CString text = DigitNumber(n, minimum);
    for (char16_t& c : text.str()) {
        if (c == u'0')
            c = u'J';
        else if (c >= u'1' && c <= u'9')
            c = static_cast<char16_t>(u'A' + (c - u'1'));
    }
    return text;
}

// ---- printing ----

int BookSession::Speed(int index) const
{
    return m_speeds[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(m_speeds.size()) - 1))];
}

void BookSession::OpenPrinter(int speedIndex)
{
    brldvc_init(m_printerPort, Speed(speedIndex), kPrinterType);
}

void BookSession::ClosePrinter()
{
    brldvc_delete(m_printerPort);
}

int BookSession::PrintLine(const CString& text)
{
    CString line = text;
    line.TrimRight(u' ');
    // A blank line is sent as one space, so it still reaches the printer and the returned length
    // is at least 1.
    if (line.IsEmpty()) line = u" ";
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(line.GetLength()));
    for (char16_t c : line.str())
        bytes += static_cast<char>(c & 0xFF);
    brldvc_print(m_printerPort, bytes.c_str(), 1, 1, 0);
    return line.GetLength();
}

int BookSession::PrintPage()
{
    // Lines can be read only as the current line, so the loop moves the position and must put it
    // back. The column is not restored here; PrintPages does that for the whole run.
    const int remembered = Position(POS_LINE);
    const int lines = Position(POS_LINES);
    for (int line = 0; line < lines; ++line) {
        SetPosition(line, POS_LINE);
        PrintLine(pgmt_getline(LINE_CURRENT));
    }
    SetPosition(remembered, POS_LINE);
    return Position(POS_PAGE);
}

// ---- jump-back positions ----

int BookSession::CurrentSlot() const
{
    int slot = Position(POS_CURRENT_BOOK);
    // With -1, PushPosition does nothing and PopPosition returns -1, which keeps the array
    // accesses in range.
    return slot >= 0 && slot < kSlots ? slot : -1;
}

void BookSession::PushPosition(int value)
{
    const int slot = CurrentSlot();
    if (slot < 0) return;
    std::vector<int>& stack = m_stacks[static_cast<std::size_t>(slot)];
    int& count = m_stackCounts[static_cast<std::size_t>(slot)];
    if (count < 0) {
        stack.assign(kStackCapacity, 0);
        count = 0;
    }
    // A full stack drops its oldest value: 1 2 3 in a stack of three becomes 2 3 4 when 4 is
    // pushed.
    if (count == kStackCapacity) {
        std::move(stack.begin() + 1, stack.end(), stack.begin());
        count = kStackCapacity - 1;
    }
    stack[static_cast<std::size_t>(count++)] = value;
}

int BookSession::PopPosition()
{
    const int slot = CurrentSlot();
    if (slot < 0) return -1;
    int& count = m_stackCounts[static_cast<std::size_t>(slot)];
    if (count <= 0) return -1;
    // Only the count goes down; the old value stays in storage until a later push overwrites it.
    return m_stacks[static_cast<std::size_t>(slot)][static_cast<std::size_t>(--count)];
}
