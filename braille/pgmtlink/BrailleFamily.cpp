/*
 * Picks the device family for a type number from a table of ranges, and holds the byte read that
 * families share.
 */
#include "BrailleFamily.h"

#include "ComPort.h"
#include "DisplayFamilies.h"
#include "EmbosserLink.h"
#include "TextPrinter.h"

namespace pgmtlink {

namespace {

// Both ends of the range belong to the family.
struct FamilyMaker {
    int firstType;
    int lastType;
    std::unique_ptr<BrailleFamily> (*make)(int type);
};

// The ranges do not overlap, so their order is free. Types 3 to 5 and 10 share a family but need
// two rows, since 6 to 9 lie between.
constexpr FamilyMaker kFamilies[] = {
    { 0, 0, [](int) -> std::unique_ptr<BrailleFamily> { return std::make_unique<TextPrinter>(); } },
    { 1, 2, [](int t) -> std::unique_ptr<BrailleFamily> { return std::make_unique<PairFrameDisplay>(t); } },
    { 3, 5, [](int t) -> std::unique_ptr<BrailleFamily> { return std::make_unique<EscFrameDisplay>(t); } },
    { 10, 10, [](int t) -> std::unique_ptr<BrailleFamily> { return std::make_unique<EscFrameDisplay>(t); } },
    { 6, 6, [](int) -> std::unique_ptr<BrailleFamily> { return std::make_unique<FlatFrameDisplay>(); } },
    { 7, 9,
        [](int t) -> std::unique_ptr<BrailleFamily> { return std::make_unique<SessionFrameDisplay>(t); } },
    { 51, 56, [](int t) -> std::unique_ptr<BrailleFamily> { return std::make_unique<EmbosserLink>(t); } },
};

} // namespace

std::unique_ptr<BrailleFamily> MakeFamily(int type)
{
    for (const FamilyMaker& maker : kFamilies)
        if (type >= maker.firstType && type <= maker.lastType) return maker.make(type);
    return nullptr;
}

int BrailleFamily::Receive()
{
    // Reading only after a 1 means an empty or failed link gives -1 without a read being tried.
    if (LinkHasInput(m_link) != 1) return -1;
    return ComReadByte(m_link.port);
}

} // namespace pgmtlink
