#include "UebConverter.h"

namespace taclex {

// The passes of the conversion come later; until then the body is shown as stored.
CString UebConverter::ConvertEntryKind1(CString entry) const
{
    return entry;
}

CString UebConverter::ConvertEntryKind2(CString entry) const
{
    return entry;
}

CString UebConverter::ConvertEntryKind3(CString entry) const
{
    return entry;
}

} // namespace taclex
