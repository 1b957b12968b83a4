// Ending an engine writer whose output is thrown away (a failure or a cancel inside an entry).
#pragma once

struct archive;

// Frees the writer without finishing the entry it is in, so that it ends at once whatever is left
// of that entry; the output file is closed (and may then be deleted). With an engine that lacks
// archive_write_fail, freeing finishes the entry first, padding its rest with zeros.
void abandon_writer(struct archive* writer);
