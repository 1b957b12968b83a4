// Extraction of one selected row of a large archive against reading the archive's headers: the
// selection costs one pass over the headers, whatever the listing's size.
//
//   selection_bench.exe [entry count] [runs]        (default 1000000 entries, 5 runs)
//
// For a stored ZIP and a TAR written by the engine (every thousandth entry a folder), the runs are
// interleaved: the engine's bare header loop, the listing as the program opens an archive, and the
// extraction of one file row from the middle (the listing read once beforehand). Medians are
// printed with the machine's load averages before and after.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "bench/bench.h"
#include "engine/engine_api.h"
#include "engine/reader.h"
#include "many_entries.h"
#include "operations/extract.h"
#include "operations/listing.h"

namespace {

double now_seconds() {
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return (double)counter.QuadPart / (double)frequency.QuadPart;
}

// Every header through the engine, nothing else: the engine moves past each entry's data itself.
bool read_headers(const wchar_t* path, uint32_t* headers) {
    OperationResult result = {};
    struct archive* reader = open_reader(path, L"", &result);
    if (reader == nullptr) return false;
    struct archive_entry* entry = nullptr;
    uint32_t count = 0;
    int status;
    while ((status = g_engine.archive_read_next_header(reader, &entry)) == ARCHIVE_OK) ++count;
    g_engine.archive_read_free(reader);
    *headers = count;
    return status == ARCHIVE_EOF;
}

struct Figures {
    std::vector<double> headers, listing, extraction;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (!engine_bind()) {
        fprintf(stderr, "no archive engine\n");
        return 2;
    }
    if (argc == 5 && wcscmp(argv[1], L"--write") == 0)
        return write_many_entries(argv[2], wcscmp(argv[3], L"zip") == 0, true, (uint32_t)_wtoi(argv[4])) ? 0 : 1;

    uint32_t count = argc > 1 ? (uint32_t)_wtoi(argv[1]) : 1000000;
    uint32_t runs = argc > 2 ? (uint32_t)_wtoi(argv[2]) : 5;
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    printf("# Extracting one selected row of %u entries against reading the headers\n\n", count);
    printf("load average (1, 5, 15 min) at the start: %s\n\n", load_averages().c_str());
    printf(
        "| archive | headers (engine loop) | listing | extraction, 1 row | extraction / headers | "
        "extraction / listing |\n|---|---|---|---|---|---|\n");
    fflush(stdout);
    const wchar_t* formats[] = {L"zip", L"tar"};
    int status = 0;
    for (const wchar_t* format : formats) {
        wchar_t path[MAX_PATH];
        swprintf(path, MAX_PATH, L"%lslumarek-selection-%lu.%ls", temp, GetCurrentProcessId(), format);
        wchar_t arguments[MAX_PATH + 64];
        swprintf(arguments, sizeof(arguments) / sizeof(arguments[0]), L"--write \"%ls\" %ls %u", path, format, count);
        if (!run_self_child(arguments)) {
            fprintf(stderr, "could not write the %ls archive\n", format);
            return 1;
        }
        EntryList listing = {};
        OperationResult result = {};
        if (!list_archive(path, L"", &listing, &result) || listing.count != count) {
            fprintf(stderr, "could not list the %ls archive (result %d)\n", format, (int)result.code);
            return 1;
        }
        // One file row from the middle.
        uint32_t row = count / 2;
        while (row < count && listing.items[row].is_directory) ++row;
        std::vector<uint8_t> selection(count, 0);
        selection[row] = 1;

        Figures figures;
        for (uint32_t run = 0; run <= runs; ++run) {  // run 0 warms the file cache and is not counted
            double start = now_seconds();
            uint32_t headers = 0;
            bool ok = read_headers(path, &headers) && headers == count;
            double headers_seconds = now_seconds() - start;

            EntryList again = {};
            OperationResult listed = {};
            start = now_seconds();
            ok = list_archive(path, L"", &again, &listed) && again.count == count && ok;
            double listing_seconds = now_seconds() - start;
            entry_list_free(&again);

            wchar_t target[MAX_PATH];
            swprintf(target, MAX_PATH, L"%lslumarek-selection-%lu-out", temp, GetCurrentProcessId());
            OperationResult extracted = {};
            start = now_seconds();
            ok = extract_archive(path, L"", target, &listing, selection.data(), &extracted) && ok;
            double extraction_seconds = now_seconds() - start;
            wchar_t file[MAX_PATH];
            swprintf(file, MAX_PATH, L"%ls\\%ls", target, listing.items[row].name);
            for (wchar_t* unit = file; *unit != 0; ++unit)
                if (*unit == L'/') *unit = L'\\';
            if (GetFileAttributesW(file) == INVALID_FILE_ATTRIBUTES) ok = false;
            DeleteFileW(file);
            wchar_t folder[MAX_PATH];
            wcscpy(folder, file);
            *wcsrchr(folder, L'\\') = 0;
            RemoveDirectoryW(folder);
            RemoveDirectoryW(target);
            if (!ok) {
                fprintf(stderr, "run %u of the %ls archive failed (extraction result %d)\n", run, format,
                        (int)extracted.code);
                status = 1;
                break;
            }
            if (run == 0) continue;
            figures.headers.push_back(headers_seconds);
            figures.listing.push_back(listing_seconds);
            figures.extraction.push_back(extraction_seconds);
        }
        if (status == 0) {
            double h = median(figures.headers), l = median(figures.listing), e = median(figures.extraction);
            printf("| %ls, %u entries | %.3f s | %.3f s | %.3f s | %.2f | %.2f |\n", format, count, h, l, e, e / h,
                   e / l);
            printf("\nruns (headers / listing / extraction, s):");
            for (size_t i = 0; i < figures.headers.size(); ++i)
                printf(" %.2f/%.2f/%.2f", figures.headers[i], figures.listing[i], figures.extraction[i]);
            printf("\n\n");
            fflush(stdout);
        }
        entry_list_free(&listing);
        DeleteFileW(path);
    }
    printf("load average (1, 5, 15 min) at the end: %s\n", load_averages().c_str());
    return status;
}
