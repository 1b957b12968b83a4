/*
 * Imitates another program briefly holding a file open, with a handle that shares read and write
 * but not delete, and checks that the program's retrying move and atomic replacement wait it out.
 * A Holder carries the handle and a release delay; release_in starts a thread that sleeps and then
 * closes the handle, and joined waits for that thread and closes it. Each release_in is followed
 * by joined before the Holder is reused or leaves scope, since the thread reads the Holder.
 */
#include "conformance/held_move_checks.h"

#include <windows.h>

#include <string>

#include "common/file_io.h"
#include "common/file_move.h"
#include "conformance/report.h"
#include "conformance/support.h"

// Another program's handle (an antivirus scanner's: read, sharing read and write, not delete),
// closed by a thread of its own after a moment.
struct Holder {
    HANDLE file;
    DWORD release_after_ms;
    HANDLE thread;
};

static HANDLE hold(const std::wstring& path) {
    // Opened without FILE_SHARE_DELETE, the sharing that holds up a rename or replacement of the
    // file or of its folder while the handle stays open.
    return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

static DWORD WINAPI release_later(void* context) {
    Holder* holder = (Holder*)context;
    Sleep(holder->release_after_ms);
    CloseHandle(holder->file);
    return 0;
}

static void release_in(Holder* holder, DWORD milliseconds) {
    // The delay is stored before the thread starts, because the thread reads it from the same
    // Holder.
    holder->release_after_ms = milliseconds;
    holder->thread = CreateThread(nullptr, 0, release_later, holder, 0, nullptr);
}

static void joined(Holder* holder) {
    WaitForSingleObject(holder->thread, INFINITE);
    CloseHandle(holder->thread);
}

static bool covered(DWORD error) {
    return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
}

// An extraction's work folder is moved onto its target while a scanner may still hold a file in it.
static void check_folder_with_held_file(const std::wstring& base) {
    std::wstring work = base + L"\\work folder", target = base + L"\\target", file = work + L"\\inside.txt";
    CreateDirectoryW(work.c_str(), nullptr);
    write_file(file, "inside");

    Holder holder = {hold(file), 0, nullptr};
    BOOL moved = MoveFileExW(work.c_str(), target.c_str(), 0);
    DWORD error = GetLastError();
    // A successful move is undone so the work folder is in place for the retrying move below.
    if (moved) MoveFileExW(target.c_str(), work.c_str(), 0);
    ok_todo_wine(!moved && covered(error),
                 L"held files: a folder with a file held open inside cannot be moved: %ls, an error the retry covers",
                 moved ? L"it moved" : (L"error " + std::to_wstring(error)).c_str());

    // The handle closes 400 ms after this point while move_retrying is already waiting; took
    // measures how long the move needed.
    release_in(&holder, 400);
    ULONGLONG start = GetTickCount64();
    bool retried = move_retrying(work.c_str(), target.c_str(), 0, nullptr);
    error = GetLastError();
    ULONGLONG took = GetTickCount64() - start;
    joined(&holder);
    ok(retried && exists(target + L"\\inside.txt"),
       L"held files: move_retrying moves the folder once the file is released (after %llu ms; error %lu)", took,
       retried ? 0 : error);
    if (retried) MoveFileExW(target.c_str(), work.c_str(), 0);

    // Held for longer than the retries last: the move gives up in time, the folder where it was.
    holder.file = hold(file);
    start = GetTickCount64();
    retried = move_retrying(work.c_str(), target.c_str(), 0, nullptr);
    error = GetLastError();
    took = GetTickCount64() - start;
    // The handle is released only after the retrying move has returned, so the move saw the file
    // held throughout. It must have given up in under twice MOVE_RETRY_MILLISECONDS.
    release_in(&holder, 0);
    joined(&holder);
    ok_todo_wine(!retried && covered(error) && took < 2 * MOVE_RETRY_MILLISECONDS && exists(file),
                 L"held files: while the file stays held, move_retrying gives up in time (%ls after %llu ms), the "
                 L"folder in place",
                 retried ? L"it moved" : (L"error " + std::to_wstring(error)).c_str(), took);
}

// A data file held by another program for a moment is still replaced.
static void check_replacing_held_data_file(const std::wstring& base) {
    std::wstring target = base + L"\\LumarekProfiles.dat";
    write_file(target, "old contents");
    std::string fresh = "new contents";
    ByteBlock block = {fresh.data(), (uint32_t)fresh.size()};
    // The handle is held when the replacement starts and is released 400 ms later, so only a
    // replacement that waits out the handle passes.
    Holder holder = {hold(target), 0, nullptr};
    release_in(&holder, 400);
    bool replaced = replace_file_atomically(target.c_str(), &block, 1, true);
    DWORD error = GetLastError();
    joined(&holder);
    std::string now;
    read_file(target, &now);
    ok(replaced && now == fresh,
       L"held files: a data file held by another program for a moment is replaced once released (error %lu)",
       replaced ? 0 : error);
}

void check_held_moves() {
    check_folder_with_held_file(scratch_folder(L"held folder"));
    check_replacing_held_data_file(scratch_folder(L"held data file"));
}
