/*
 * Opens an archive through the bound engine with all filters and formats and an optional
 * passphrase, then yields its headers one at a time, turning engine failures into result codes.
 */
#include "engine/reader.h"

#include <windows.h>

#include "engine/engine_errors.h"
#include "engine/passphrase.h"

struct archive* open_reader(const wchar_t* archive_path, const wchar_t* password, OperationResult* result) {
    struct archive* reader = g_engine.archive_read_new();
    if (reader == nullptr) {
        result->code = RESULT_OUT_OF_MEMORY;
        return nullptr;
    }
    g_engine.archive_read_support_filter_all(reader);
    g_engine.archive_read_support_format_all(reader);
    // A passphrase the engine refuses counts as a password failure, and the reader is freed first.
    if (password[0] != 0 && give_passphrase(reader, password, g_engine.archive_read_add_passphrase) < 0) {
        result->code = RESULT_PASSWORD_REQUIRED;
        g_engine.archive_read_free(reader);
        return nullptr;
    }
    if (g_engine.archive_read_open_filename_w(reader, archive_path, READ_BLOCK_SIZE) < 0) {
        record_engine_error(result, reader);
        g_engine.archive_read_free(reader);
        return nullptr;
    }
    return reader;
}

HeaderRead read_next_header(struct archive* reader, struct archive_entry** entry, OperationResult* result) {
    int status = g_engine.archive_read_next_header(reader, entry);
    if (status == ARCHIVE_EOF) return HEADER_END;
    // Codes rank RETRY -10, WARN -20, FAILED -25, FATAL -30: below WARN catches FAILED and FATAL,
    // RETRY is tested apart, and a warning counts as ready.
    if (status < ARCHIVE_WARN || status == ARCHIVE_RETRY) {
        record_engine_error(result, reader);
        return HEADER_FAILED;
    }
    return HEADER_READY;
}
