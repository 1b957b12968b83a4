// A move that another program (an antivirus scanner, the search indexer, another running copy) may
// hold up for a moment by having a file open.
#pragma once

#include <windows.h>

// How long a held-up move is tried again, in milliseconds.
const DWORD MOVE_RETRY_MILLISECONDS = 2000;

// One fs_move, tried again on ERROR_ACCESS_DENIED or ERROR_SHARING_VIOLATION for about
// MOVE_RETRY_MILLISECONDS, stopping early when *cancel (may be null) becomes non-zero, and at once when
// the target exists and the flags do not replace it (no wait can make that move succeed). Any other
// error fails at once. The flags are used as given: MOVEFILE_REPLACE_EXISTING is never added. False
// with the last error of the last try.
bool move_retrying(const wchar_t* from, const wchar_t* to, DWORD flags, volatile LONG* cancel);
