#include "BookFormatTable.h"

#include "CodeTable.h"

#include <span>

namespace pgmt {
namespace {

template <class Routine> struct Row {
    int code;
    Routine routine;
};

// The file formats: NAB (also BSE), BES, BRL, BET and BMT. Their routines are not here
// yet: loads and saves of these formats fail, inserts add nothing.
constexpr Row<OpenRoutine> kOpen[] = {
    { 79, nullptr }, // NAB
    { 81, nullptr }, // BES
    { 83, nullptr }, // BRL, laid out in the new width and lines
    { 85, nullptr }, // BET
    { 87, nullptr }, // BMT
};

constexpr Row<InsertRoutine> kInsert[] = {
    { 80, nullptr }, // NAB
    { 82, nullptr }, // BES
    { 84, nullptr }, // BRL
    { 86, nullptr }, // BET
    { 88, nullptr }, // BMT: accepted, inserts nothing
};

constexpr Row<SaveRoutine> kSave[] = {
    { 89, nullptr }, // NAB
    { 91, nullptr }, // BES
    { 93, nullptr }, // BRL
    { 95, nullptr }, // BET
};

template <class Routine> Routine Find(std::span<const Row<Routine>> rows, int code)
{
    const Row<Routine>* row = FindCode(rows, code);
    return row ? row->routine : nullptr;
}

} // namespace

OpenRoutine FindOpenRoutine(int code)
{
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
