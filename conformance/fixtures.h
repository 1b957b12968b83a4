// The fixture archives the program carries (RCDATA resources) and what each must give.
#pragma once

#include <stdint.h>

struct ExpectedFile {
    const wchar_t* name;  // "/" between components; nullptr ends the list
    int64_t size;         // -1 for a folder
    const char* sha256;
};

struct Fixture {
    int resource;
    const wchar_t* file;
    const wchar_t* what;
    const wchar_t* password;
    int32_t codes[3];      // listing, test, extraction
    const char* fragment;  // a part of the engine text the failing operation must carry, or ""
    uint32_t bytes;        // the archive's size
    ExpectedFile files[8];
};

extern const Fixture FIXTURES[];
extern const uint32_t FIXTURE_COUNT;
