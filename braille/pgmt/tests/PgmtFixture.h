// The library through its exports, as the reader program links it: a fixture that makes a
// library for each test and reads and edits through the exports.
#pragma once

#include "pgmtdll.h"

#include <gtest/gtest.h>
#include <string>

namespace pgmt::test {

inline std::string Narrow(const CString& text)
{
    return std::string(text.str().begin(), text.str().end());
}

class Pgmt : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(pgmt_init(), 1); }
    void TearDown() override { pgmt_delete(); }

    static int Get(int code) { return pgmt_getposition(code, -1); }
    static int Set(int value, int code) { return pgmt_setposition(value, code); }
    static std::string Line(int code = 10) { return Narrow(pgmt_getline(code)); }
    static std::string LineAt(int line)
    {
        int old = Set(line, POS_LINE);
        std::string text = Line();
        Set(old, POS_LINE);
        return text;
    }
    // Edits the cursor's line as the reader program does: the line with one cell put in.
    static std::string Key(char16_t cell, int code = EDIT_INSERT_CHAR)
    {
        int column = Get(POS_COLUMN);
        CString text = pgmt_getline(10);
        text.Insert(column, cell);
        return Narrow(pgmt_editline(text, column, code));
    }
    static void Overwrite(int line, int column, const char16_t* cells)
    {
        Set(line, POS_LINE);
        Set(column, POS_COLUMN);
        for (; *cells; ++cells)
            Key(*cells, EDIT_OVERWRITE_CHAR);
    }
    static int NewBook() { return pgmt_loadfile(CString(), LOAD_NEW); }
    static std::string Edit(int code) { return Narrow(pgmt_editline(CString(), Get(POS_LINE), code)); }
};

} // namespace pgmt::test
