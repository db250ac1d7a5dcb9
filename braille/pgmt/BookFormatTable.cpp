/*
 * Turns a format code into the BookFormats routine that carries it out. Separate constant tables
 * for opening, inserting and saving hold lambdas without captures, which convert to plain function
 * pointers, and one lookup serves them all. The caller tests the pointer for null and then calls
 * it with its own BookFormats.
 */
#include "BookFormatTable.h"

#include "CodeTable.h"

#include <span>

namespace pgmt {
namespace {

template <class Routine> struct Row {
    int code;
    Routine routine;
};

using F = BookFormats;
using D = BookDocument;
using S = const CString&;

// The file formats: NAB (also BSE), BES, BRL, BET and BMT.
constexpr Row<OpenRoutine> kOpen[] = {
    { 79, [](F& f, S path, int, int) { return f.LoadNab(path); } },
    { 81, [](F& f, S path, int, int) { return f.LoadBes(path); } },
    { 83, [](F& f, S path, int width, int lines) { return f.LoadBrl(path, width, lines); } },
    { 85, [](F& f, S path, int, int) { return f.LoadBet(path); } },
    { 87, [](F& f, S path, int, int) { return f.LoadBmt(path); } },
};

constexpr Row<InsertRoutine> kInsert[] = {
    { 80, [](F& f, D& d, S path) { f.InsertNab(d, path); } },
    { 82, [](F& f, D& d, S path) { f.InsertBes(d, path); } },
    { 84, [](F& f, D& d, S path) { f.InsertBrl(d, path); } },
    { 86, [](F& f, D& d, S path) { f.InsertBet(d, path); } },
    { 88, nullptr }, // BMT: accepted, inserts nothing
};

// Code 97 has no row here; BookLibrary::SaveFile answers it before any lookup.
constexpr Row<SaveRoutine> kSave[] = {
    { 89, [](F& f, D& d, S path) { return f.SaveNab(d, path); } },
    { 91, [](F& f, D& d, S path) { return f.SaveBes(d, path); } },
    { 93, [](F& f, D& d, S path) { return f.SaveBrl(d, path); } },
    { 95, [](F& f, D& d, S path) { return f.SaveBet(d, path); } },
};

// An unknown code and a row holding nullptr give the same null, so callers need one test for both.
template <class Routine> Routine Find(std::span<const Row<Routine>> rows, int code)
{
    const Row<Routine>* row = FindCode(rows, code);
    return row ? row->routine : nullptr;
}

} // namespace

OpenRoutine FindOpenRoutine(int code)
{
    // The routine type is named because the compiler cannot deduce it from an array that has yet
    // to be converted to a span.
    return Find<OpenRoutine>(kOpen, code);
}

InsertRoutine FindInsertRoutine(int code)
{
    return Find<InsertRoutine>(kInsert, code);
}

SaveRoutine FindSaveRoutine(int code)
{
    return Find<SaveRoutine>(kSave, code);
}

} // namespace pgmt
