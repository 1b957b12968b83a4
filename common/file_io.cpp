#include "common/file_io.h"

#include "common/file_move.h"
#include "common/file_system.h"
#include "common/text.h"

bool write_all(HANDLE file, const void* buffer, uint32_t bytes) {
    DWORD written = 0;
    if (!WriteFile(file, buffer, bytes, &written, nullptr)) return false;
    return written == bytes;
}

bool temporary_name_for(wchar_t* temporary, const wchar_t* target) {
    wchar_t pid[DECIMAL_CAPACITY];
    format_decimal(pid, GetCurrentProcessId());
    return text_copy(temporary, PATH_CAPACITY, target) && text_append(temporary, PATH_CAPACITY, L".") &&
           text_append(temporary, PATH_CAPACITY, pid);
}

BOOL(WINAPI* g_flush_file)(HANDLE file) = FlushFileBuffers;

bool replace_file_atomically(const wchar_t* target, const ByteBlock* blocks, uint32_t block_count, bool flush) {
    wchar_t temporary[PATH_CAPACITY];
    if (!temporary_name_for(temporary, target)) return false;

    // A file of this name can only be left by a copy that died: process ids are unique among
    // running processes, and this process writes one replacement at a time. Left in place it would
    // refuse every later save of any copy that gets the same id.
    fs_delete_file(temporary);
    HANDLE file = fs_create_file(temporary, GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    for (uint32_t i = 0; ok && i < block_count; ++i) ok = write_all(file, blocks[i].data, blocks[i].size);
    if (ok && flush) ok = g_flush_file(file) != 0;
    CloseHandle(file);
    // Another running copy reading the file may hold the replacement up for a moment.
    if (ok && move_retrying(temporary, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH, nullptr))
        return true;
    fs_delete_file(temporary);
    return false;
}
