// The book pass: one group of braille volumes (a ConvertJob) becomes one DAISY 2005-3 text
// book. Each volume is read, its lines go through the line pipeline (box lines blanked,
// back-translated, tidied, text cut into sentences) to the DTBook, SMIL, navigation and
// contents writers; at the end the NCX and OPF files are written and the templates copied.
#pragma once

#include "BookReaders.h"
#include "ConvertJob.h"

#include <string>

namespace daisy {

// Runs the pass on the worker thread. 0 done; 1 a file cannot be opened or created; 2 a
// template copy cannot be closed; 3 a write failed; 4 a read failed or a volume ends early;
// 5 no volume gave a page or text line (no NCX, OPF or template is written); 6 a volume gave
// none, so it has no files and the book is made of the others; 4097 no memory. The first
// failure but 6 ends the pass; what was written stays, the work files are removed.
int ConvertRudIzIrado(const ConvertJob& job);

// The identifier of a group's book when the job has none: the SHA-256 of the volumes'
// lengths and bytes, in hexadecimal, so that the same volumes give the same identifier.
std::string BookIdentifier(const ConvertJob& job);

} // namespace daisy
