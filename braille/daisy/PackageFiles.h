// The files that complete a group's DAISY book: the navigation control file "<base>.ncx"
// (with the navMap and pageList of the work files), the package file "<base>.opf", and the
// templates copied from the template folder: "<base>.css", "<base>.res" and
// "dtbook-2005-3.dtd".
#pragma once

#include "BookReaders.h"
#include "ConvertJob.h"
#include "NavigationFiles.h"
#include "XmlLines.h"

#include <vector>

namespace daisy {

// The header is the last volume's. 0; 1 the NCX or a work file cannot be opened, or closing
// failed; 3 a write failed.
int WriteNcxFile(
    const ConvertJob& job, const BookHeader& header, const NavFragments& nav, const TextToUtf8* toUtf8);

// One DTBook and one SMIL item for each file number given, the SMIL items as the spine.
// 0; 1 cannot create or close; 3 a write failed.
int WriteOpfFile(const ConvertJob& job, const BookHeader& header, const std::vector<long>& fileNumbers,
    const TextToUtf8* toUtf8);

// 0; 1 a source or target cannot be opened (the copying stops there); 2 a file could not be
// closed; 3 a write failed (the other templates are still copied).
int CopyTemplates(const ConvertJob& job);

} // namespace daisy
