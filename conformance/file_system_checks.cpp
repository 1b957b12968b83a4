/*
 * Probes how the file system answers the calls the program's safety depends on, each probe in a
 * scratch folder of its own: exclusive creation with CREATE_NEW, moves without the replace flag,
 * replacement of a data file while another handle holds it, the program's name rules set against
 * what the system makes of each name, and junctions and symbolic links met by extraction and tree
 * removal. Each probe records its outcome through ok, ok_todo_wine, note or skip. Within a probe,
 * names are reused from step to step, so the order of the steps matters.
 */
#include "conformance/file_system_checks.h"

#include <windows.h>

#include <string>

#include "common/file_io.h"
#include "common/file_system.h"
#include "common/operation_result.h"
#include "common/output_move.h"
#include "common/text.h"
#include "conformance/links.h"
#include "conformance/report.h"
#include "conformance/support.h"
#include "engine/safe_paths.h"

// Reads a whole file for comparison. An unreadable file yields the marker text "(unreadable)",
// which none of the expected contents here equal, so a comparison against it simply fails without
// a separate check.
static std::string contents(const std::wstring& path) {
    std::string bytes;
    if (!read_file(path, &bytes)) return "(unreadable)";
    return bytes;
}

// New outputs are reserved with CREATE_NEW: it must fail on an existing file or folder.
static void check_create_new(const std::wstring& folder) {
    std::wstring file = folder + L"\\taken.txt";
    write_file(file, "first");
    HANDLE again = fs_create_file(file.c_str(), GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
    // The error is read at once, before CloseHandle can overwrite the thread's last error.
    DWORD error = GetLastError();
    if (again != INVALID_HANDLE_VALUE) CloseHandle(again);
    // Passes only if the open failed for that specific reason and "first" still reads back, so a
    // call that truncated or rewrote the file is caught as well.
    ok(again == INVALID_HANDLE_VALUE && error == ERROR_FILE_EXISTS && contents(file) == "first",
       L"file system: CREATE_NEW on an existing file fails with ERROR_FILE_EXISTS (error %lu), the file untouched",
       error);
    std::wstring taken_folder = folder + L"\\taken folder";
    CreateDirectoryW(taken_folder.c_str(), nullptr);
    // The same CREATE_NEW on a folder's name; only the failure is required here, and the error
    // code is merely reported.
    again = fs_create_file(taken_folder.c_str(), GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
    error = GetLastError();
    if (again != INVALID_HANDLE_VALUE) CloseHandle(again);
    ok(again == INVALID_HANDLE_VALUE, L"file system: CREATE_NEW on an existing folder's name fails (error %lu)", error);
}

// Every output is moved onto its name without the replace flag: the move must never replace.
static void check_moves_without_replace(const std::wstring& folder) {
    std::wstring from = folder + L"\\new.txt", onto = folder + L"\\existing.txt";
    write_file(from, "new");
    write_file(onto, "existing");
    bool moved = fs_move(from.c_str(), onto.c_str(), 0);
    DWORD error = GetLastError();
    // Both sides must be unchanged: the target still holds "existing" and the source still holds
    // "new", so a move that half-happened fails. The error shown is 0 when the move succeeded,
    // since there is then no error to report.
    ok(!moved && error == ERROR_ALREADY_EXISTS && contents(onto) == "existing" && contents(from) == "new",
       L"file system: a file moved without the replace flag onto an existing file fails with ERROR_ALREADY_EXISTS "
       L"(error %lu), both files untouched",
       moved ? 0 : error);

    std::wstring work = folder + L"\\work folder", target = folder + L"\\target folder";
    CreateDirectoryW(work.c_str(), nullptr);
    write_file(work + L"\\inside.txt", "inside");
    CreateDirectoryW(target.c_str(), nullptr);
    moved = fs_move(work.c_str(), target.c_str(), 0);
    error = GetLastError();
    // kept requires inside.txt still in the work folder and absent from the target, which tells a
    // refusal apart from a replacement of the empty target.
    bool kept = exists(work + L"\\inside.txt") && !exists(target + L"\\inside.txt");
    // Wine renames onto an empty folder as the host does, replacing it.
    ok_todo_wine(!moved && kept,
                 L"file system: a folder moved without the replace flag onto an existing empty folder fails "
                 L"(error %lu), the empty folder kept",
                 moved ? 0 : error);
    // When the raw move did replace the empty folder, it is moved back so the work folder exists
    // again for the program's own move below.
    if (moved) fs_move(target.c_str(), work.c_str(), 0);
    // The program's own move of finished output onto its name.
    OperationResult result = {};
    // Whatever the raw move above did, the program's output move must report RESULT_OUTPUT_EXISTS
    // and leave inside.txt in the work folder.
    bool output_moved = move_output(work.c_str(), target.c_str(), &result);
    ok(!output_moved && result.code == RESULT_OUTPUT_EXISTS && exists(work + L"\\inside.txt") &&
           !exists(target + L"\\inside.txt"),
       L"file system: the program's output move onto an existing empty folder: %ls, the work folder kept",
       outcome_text(result).c_str());

    std::wstring empty = folder + L"\\empty target";
    CreateDirectoryW(empty.c_str(), nullptr);
    // Rewritten because the first move may have consumed the file if it was not refused.
    write_file(from, "new");
    moved = fs_move(from.c_str(), empty.c_str(), 0);
    error = GetLastError();
    ok(!moved && exists(from) && (GetFileAttributesW(empty.c_str()) & FILE_ATTRIBUTE_DIRECTORY),
       L"file system: a file moved without the replace flag onto an existing empty folder fails (error %lu)",
       moved ? 0 : error);
}

// A data file is replaced by a move with the replace flag; another copy of the program may be
// reading it (sharing read and delete, as the program's readers open it), or another program may
// hold it without sharing delete.
static void check_replace_held(const std::wstring& folder) {
    std::wstring target = folder + L"\\LumarekPreferences.dat";
    write_file(target, "old contents");
    std::string fresh = "new contents";
    ByteBlock block = {fresh.data(), (uint32_t)fresh.size()};

    // The reader shares read and delete, as the program's readers open data files. Whether the
    // replacement can go through it depends on the system, so either outcome can pass.
    HANDLE reader = CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    bool replaced = replace_file_atomically(target.c_str(), &block, 1, true);
    DWORD error = GetLastError();
    CloseHandle(reader);
    std::string now = contents(target);
    // covered names the only errors counted as a temporary refusal; any other error fails the
    // check even if the old contents survive.
    bool covered = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
    // Two outcomes pass: replaced with the new contents, or refused with a covered error and the
    // old contents intact. For example, a refusal with ERROR_SHARING_VIOLATION and "old contents"
    // on disk passes, while a refusal with ERROR_FILE_NOT_FOUND does not.
    ok((replaced && now == fresh) || (!replaced && covered && now == "old contents"),
       L"file system: replacing a data file that a reader holds (sharing read and delete): %ls (error %lu)",
       replaced ? L"replaced" : L"refused for the moment, old contents kept", replaced ? 0 : error);
    // Records which way the system went, since the check above accepts both.
    note(L"a reader sharing read and delete %ls the replacement on this system",
         replaced ? L"does not hold up" : L"holds up");

    // Restored because the first attempt may have put the new contents in place.
    write_file(target, "old contents");
    // This holder shares read only, not delete, so the replacement must not go through while the
    // handle is open.
    HANDLE holder = CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    replaced = replace_file_atomically(target.c_str(), &block, 1, true);
    error = GetLastError();
    CloseHandle(holder);
    now = contents(target);
    covered = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
    wchar_t temporary[PATH_CAPACITY];
    // The temporary name for the target must not exist after the refused replacement, or a failed
    // replace would have left a stray file behind.
    temporary_name_for(temporary, target.c_str());
    ok_todo_wine(!replaced && covered && now == "old contents" && !exists(temporary),
                 L"file system: replacing a data file another program holds without sharing delete fails with "
                 L"access denied or a sharing violation (error %lu), old contents kept, no temporary file left",
                 replaced ? 0 : error);
}

// Names the program's rules refuse, and what the file system would make of them; the names it
// accepts must come back from the file system exactly as given.
static void check_name_rules(const std::wstring& folder) {
    // Each name paired with whether the program's rules must accept it. Device names with or
    // without an extension, trailing dots or spaces, and reserved characters are refused. Near
    // misses such as CONSOLE, COM10 and con1, and a name with non-ASCII letters, are accepted.
    static const struct {
        const wchar_t* name;
        bool safe;
    } names[] = {
        {L"CON", false},       {L"con.txt", false},       {L"NUL", false},    {L"nul .log", false},
        {L"AUX", false},       {L"PRN.dat", false},       {L"COM1", false},   {L"LPT9.dat", false},
        {L"COM\x00B9", false}, {L"lpt\x00B2.txt", false}, {L"CONIN$", false}, {L"CONOUT$", false},
        {L"name.", false},     {L"name...", false},       {L"name ", false},  {L"a:b", false},
        {L"what?", false},     {L"CONSOLE", true},        {L"COM10", true},   {L"con1", true},
        {L"lpt", true},        {L"name.txt", true},       {L".hidden", true}, {L"za\x017C\x00F3\x0142\x0107.txt", true},
    };
    for (const auto& item : names) {
        bool accepted = is_safe_name_component(item.name);
        // What the file system does with it, in a folder of its own.
        std::wstring place = folder + L"\\name " + std::to_wstring(&item - names);
        CreateDirectoryW(place.c_str(), nullptr);
        std::wstring path = place + L"\\" + item.name;
        // CREATE_NEW without sharing. A device name may open the device instead of making a file,
        // and GetFileType reporting FILE_TYPE_CHAR reveals that.
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD error = GetLastError();
        DWORD type = file != INVALID_HANDLE_VALUE ? GetFileType(file) : FILE_TYPE_UNKNOWN;
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
        std::vector<FoundFile> made = files_below(place);
        std::wstring outcome;
        // same_name needs exactly one entry below the folder, carrying exactly the given name, so
        // a name the system trimmed or altered counts as different.
        bool same_name = made.size() == 1 && made[0].name == item.name;
        // The outcome text only feeds the message. The branches are tried in order, so a device
        // open is reported before a missing file.
        if (file == INVALID_HANDLE_VALUE)
            outcome = L"refused (error " + std::to_wstring(error) + L")";
        else if (type == FILE_TYPE_CHAR)
            outcome = L"opens a device";
        else if (made.empty())
            outcome = L"no file appears";
        else
            outcome = same_name ? L"made under that name" : L"made as \"" + made[0].name + L"\"";
        // Accepted names must also come back from the system unchanged; refused names pass on the
        // rule alone, whatever the system did with them.
        if (item.safe)
            ok(accepted && same_name, L"names: \"%ls\" accepted by the program's rules; the file system: %ls",
               item.name, outcome.c_str());
        else
            ok(!accepted, L"names: \"%ls\" refused by the program's rules; the file system: %ls", item.name,
               outcome.c_str());
    }
}

// A link on the way of an extraction is never followed, and the removal of a work folder removes a
// link inside it without descending into it.
static void check_links(const std::wstring& folder) {
    // The folder outside the root is the links' target. keep.txt surviving later shows that
    // removal did not descend through a link.
    std::wstring outside = folder + L"\\outside";
    CreateDirectoryW(outside.c_str(), nullptr);
    write_file(outside + L"\\keep.txt", "keep");
    std::wstring root = folder + L"\\root";
    CreateDirectoryW(root.c_str(), nullptr);
    std::wstring junction = root + L"\\junction";
    // Where no junction can be made, the probe is skipped with the error rather than failed.
    if (!make_junction(junction, outside)) {
        skip(L"links: no junction can be made here (error %lu)", GetLastError());
    } else {
        DWORD attributes = 0, tag = 0;
        // The listing is what a folder walk sees, so that is where the reparse point and
        // mount-point tag must show.
        listed_attributes(junction, &attributes, &tag);
        ok((attributes & FILE_ATTRIBUTE_REPARSE_POINT) && tag == IO_REPARSE_TAG_MOUNT_POINT,
           L"links: a junction made here lists as a reparse point with the mount-point tag (attributes 0x%lX, tag "
           L"0x%08lX)",
           attributes, tag);
        wchar_t out[PATH_CAPACITY];
        OperationResult result = {};
        // The entry path's first component is the junction; the refusal with RESULT_IO_ERROR is
        // what keeps an extraction from writing into the outside folder.
        bool made = make_output_path(out, root.c_str(), L"junction/escape.txt", false, &result);
        ok(!made && result.code == RESULT_IO_ERROR, L"links: an entry path through the junction is refused: %ls",
           outcome_text(result).c_str());
        // remove_tree must take the junction out as an entry and stop there; keep.txt still
        // reading "keep" shows its target was left alone.
        remove_tree(root.c_str(), 0);
        ok(!exists(root) && contents(outside + L"\\keep.txt") == "keep",
           L"links: removing a work folder removes the junction inside it and leaves its target's files");
    }
    // Made again after remove_tree removed it; when the junction part was skipped, root still
    // exists and this call simply fails.
    CreateDirectoryW(root.c_str(), nullptr);
    std::wstring symlink = root + L"\\symlink";
    if (!make_directory_symlink(symlink, outside)) {
        skip(L"links: no symbolic link can be made here without the privilege or Developer Mode (error %lu)",
             GetLastError());
        return;
    }
    // Creation can report success while no link exists; that case is skipped instead of counted.
    if (!exists(symlink)) {
        skip(L"links: the system reports a symbolic link made, but there is none (Wine's stand-in)");
        return;
    }
    DWORD attributes = 0, tag = 0;
    listed_attributes(symlink, &attributes, &tag);
    ok((attributes & FILE_ATTRIBUTE_REPARSE_POINT) && tag == IO_REPARSE_TAG_SYMLINK,
       L"links: a symbolic link made here lists as a reparse point with the symbolic-link tag (attributes 0x%lX, tag "
       L"0x%08lX)",
       attributes, tag);
    // The same removal check as for the junction, now through a symbolic link.
    remove_tree(root.c_str(), 0);
    ok(!exists(root) && contents(outside + L"\\keep.txt") == "keep",
       L"links: removing a work folder removes the symbolic link inside it and leaves its target's files");
}

// Each probe gets a fresh scratch folder named after it, so no probe sees another's files.
void check_file_system() {
    check_create_new(scratch_folder(L"create new"));
    check_moves_without_replace(scratch_folder(L"moves"));
    check_replace_held(scratch_folder(L"held"));
    check_name_rules(scratch_folder(L"names"));
    check_links(scratch_folder(L"links"));
}
