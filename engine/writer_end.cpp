#include "engine/writer_end.h"

#include "engine/engine_api.h"

void abandon_writer(struct archive* writer) {
    if (g_engine_extras.archive_write_fail != nullptr) {
        // A writer marked failed is freed without being closed, and freeing does not end the output
        // file (the file's free callback leaves its descriptor open, so the file could not be
        // deleted). Closing it in the failed state skips the unfinished entry, writes the format's
        // end (for 7z the data compressed so far) and closes the file.
        g_engine_extras.archive_write_fail(writer);
        g_engine.archive_write_close(writer);
    }
    g_engine.archive_write_free(writer);
}
