// Cancel inside a large entry (run by scripts/bench.sh --cancel-only, not by CTest): a new archive
// of one 4 GiB file (sparse on the host, so it is read as zeros without 4 GiB of disk), cancelled
// when 1 GiB of it has been written; the figure is the time from the cancel flag to the end of
// create_archive, the temporary file deleted. "before" ends the writer the older way (the optional
// archive_write_fail left unused, so that freeing the writer finishes the entry first); "after"
// is the program as it is. One row per format, with the load average beside it. The level is 1
// (Fast) unless given: the time to reach 1 GiB, and the older way's time, grow with it; the time
// after the cancel does not.
//
//   cancel_bench.exe <source file> <output folder> <engine label> [<level> [<format>]]
// (format: TAR.GZ, 7z or ZIP; all three unless given)
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "common/operation_result.h"
#include "engine/engine_api.h"
#include "operations/archive_format.h"
#include "operations/create.h"
#include "operations/result_codes.h"

namespace {

const uint64_t CANCEL_AT = 1ull << 30;

volatile LONG g_cancel;
LARGE_INTEGER g_canceled_at;

void cancel_at_one_gib(void*, uint64_t done, uint64_t) {
    if (done >= CANCEL_AT && g_cancel == 0) {
        QueryPerformanceCounter(&g_canceled_at);
        InterlockedExchange(&g_cancel, 1);
    }
}

std::string load_average() {
    HANDLE file = CreateFileW(L"Z:\\proc\\loadavg", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "?";
    char text[128] = {};
    DWORD got = 0;
    ReadFile(file, text, sizeof(text) - 1, &got, nullptr);
    CloseHandle(file);
    std::string all(text, got);
    // The first three fields: 1, 5 and 15 minutes.
    size_t end = 0;
    for (int field = 0; field < 3 && end != std::string::npos; ++field) end = all.find(' ', end + 1);
    return all.substr(0, end);
}

bool folder_is_empty(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return true;
    bool empty = true;
    do {
        const wchar_t* name = found.cFileName;
        if (!(name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0)))) empty = false;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return empty;
}

// Seconds from the cancel to the end, or a negative value when the run went wrong.
double cancel_run(const std::wstring& source, const std::wstring& output, uint32_t format, int32_t level) {
    OperationResult result = {};
    g_cancel = 0;
    result.cancel_flag = &g_cancel;
    result.on_percent = cancel_at_one_gib;
    std::wstring source_copy = source;
    wchar_t* sources[] = {&source_copy[0]};
    bool made = create_archive(output.c_str(), sources, 1, format, level, L"", &result);
    LARGE_INTEGER ended, frequency;
    QueryPerformanceCounter(&ended);
    QueryPerformanceFrequency(&frequency);
    if (made || result.code != RESULT_CANCELED || g_cancel == 0) return -1;
    return double(ended.QuadPart - g_canceled_at.QuadPart) / double(frequency.QuadPart);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: cancel_bench.exe <source file> <output folder> <engine label> [<level> [<format>]]\n");
        return 2;
    }
    if (!engine_bind()) {
        fprintf(stderr, "no archive engine\n");
        return 1;
    }
    std::wstring source = argv[1], folder = argv[2];
    int32_t level = argc > 4 ? _wtoi(argv[4]) : 1;
    int (*with_fail)(struct archive*) = g_engine_extras.archive_write_fail;
    if (with_fail == nullptr) printf("(this engine has no archive_write_fail: before and after are the same)\n");
    struct Format {
        uint32_t id;
        const char* name;
        const wchar_t* file;
    };
    const Format formats[] = {{FORMAT_TAR_GZ, "TAR.GZ", L"\\cancel.tar.gz"},
                              {FORMAT_7Z, "7z", L"\\cancel.7z"},
                              {FORMAT_ZIP, "ZIP", L"\\cancel.zip"}};
    for (const Format& format : formats) {
        if (argc > 5 && _stricmp(format.name, std::string(argv[5], argv[5] + wcslen(argv[5])).c_str()) != 0) continue;
        g_engine_extras.archive_write_fail = nullptr;
        std::string load_before = load_average();
        double before = cancel_run(source, folder + format.file, format.id, level);
        bool clean_before = folder_is_empty(folder);
        g_engine_extras.archive_write_fail = with_fail;
        std::string load_after = load_average();
        double after = cancel_run(source, folder + format.file, format.id, level);
        bool clean_after = folder_is_empty(folder);
        printf("| %ls | %s | %d | %.2f s%s | %.2f s%s | %s / %s |\n", argv[3], format.name, level, before,
               clean_before ? "" : " (left files)", after, clean_after ? "" : " (left files)", load_before.c_str(),
               load_after.c_str());
        fflush(stdout);
    }
    return 0;
}
