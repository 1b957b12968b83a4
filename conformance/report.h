// The conformance program's report: one line per check (pass, fail, skip with its reason), notes,
// and the summary, written to the console and to the report file beside the program alike.
#pragma once

#include <stdint.h>
#include <wchar.h>

struct ReportCounts {
    uint32_t passed;
    uint32_t failed;
    uint32_t skipped;
    uint32_t known;  // failures of a behaviour Wine is known to lack, counted apart under Wine
};

extern ReportCounts g_counts;

// Opens the report file (replacing an earlier one); false when it cannot be written, the console
// then gets the report alone.
bool report_open(const wchar_t* path);
void report_close();

// The heading of a group of checks.
void report_section(const wchar_t* title);

// A line of information, not a check.
void note(const wchar_t* format, ...);

// One check: "pass" or "FAIL", its description. Returns the condition.
bool ok(bool condition, const wchar_t* format, ...);

// A check whose failure is a known difference of Wine from Windows: on Windows it is an ordinary
// check; under Wine a failure is printed as "todo (Wine)" and counted apart, not as a failure.
bool ok_todo_wine(bool condition, const wchar_t* format, ...);

// A check that cannot be made here, with the reason.
void skip(const wchar_t* format, ...);

// The summary line "N passed, N failed" (and the skips and Wine differences after it).
void report_summary();

// True when the program runs under Wine rather than Windows.
bool running_under_wine();
