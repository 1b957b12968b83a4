/*
 * Every line of the report goes through emit, which writes it to the console and, once report_open
 * has succeeded, to the report file. note, ok, ok_todo_wine and skip put a prefix before a
 * formatted line, and the last three also add to g_counts, which report_summary prints and main
 * reads for the exit code. A line written before report_open or after report_close reaches the
 * console only.
 */
#include "conformance/report.h"

#include <stdarg.h>
#include <stdio.h>
#include <windows.h>

ReportCounts g_counts;

static HANDLE g_file = INVALID_HANDLE_VALUE;

// UTF-8 to the file; to the console as UTF-16 when it is one, else as UTF-8 (a redirected output).
static void emit(const wchar_t* line) {
    int length = (int)wcslen(line);
    char utf8[8192];
    // Two bytes are held back for the CR LF added after the text, so the file gets UTF-8 lines
    // with Windows line ends.
    int bytes = WideCharToMultiByte(CP_UTF8, 0, line, length, utf8, (int)sizeof(utf8) - 2, nullptr, nullptr);
    if (bytes < 0) bytes = 0;
    utf8[bytes++] = '\r';
    utf8[bytes++] = '\n';
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0, written = 0;
    if (out != nullptr && out != INVALID_HANDLE_VALUE) {
        // GetConsoleMode succeeds only on a real console, where WriteConsoleW writes the UTF-16
        // text as it is, keeping characters outside the console code page; output redirected to a
        // file or pipe gets the UTF-8 bytes.
        if (GetConsoleMode(out, &mode)) {
            WriteConsoleW(out, line, (DWORD)length, &written, nullptr);
            WriteConsoleW(out, L"\r\n", 2, &written, nullptr);
        } else {
            WriteFile(out, utf8, (DWORD)bytes, &written, nullptr);
        }
    }
    if (g_file != INVALID_HANDLE_VALUE) WriteFile(g_file, utf8, (DWORD)bytes, &written, nullptr);
}

static void emit_formatted(const wchar_t* prefix, const wchar_t* format, va_list arguments) {
    wchar_t text[4000];
    int used = _snwprintf(text, 4000, L"%ls", prefix);
    if (used < 0) used = 0;
    // The prefix goes first and the formatted text gets the remaining space, keeping one unit for
    // the terminator; a longer line is cut short, and the last unit is forced to zero because a
    // truncating _vsnwprintf does not terminate.
    _vsnwprintf(text + used, 4000 - used - 1, format, arguments);
    text[3999] = 0;
    emit(text);
}

bool report_open(const wchar_t* path) {
    // CREATE_ALWAYS replaces an earlier report, and FILE_SHARE_READ lets it be read while the
    // program is still writing.
    g_file = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    return g_file != INVALID_HANDLE_VALUE;
}

void report_close() {
    if (g_file != INVALID_HANDLE_VALUE) CloseHandle(g_file);
    g_file = INVALID_HANDLE_VALUE;
}

void report_section(const wchar_t* title) {
    // A blank line comes before each heading.
    emit(L"");
    wchar_t line[512];
    _snwprintf(line, 512, L"== %ls ==", title);
    line[511] = 0;
    emit(line);
}

void note(const wchar_t* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    emit_formatted(L"   ", format, arguments);
    va_end(arguments);
}

bool ok(bool condition, const wchar_t* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    emit_formatted(condition ? L"pass " : L"FAIL ", format, arguments);
    va_end(arguments);
    if (condition)
        ++g_counts.passed;
    else
        ++g_counts.failed;
    return condition;
}

bool ok_todo_wine(bool condition, const wchar_t* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    // known is decided before printing so that the prefix and the counter always agree; outside
    // Wine it is false and a failure counts as failed.
    bool known = !condition && running_under_wine();
    emit_formatted(condition ? L"pass " : known ? L"todo (Wine) " : L"FAIL ", format, arguments);
    va_end(arguments);
    if (condition)
        ++g_counts.passed;
    else if (known)
        ++g_counts.known;
    else
        ++g_counts.failed;
    return condition;
}

void skip(const wchar_t* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    emit_formatted(L"skip ", format, arguments);
    va_end(arguments);
    ++g_counts.skipped;
}

void report_summary() {
    emit(L"");
    wchar_t line[256];
    _snwprintf(line, 256, L"%u passed, %u failed", g_counts.passed, g_counts.failed);
    line[255] = 0;
    emit(line);
    // The skips and Wine differences are reported on a separate line; they do not affect the exit
    // code, which depends on failed alone.
    _snwprintf(line, 256, L"(%u skipped, %u known differences of Wine)", g_counts.skipped, g_counts.known);
    line[255] = 0;
    emit(line);
}

bool running_under_wine() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}
