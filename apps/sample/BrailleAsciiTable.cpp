#include "BrailleAsciiTable.h"

namespace sample {

const char16_t* const BrailleAsciiTable
    = uR"( '12AKBL@/ISCMFP"936EOHR^>JTDNGQ,-58*U<V.+[!%X$&;047:Z\(_#W)?Y]=)";

// Key bits 1-3 (dots 3, 2, 1) and 5-7 (dots 4, 5, 6) close up into six bits.
int BrailleKeyDotIndex(UINT key)
{
    return static_cast<int>(((key >> 1) & 0x07u) | ((key >> 2) & 0x38u));
}

} // namespace sample
