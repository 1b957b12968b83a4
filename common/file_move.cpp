/*
 * Retries a move while another program holds a file open, for up to MOVE_RETRY_MILLISECONDS, with
 * pauses that double between tries.
 */
#include "common/file_move.h"

#include "common/file_system.h"

static bool held_up(DWORD error) {
    return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
}

bool move_retrying(const wchar_t* from, const wchar_t* to, DWORD flags, volatile LONG* cancel) {
    ULONGLONG deadline = GetTickCount64() + MOVE_RETRY_MILLISECONDS;
    DWORD pause = 10;
    for (;;) {
        if (fs_move(from, to, flags)) return true;
        DWORD error = GetLastError();
        bool again = held_up(error);
        // Windows may refuse a move onto an existing name with ERROR_ACCESS_DENIED too.
        if (again && (flags & MOVEFILE_REPLACE_EXISTING) == 0 && fs_attributes(to) != INVALID_FILE_ATTRIBUTES)
            again = false;
        if (again && cancel != nullptr && InterlockedCompareExchange(cancel, 0, 0) != 0) again = false;
        ULONGLONG now = GetTickCount64();
        if (!again || now >= deadline) {
            // Restores the failing try's error, since fs_attributes and the tick count may have
            // changed the last error since then.
            SetLastError(error);
            return false;
        }
        ULONGLONG left = deadline - now;
        Sleep(left < pause ? (DWORD)left : pause);
        // Pauses run 10, 20, 40, 80, 160 and then 320 ms each (doubling stops once 200 is passed),
        // each cut to the time left before the deadline.
        if (pause < 200) pause *= 2;
    }
}
