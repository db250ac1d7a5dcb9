// The position codes the library answers itself; every other code goes to the current book.
#include "BookLibrary.h"

#include "BookGeometry.h"
#include "CodeTable.h"

#include <algorithm>
#include <span>
#include <utility>

class LibraryCodes {
public:
    using Getter = int (*)(BookLibrary&);
    using Setter = int (*)(BookLibrary&, int value);
    struct Row {
        int code;
        Getter get;
        Setter set;
    };

    static const Row* Find(int code) { return pgmt::FindCode(Rows(), code); }

private:
    static std::span<const Row> Rows();

    // Books cycle through slots 1..count; temporary mode keeps the current book.
    static int Step(BookLibrary& l, int step)
    {
        if (!l.m_temporary && l.m_count > 0)
            l.m_current = (l.m_current - 1 + step + l.m_count) % l.m_count + 1;
        return l.m_current;
    }

    // The temporary book becomes a copy of the current book with the editing state of a new one.
    static int CopyToTemporary(BookLibrary& l)
    {
        if (l.m_current < 1 || l.m_current > l.m_count) return -1;
        BrailleBook& book = *l.m_slots[l.m_current];
        book.StorePage();
        l.m_slots[0] = std::make_unique<BrailleBook>(&book, 1);
        return 1;
    }

    // A size without a text line, or one some format could not store back, is refused; the
    // old value stays.
    static int NewGeometry(int& field, int value, bool (*valid)(int))
    {
        int old = field;
        if (valid(value)) field = value;
        return old;
    }

    static int EnterTemporary(BookLibrary& l)
    {
        if (!l.m_temporary) l.m_savedCurrent = std::exchange(l.m_current, 0);
        l.m_temporary = true;
        return -1;
    }

    // The temporary book stays in slot 0.
    static int LeaveTemporary(BookLibrary& l)
    {
        if (!l.m_temporary) return -1;
        l.m_temporary = false;
        l.m_current = std::clamp(std::exchange(l.m_savedCurrent, -1), 0, l.m_count);
        return -1;
    }
};

std::span<const LibraryCodes::Row> LibraryCodes::Rows()
{
    using L = BookLibrary;
    static const Row table[] = {
        { 29, [](L& l) { return l.m_current; }, nullptr },
        { 30, [](L& l) { return l.m_count; }, nullptr },
        { 31, [](L&) { return L::kMaxBooks; }, nullptr },
        { 32, nullptr, [](L& l, int) { return Step(l, 1); } },
        { 33, nullptr, [](L& l, int) { return Step(l, -1); } },
        { 76, nullptr, [](L& l, int) { return CopyToTemporary(l); } },
        { 110, [](L& l) { return l.m_newWidth; },
            [](L& l, int v) {
                return NewGeometry(
                    l.m_newWidth, v, [](int w) { return pgmt::IsBookWidth(w, pgmt::kNewBookSize); });
            } },
        { 111, [](L& l) { return l.m_newLines; },
            [](L& l, int v) {
                return NewGeometry(
                    l.m_newLines, v, [](int n) { return pgmt::IsBookLines(n, pgmt::kNewBookSize); });
            } },
        { 113, [](L& l) { return l.m_temporary ? 1 : 0; }, nullptr },
        { 114, nullptr, [](L& l, int) { return EnterTemporary(l); } },
        { 115, nullptr, [](L& l, int) { return LeaveTemporary(l); } },
    };
    return table;
}

int BookLibrary::GetPosition(int code)
{
    const LibraryCodes::Row* row = LibraryCodes::Find(code);
    if (row && row->get) return row->get(*this);
    BrailleBook* book = CurrentBook();
    return book ? book->GetPosition(code) : -1;
}

int BookLibrary::SetPosition(int value, int code)
{
    const LibraryCodes::Row* row = LibraryCodes::Find(code);
    if (row && row->set) return row->set(*this, value);
    BrailleBook* book = CurrentBook();
    return book ? book->SetPosition(value, code) : -1;
}
