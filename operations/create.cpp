/*
 * Builds an archive (zip, 7z, or a gzip-compressed restricted pax tar) from a set of source files
 * and folders. open_archive_writer claims a new work file beside the output and points a
 * configured engine writer at it. add_path_to_archive then walks each source through one heap
 * TreeWalk, opening every item by handle so that links are refused and swapped items are noticed,
 * and writes a header and then the data. finish_archive_writer closes the writer and moves the
 * work file onto the output name, deleting the work file on any failure or cancel. One running
 * item count is shared by progress and cancel checks throughout.
 */
#include "operations/create.h"

#include <windows.h>

#include "common/file_system.h"
#include "common/file_time.h"
#include "common/memory.h"
#include "common/operation_result.h"
#include "common/output_move.h"
#include "common/path.h"
#include "common/reparse.h"
#include "common/text.h"
#include "engine/engine_api.h"
#include "engine/engine_errors.h"
#include "engine/passphrase.h"
#include "engine/safe_paths.h"

// ---- the writer ----------------------------------------------------------------------------

static bool set_option(struct archive* writer, const char* option) {
    // Only ARCHIVE_OK counts as success, so an option the engine merely warns about also fails the
    // setup.
    return g_engine.archive_write_set_options(writer, option) == ARCHIVE_OK;
}

static bool configure_writer(struct archive* writer, const wchar_t* temporary_path, uint32_t format, int32_t level,
                             const wchar_t* password) {
    char level_option[] = "compression-level=0";
    // The index is the last digit, just before the terminator, so level 6 gives
    // "compression-level=6".
    level_option[sizeof(level_option) - 2] = (char)('0' + level);
    bool ok;
    if (format == FORMAT_ZIP) {
        ok = g_engine.archive_write_set_format_zip(writer) == ARCHIVE_OK && set_option(writer, "zip:hdrcharset=UTF-8");
    } else if (format == FORMAT_7Z) {
        // At level 9 the 7z writer is switched to lzma2; other levels keep the format's default
        // compressor.
        ok = g_engine.archive_write_set_format_7zip(writer) == ARCHIVE_OK &&
             (level != 9 || set_option(writer, "7zip:compression=lzma2"));
    } else {
        ok = g_engine.archive_write_set_format_pax_restricted(writer) == ARCHIVE_OK &&
             g_engine.archive_write_add_filter_gzip(writer) == ARCHIVE_OK && set_option(writer, "pax:hdrcharset=UTF-8");
    }
    // The level is set only after the format and filter are in place, so that they are there to
    // take it.
    ok = ok && set_option(writer, level_option);
    // An empty password means no encryption; only zip gets the passphrase and AES-256, while 7z
    // and tar ignore it.
    if (ok && format == FORMAT_ZIP && password[0] != 0)
        ok = give_passphrase(writer, password, g_engine.archive_write_set_passphrase) == ARCHIVE_OK &&
             set_option(writer, "zip:encryption=aes256");
    // The writer opens the work path, never the output, so the output name appears only once the
    // move succeeds.
    return ok && g_engine.archive_write_open_filename_w(writer, temporary_path) == ARCHIVE_OK;
}

struct archive* open_archive_writer(const wchar_t* output_path, wchar_t* temporary_path, uint32_t format, int32_t level,
                                    const wchar_t* password, OperationResult* result) {
    // An existing output is never overwritten; this fails before any work file exists.
    if (path_exists(output_path)) {
        record_failure(result, RESULT_OUTPUT_EXISTS, output_path);
        return nullptr;
    }
    if (!make_work_path(temporary_path, output_path)) {
        record_failure(result, RESULT_IO_ERROR, output_path);
        return nullptr;
    }
    // CREATE_NEW fails if the work name already exists, so the name is claimed exclusively; the
    // handle is closed at once because the engine reopens the file by name.
    HANDLE claim = fs_create_file(temporary_path, GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
    if (claim == INVALID_HANDLE_VALUE) {
        record_failure(result, RESULT_IO_ERROR, output_path);
        return nullptr;
    }
    CloseHandle(claim);
    struct archive* writer = g_engine.archive_write_new();
    if (writer == nullptr) {
        fs_delete_file(temporary_path);
        record_failure(result, RESULT_OUT_OF_MEMORY, nullptr);
        return nullptr;
    }
    if (!configure_writer(writer, temporary_path, format, level, password)) {
        // The engine's message is taken before the writer is freed, and only then is the claimed
        // work file deleted.
        record_engine_error(result, writer);
        g_engine.archive_write_free(writer);
        fs_delete_file(temporary_path);
        return nullptr;
    }
    return writer;
}

// ---- one item ------------------------------------------------------------------------------

// The item as seen through its own handle (never through a link).
struct ItemFacts {
    bool is_directory;
    uint64_t size;
    uint64_t modified;  // FILETIME units
};

// Joins the two halves: high 1 and low 0 give 4294967296.
static uint64_t facts_size(const BY_HANDLE_FILE_INFORMATION* info) {
    return (uint64_t)info->nFileSizeHigh << 32 | info->nFileSizeLow;
}

// Volume serial plus file index identify a file whatever path reaches it.
static bool same_file(const BY_HANDLE_FILE_INFORMATION* a, const BY_HANDLE_FILE_INFORMATION* b) {
    return a->dwVolumeSerialNumber == b->dwVolumeSerialNumber && a->nFileIndexHigh == b->nFileIndexHigh &&
           a->nFileIndexLow == b->nFileIndexLow;
}

// A file that is a reparse point but no link (a synchronised file on the disk, a deduplicated or
// compressed system file) gives its data through a file-system filter, which a handle opened on the
// reparse point itself bypasses. Its data is read through a second handle opened the ordinary way,
// which must name the same file as the first (nothing was put in its place meanwhile).
static bool reopen_for_data(const wchar_t* path, HANDLE* handle, BY_HANDLE_FILE_INFORMATION* info,
                            OperationResult* result) {
    // Opened without FILE_FLAG_OPEN_REPARSE_POINT, so the filter supplies the data; sharing only
    // reads keeps writers out while it is open.
    HANDLE data = fs_create_file(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    if (data == INVALID_HANDLE_VALUE) return record_failure(result, RESULT_IO_ERROR, path);
    BY_HANDLE_FILE_INFORMATION data_info;
    bool read = GetFileInformationByHandle(data, &data_info) != 0;
    if (!read || !same_file(info, &data_info)) {
        CloseHandle(data);
        return record_failure(result, read ? RESULT_FILES_CHANGED : RESULT_IO_ERROR, path);
    }
    // The first handle is swapped out only after the identity check, so on failure the caller
    // still holds and closes the original.
    CloseHandle(*handle);
    *handle = data;
    *info = data_info;
    return true;
}

static bool open_item(const wchar_t* path, const ListEntry* expected, OperationResult* result, HANDLE* handle,
                      ItemFacts* facts) {
    // A non-null expected entry comes from an earlier listing, so an item gone missing there means
    // the files changed rather than a plain I/O error.
    int32_t missing = expected != nullptr ? RESULT_FILES_CHANGED : RESULT_IO_ERROR;
    DWORD attributes = fs_attributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return record_failure(result, missing, path);
    // This look by path is repeated through the handle below, because the item can be replaced
    // between the two.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        ReparseKind kind;
        if (!path_reparse_kind(path, &kind, nullptr)) return record_failure(result, missing, path);
        if (kind != REPARSE_PLAIN) return record_failure(result, RESULT_LINK_OR_CLOUD_SOURCE, path);
    }
    bool is_directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // Listed items are files only; a folder in that place is a change.
    if (is_directory && expected != nullptr) return record_failure(result, RESULT_FILES_CHANGED, path);

    // FILE_FLAG_OPEN_REPARSE_POINT opens the item itself rather than anything it points to;
    // folders need FILE_FLAG_BACKUP_SEMANTICS to be opened at all.
    DWORD flags = is_directory ? FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT
                               : FILE_FLAG_OPEN_REPARSE_POINT | FILE_ATTRIBUTE_NORMAL;
    *handle = fs_create_file(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, flags);
    if (*handle == INVALID_HANDLE_VALUE) return record_failure(result, RESULT_IO_ERROR, path);
    BY_HANDLE_FILE_INFORMATION info;
    ReparseKind kind = REPARSE_PLAIN;
    DWORD tag_attributes = 0;
    bool ok = true;
    if (!GetFileInformationByHandle(*handle, &info) || !handle_reparse_kind(*handle, &kind, &tag_attributes))
        ok = record_failure(result, RESULT_IO_ERROR, path);
    else if (kind != REPARSE_PLAIN)  // the item became a link between the two looks
        ok = record_failure(result, RESULT_LINK_OR_CLOUD_SOURCE, path);
    else if (((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) != is_directory)
        ok = record_failure(result, RESULT_FILES_CHANGED, path);
    else if (!is_directory && (tag_attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        ok = reopen_for_data(path, handle, &info, result);
    if (ok) {
        facts->is_directory = is_directory;
        facts->size = is_directory ? 0 : facts_size(&info);
        facts->modified = (uint64_t)info.ftLastWriteTime.dwHighDateTime << 32 | info.ftLastWriteTime.dwLowDateTime;
        // With a listing, a listed size of 100 against 120 now, or any other write time, fails as
        // changed files.
        if (expected != nullptr && (facts->size != (uint64_t)expected->size || facts->modified != expected->modified))
            ok = record_failure(result, RESULT_FILES_CHANGED, path);
    }
    // Every failure closes the handle here, so callers close it only after success.
    if (!ok) CloseHandle(*handle);
    return ok;
}

static bool write_header(struct archive* writer, const wchar_t* entry_name, const ItemFacts* facts,
                         OperationResult* result) {
    struct archive_entry* entry = g_engine.archive_entry_new();
    if (entry == nullptr) return record_failure(result, RESULT_OUT_OF_MEMORY, nullptr);
    g_engine.archive_entry_copy_pathname_w(entry, entry_name);
    g_engine.archive_entry_set_filetype(entry, facts->is_directory ? AE_IFDIR : AE_IFREG);
    // Fixed modes, since the source gives no Unix permissions: 0755 for folders, 0644 for files.
    g_engine.archive_entry_set_perm(entry, facts->is_directory ? 0755 : 0644);
    g_engine.archive_entry_set_size(entry, (la_int64)facts->size);
    // FILETIME counts 100 ns units since 1601: the quotient gives seconds since 1601 and the epoch
    // offset moves them to Unix time; a remainder of 1234567 units becomes 123456700 ns.
    int64_t seconds = (int64_t)(facts->modified / FILETIME_UNITS_PER_SECOND) - (int64_t)UNIX_EPOCH_IN_FILETIME_SECONDS;
    long nanoseconds = (long)(facts->modified % FILETIME_UNITS_PER_SECOND) * 100;
    g_engine.archive_entry_set_mtime(entry, seconds, nanoseconds);
    // On failure the engine's message is recorded; the entry object is freed either way.
    bool ok = g_engine.archive_write_header(writer, entry) == ARCHIVE_OK || record_engine_error(result, writer);
    g_engine.archive_entry_free(entry);
    return ok;
}

static bool copy_file_data(struct archive* writer, HANDLE file, const wchar_t* path, uint64_t size,
                           OperationResult* result, uint32_t* items) {
    uint8_t buffer[COPY_CHUNK_SIZE];
    uint64_t written = 0;
    // Progress starts at 0 and is reported after every chunk, against the size written in the
    // header.
    if (result->on_percent != nullptr) result->on_percent(result->context, 0, size);
    while (written < size) {
        // Cancel is checked before each chunk, so it can stop the operation in the middle of an
        // entry.
        if (!operation_should_continue(result, *items)) return false;
        uint64_t left = size - written;
        // Reading stops at the size in the header, so a file that grew meanwhile is cut to that
        // size.
        DWORD want = left < COPY_CHUNK_SIZE ? (DWORD)left : COPY_CHUNK_SIZE;
        DWORD got = 0;
        // A read of zero bytes before the recorded size means the file shrank, which is a failure.
        if (!ReadFile(file, buffer, want, &got, nullptr) || got == 0)
            return record_failure(result, RESULT_IO_ERROR, path);
        // A short write is treated as an engine failure.
        if (g_engine.archive_write_data(writer, buffer, got) != (la_ssize)got)
            return record_engine_error(result, writer);
        written += got;
        if (result->on_percent != nullptr) result->on_percent(result->context, written, size);
    }
    return true;
}

// ---- folder trees --------------------------------------------------------------------------

// The disk path and the entry name of the item being written; each level appends a name and cuts
// it off again, so a deep tree costs little stack.
struct TreeWalk {
    // path uses backslashes for the disk; name uses forward slashes for the entry.
    wchar_t path[PATH_CAPACITY];
    wchar_t name[PATH_CAPACITY];
};

// Declared ahead because folders recurse through add_folder_contents.
static bool add_item(struct archive* writer, TreeWalk* walk, const ListEntry* expected, OperationResult* result,
                     uint32_t* items, uint32_t depth);

// Appends "\\" (unless the path ends in one) and the name, as path_join would.
static bool append_to_path(wchar_t* path, uint32_t length, const wchar_t* name) {
    // "C:\" already ends in a backslash, so only the name is added; "C:\a" first gets one.
    bool separated = (length > 0 && path[length - 1] == L'\\') || text_append(path, PATH_CAPACITY, L"\\");
    return separated && text_append(path, PATH_CAPACITY, name);
}

static bool add_folder_contents(struct archive* writer, TreeWalk* walk, OperationResult* result, uint32_t* items,
                                uint32_t depth) {
    // Both lengths are kept so that every append can be undone by writing a terminator at the old
    // length.
    uint32_t path_length = text_length(walk->path);
    uint32_t name_length = text_length(walk->name);
    bool listable = append_to_path(walk->path, path_length, L"*");
    WIN32_FIND_DATAW found;
    HANDLE search = listable ? fs_find_first(walk->path, &found) : INVALID_HANDLE_VALUE;
    // The error is taken at once, before the cut-off below, and tells an empty result from a real
    // failure.
    DWORD error = GetLastError();
    walk->path[path_length] = 0;
    if (!listable) return record_failure(result, RESULT_IO_ERROR, walk->path);
    if (search == INVALID_HANDLE_VALUE)
        return error == ERROR_FILE_NOT_FOUND || record_failure(result, RESULT_IO_ERROR, walk->path);
    bool ok = true;
    for (;;) {
        const wchar_t* child = found.cFileName;
        bool dots = (child[0] == L'.' && child[1] == 0) || (child[0] == L'.' && child[1] == L'.' && child[2] == 0);
        if (!dots) {
            bool named = append_to_path(walk->path, path_length, child) &&
                         text_append(walk->name, PATH_CAPACITY, L"/") && text_append(walk->name, PATH_CAPACITY, child);
            // Children have no listing entry to match and sit one level deeper.
            if (named) ok = add_item(writer, walk, nullptr, result, items, depth + 1);
            walk->path[path_length] = 0;
            walk->name[name_length] = 0;
            // The record is made after the cut-off, so its detail names the folder rather than a
            // half-built path.
            if (!named) ok = record_failure(result, RESULT_IO_ERROR, walk->path);
            if (!ok) break;
        }
        if (!fs_find_next(search, &found)) {
            // Only ERROR_NO_MORE_FILES ends the listing normally.
            if (GetLastError() != ERROR_NO_MORE_FILES) ok = record_failure(result, RESULT_IO_ERROR, walk->path);
            break;
        }
    }
    FindClose(search);
    return ok;
}

static bool add_item(struct archive* writer, TreeWalk* walk, const ListEntry* expected, OperationResult* result,
                     uint32_t* items, uint32_t depth) {
    if (depth > MAX_SOURCE_DEPTH) {
        // A failure already recorded is kept rather than overwritten.
        if (result->code != RESULT_OK) return false;
        return record_failure(result, RESULT_IO_ERROR, walk->path);
    }
    if (!operation_should_continue(result, *items)) return false;
    HANDLE handle = INVALID_HANDLE_VALUE;
    ItemFacts facts = {};
    if (!open_item(walk->path, expected, result, &handle, &facts)) return false;
    bool ok = write_header(writer, walk->name, &facts, result);
    if (ok && !facts.is_directory) ok = copy_file_data(writer, handle, walk->path, facts.size, result, items);
    // The item's handle is closed before its children are walked, so deep trees hold only the
    // search handles of each level.
    CloseHandle(handle);
    if (!ok) return false;
    // An item counts only once its header and data are written; a folder counts before its
    // children.
    ++*items;
    if (!facts.is_directory) return true;
    return add_folder_contents(writer, walk, result, items, depth);
}

bool add_path_to_archive(struct archive* writer, const wchar_t* source_path, const wchar_t* entry_name,
                         const ListEntry* expected, OperationResult* result, uint32_t* items, uint32_t depth) {
    // The two PATH_CAPACITY buffers live on the heap rather than the stack.
    TreeWalk* walk = (TreeWalk*)mem_alloc(sizeof(TreeWalk));
    if (walk == nullptr) return record_failure(result, RESULT_OUT_OF_MEMORY, nullptr);
    bool ok = false;
    // A source path or entry name longer than PATH_CAPACITY fails before anything is written.
    if (!text_copy(walk->path, PATH_CAPACITY, source_path) || !text_copy(walk->name, PATH_CAPACITY, entry_name))
        record_failure(result, RESULT_IO_ERROR, source_path);
    else
        ok = add_item(writer, walk, expected, result, items, depth);
    mem_free(walk);
    return ok;
}

// ---- the operation -------------------------------------------------------------------------

bool finish_archive_writer(struct archive* writer, const wchar_t* temporary_path, const wchar_t* output_path,
                           bool items_ok, uint32_t items, OperationResult* result) {
    if (!items_ok) {
        // A failed entry leaves the writer in no state worth closing.
        g_engine.archive_write_free(writer);
        fs_delete_file(temporary_path);
        return false;
    }
    // Closing writes the archive's end; its failure is recorded before the writer is freed.
    bool ok = g_engine.archive_write_close(writer) == ARCHIVE_OK || record_engine_error(result, writer);
    g_engine.archive_write_free(writer);
    // A cancel that arrives after the last item still discards the archive.
    if (ok) ok = operation_should_continue(result, items);
    if (ok && move_output(temporary_path, output_path, result)) return true;
    // Any failure from here on deletes the work file, so no partial output remains.
    fs_delete_file(temporary_path);
    return false;
}

// An archive may not be written inside one of its own source folders.
static bool output_inside_folder(const wchar_t* output_path, const wchar_t* source) {
    if (!path_is_directory(source)) return false;
    uint32_t source_length = text_length(source);
    uint32_t output_length = text_length(output_path);
    // With source "C:\data", "C:\data\x.zip" has a backslash at index 7 and matches ignoring case,
    // so it is inside; "C:\database.zip" has "b" there and is not. Sources that are not folders
    // never match.
    return output_length > source_length && output_path[source_length] == L'\\' &&
           CompareStringOrdinal(output_path, (int)source_length, source, (int)source_length, TRUE) == CSTR_EQUAL;
}

static bool check_sources(const wchar_t* output_path, wchar_t* const* sources, uint32_t count,
                          OperationResult* result) {
    for (uint32_t i = 0; i < count; ++i) {
        const wchar_t* last = path_file_name(sources[i]);
        // A source whose last name is empty would give no entry name.
        if (last[0] == 0) return record_failure(result, RESULT_IO_ERROR, sources[i]);
        if (output_inside_folder(output_path, sources[i])) return record_failure(result, RESULT_IO_ERROR, output_path);
        // Two sources with the same last name, ignoring case, would make the same top entry; every
        // earlier source is compared.
        for (uint32_t j = 0; j < i; ++j)
            if (text_equal_nocase(last, path_file_name(sources[j])))
                return record_failure(result, RESULT_DUPLICATE_NAME, last);
    }
    return true;
}

bool create_archive(const wchar_t* output_path, wchar_t* const* sources, uint32_t source_count, uint32_t format,
                    int32_t level, const wchar_t* password, OperationResult* result) {
    if (!check_sources(output_path, sources, source_count, result)) return false;
    wchar_t temporary_path[PATH_CAPACITY];
    struct archive* writer = open_archive_writer(output_path, temporary_path, format, level, password, result);
    if (writer == nullptr) return false;
    uint32_t items = 0;
    bool ok = true;
    for (uint32_t i = 0; ok && i < source_count; ++i)
        ok = add_path_to_archive(writer, sources[i], path_file_name(sources[i]), nullptr, result, &items, 0);
    return finish_archive_writer(writer, temporary_path, output_path, ok, items, result);
}
