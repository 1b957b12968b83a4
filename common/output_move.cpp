#include "common/output_move.h"

#include <windows.h>

#include "common/file_move.h"
#include "common/path.h"

bool move_output(const wchar_t* from, const wchar_t* to, OperationResult* result) {
    // A name taken after the start check: Windows refuses a move onto it, but not every file system
    // keeps a folder that is in the way, so the name is looked at once more first.
    if (!path_exists(to) && move_retrying(from, to, 0, result->cancel_flag)) return true;
    if (path_exists(to)) return record_failure(result, RESULT_OUTPUT_EXISTS, to);
    if (result->cancel_flag != nullptr && InterlockedCompareExchange(result->cancel_flag, 0, 0) != 0)
        return record_failure(result, RESULT_CANCELED, nullptr);
    return record_failure(result, RESULT_IO_ERROR, to);
}
