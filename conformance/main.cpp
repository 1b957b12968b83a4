// Lumarek-Conformance: checks on this machine the platform behaviours the programs rely on, through
// the programs' own code. One line per check, a summary, and the same text in a file beside the
// program. Exit code 0 only when no check failed.
#include <windows.h>

#include <string>

#include "common/ui.h"
#include "conformance/creation_checks.h"
#include "conformance/engine_checks.h"
#include "conformance/file_system_checks.h"
#include "conformance/held_move_checks.h"
#include "conformance/install_checks.h"
#include "conformance/long_path_checks.h"
#include "conformance/platform.h"
#include "conformance/reparse_checks.h"
#include "conformance/report.h"
#include "conformance/support.h"
#include "conformance/window_checks.h"
#include "lumarek_version.h"

// The report's path: the program's own, with ".txt" in place of ".exe".
static std::wstring report_path() {
    wchar_t program[MAX_PATH * 4] = L"";
    DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH * 4);
    std::wstring path(program, length);
    size_t dot = path.find_last_of(L'.');
    if (dot != std::wstring::npos && dot > path.find_last_of(L'\\')) path.erase(dot);
    return path + L".txt";
}

// Started by a double-click: its console window is its own and would close with it.
static bool own_console_window() {
    DWORD mode = 0, processes[4];
    if (!GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode)) return false;
    if (!GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode)) return false;
    return GetConsoleProcessList(processes, 4) == 1;
}

static void wait_for_key() {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    FlushConsoleInputBuffer(input);
    for (;;) {
        INPUT_RECORD record;
        DWORD read = 0;
        if (!ReadConsoleInputW(input, &record, 1, &read) || read == 0) return;
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) return;
    }
}

int wmain(int argc, wchar_t** argv) {
    bool wait = own_console_window();
    for (int i = 1; i < argc; ++i)
        if (CompareStringOrdinal(argv[i], -1, L"--no-wait", -1, TRUE) == CSTR_EQUAL) wait = false;
    std::wstring path = report_path();
    bool file = report_open(path.c_str());
    SYSTEMTIME now;
    GetSystemTime(&now);
    note(L"Lumarek conformance check %hs, %04u-%02u-%02u %02u:%02u UTC", LUMAREK_VERSION_TEXT, now.wYear, now.wMonth,
         now.wDay, now.wHour, now.wMinute);
    note(file ? L"Report file: %ls" : L"Report file: %ls cannot be written; the console alone has the report",
         path.c_str());
    report_platform();
    ui_init();
    if (!scratch_begin()) {
        ok(false, L"a scratch folder can be made in the temporary folder");
    } else {
        note(L"Scratch folder (removed at the end): %ls", scratch_root().c_str());
        report_section(L"The engine");
        bool bound = check_engine_binding();
        if (bound) {
            check_fixtures();
            report_section(L"New archives");
            check_creation();
        } else {
            skip(L"fixtures and new archives: the engine is not bound");
        }
        report_section(L"The file system");
        check_file_system();
        check_held_moves();
        check_long_paths(bound);
        report_section(L"Reparse points on this machine");
        check_reparse_places();
        report_section(L"The windows");
        check_windows();
        report_section(L"Installation, without installing");
        check_installation(bound);
        scratch_end();
    }
    report_summary();
    if (g_counts.failed != 0) note(L"A failing line is worth a bug report: please attach %ls.", path.c_str());
    report_close();
    if (wait) {
        note(L"Press any key to close this window.");
        wait_for_key();
    }
    return g_counts.failed == 0 ? 0 : 1;
}
