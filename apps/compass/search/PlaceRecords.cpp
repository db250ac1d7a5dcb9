/*
 * Bounds-checked lookups that turn indexes into the category tables into strings, with an empty
 * string for an index outside.
 */
#include "PlaceRecords.h"

#include "Vocabulary.h"

namespace {

// The pair at index of a group 1 to 11, or null past the group's end.
const PlaceType* PlaceTypeAt(int group, int index)
{
    if (group < 1 || group >= kPlaceTypeGroupCount || index < 0) return nullptr;
    const PlaceType* type = PlaceTypeTable[group];
    // A group ends with an empty label, so its length is found by walking. In a group of three
    // types, index 3 returns that end entry, whose label is empty, and index 4 returns null.
    for (int i = 0; i < index; ++i, ++type)
        if (*type->label == u'\0') return nullptr;
    return type;
}

} // namespace

CString GetOsmCategoryName(int index)
{
    if (index < 0 || index >= kOsmCategoryCount) return CString();
    return CString(OsmCategoryTable[index][0]);
}

CString GetGooglePlaceGroupName(int index)
{
    if (index < 0 || index >= kPlaceTypeGroupCount) return CString();
    return CString(PlaceTypeGroupNames[index]);
}

CString GetGooglePlaceTypeLabel(int group, int index)
{
    const PlaceType* type = PlaceTypeAt(group, index);
    return type ? CString(type->label) : CString();
}

CString GetGooglePlaceTypeCode(int group, int index)
{
    const PlaceType* type = PlaceTypeAt(group, index);
    return type ? CString(type->code) : CString();
}
