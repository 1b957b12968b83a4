// Giving finished output (an extraction's work folder, a new archive's temporary file) its name.
#pragma once

#include <wchar.h>

#include "common/operation_result.h"

// Moves from onto to without ever replacing anything there, tried again for a moment while another
// program holds a file (move_retrying with the result's cancel flag). On false the result holds
// RESULT_OUTPUT_EXISTS when the name is taken now, whatever error the move gave; RESULT_CANCELED when
// a cancel stopped the tries; RESULT_IO_ERROR otherwise; the detail is the target. The caller removes
// what is left at from.
bool move_output(const wchar_t* from, const wchar_t* to, OperationResult* result);
