/*
 * Base fixture for the window command tests. SetUp prepares the program and a scratch folder, each
 * test then opens the main window through open_window, and the helpers read the status line,
 * archive label and contents list of that window by control number. TearDown waits for any running
 * operation, closes the window, frees the extraction queue and deletes the scratch folder, in that
 * order.
 */
#include "command_fixture.h"

#include <commctrl.h>

#include <algorithm>

#include "app/app_state.h"
#include "app/commands.h"
#include "archive_fixtures.h"
#include "control_numbers.h"
#include "operations/extraction_queue.h"
#include "test_support.h"
#include "user_player.h"
#include "window_fixture.h"

void CommandTest::SetUp() {
    // The engine too: fixtures may be written with it before the window opens.
    prepare_program_once();
    folder_ = make_scratch_folder(L"commands");
    ASSERT_FALSE(folder_.empty());
}

void CommandTest::TearDown() {
    wait_until_idle();
    close_main_window();
    queue_free();
    remove_folder_tree(folder_);
}

HWND CommandTest::open_window(bool polish) {
    main_ = open_main_window(polish);
    return main_;
}

void CommandTest::open_path(const std::wstring& path) {
    open_archive_path(path.c_str());
    // The open runs asynchronously, so this waits until the listing is in the list. A failed
    // ASSERT here only returns from this helper, not from the calling test.
    ASSERT_TRUE(wait_until_idle());
}

std::wstring CommandTest::status() {
    return text_of(nth_control(main_, N_STATUS));
}

std::wstring CommandTest::label() {
    return text_of(nth_control(main_, N_ARCHIVE_LABEL));
}

HWND CommandTest::contents_list() {
    return nth_control(main_, N_CONTENTS_LIST);
}

int CommandTest::rows() {
    return (int)SendMessageW(contents_list(), LVM_GETITEMCOUNT, 0, 0);
}

void CommandTest::select_rows(const std::vector<int>& rows) {
    HWND list = contents_list();
    LVITEMW state = {};
    state.stateMask = LVIS_SELECTED;
    state.state = 0;
    // Item index -1 applies the cleared state to every row, so only the given rows end up
    // selected.
    SendMessageW(list, LVM_SETITEMSTATE, (WPARAM)-1, (LPARAM)&state);
    state.state = LVIS_SELECTED;
    for (int row : rows) SendMessageW(list, LVM_SETITEMSTATE, row, (LPARAM)&state);
}

void CommandTest::picture(const std::wstring& name) {
    // RDW_UPDATENOW paints before returning, and the pump then lets the remaining messages run
    // before the picture is taken.
    RedrawWindow(main_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    pump_messages(300);
    std::wstring path = save_window_picture(main_, name.c_str());
    // The saved file must exceed 940 × 600 × 3 = 1,692,000 bytes.
    EXPECT_GT(read_bytes(path).size(), 940u * 600u * 3u) << path;
}

std::vector<std::wstring> CommandTest::files_with_long_names(const std::wstring& folder,
                                                             const std::wstring& extension) {
    const int first = 1000, count = 1500;
    std::vector<std::wstring> names;
    // Counts the folder and each name, each followed by one separator unit. With ".zip" every name
    // is 26 + 4 digits + 4 = 34 units, and 1500 × 35 = 52,500 units, well past the 32768 the check
    // needs.
    size_t units = folder.size() + 1;
    for (int i = first; i < first + count; ++i) {
        names.push_back(L"a-file-with-a-longer-name-" + std::to_wstring(i) + extension);
        units += names.back().size() + 1;
    }
    EXPECT_GT(units, 32768u);
    // Each wide unit is narrowed to one char, so only an ASCII extension reaches the shell command
    // unchanged.
    std::string extension_bytes(extension.begin(), extension.end());
    // seq runs from 1000 to 2499, the same numbers as the names list.
    EXPECT_TRUE(host("cd {} && for i in $(seq " + std::to_string(first) + " " + std::to_string(first + count - 1) +
                         "); do : > a-file-with-a-longer-name-$i" + extension_bytes + "; done",
                     {folder}));
    return names;
}
