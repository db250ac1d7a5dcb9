// The one lock around the address index library. geodex2 keeps its index folder and the state
// of a search in globals and takes no lock of its own, while the navigator calls it from the
// search worker (CLocalSearchJob) and from the address screens on the main thread.
//
// Whoever calls geodex2 holds this lock around each whole sequence: geodexSetIndexDir, the
// search, and the reading of what the search filled (its GeodexResult, or the names of a
// GeodexResult2 list up to its GeodexResult2Delete), so that no other caller changes the folder
// or the library's state in between. Hold it for nothing else, and never take it while holding
// NavigationLock (which is never held across another lock); the worker holds it only for its
// address search, so the main thread waits at most that long.
//
// PoiFinder needs no such lock: only the search worker calls it, one job at a time.
#pragma once

#include "afxmt.h"

CCriticalSection& Geodex2Lock();
