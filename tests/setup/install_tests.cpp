// Installation through the real setup window: what it makes, and what its question starts.
#include <algorithm>

#include "common/path.h"
#include "lumarek_version.h"
#include "setup_fixture.h"

// Builds the expected bytes of a REG_SZ value as the wide characters plus the terminating null, so
// L"Lumarek" (7 characters) gives (7 + 1) * 2 = 16 bytes with Windows' two-byte wchar_t; comparing
// against these also checks that the terminator was stored.
static RegistryValue text_value(const wchar_t* name, const std::wstring& text) {
    const unsigned char* bytes = (const unsigned char*)text.c_str();
    return {name, REG_SZ, std::vector<unsigned char>(bytes, bytes + (text.size() + 1) * sizeof(wchar_t))};
}

// The expected data of a REG_DWORD value is the four bytes of the number in memory order, which is
// how the registry hands a DWORD back on this host.
static RegistryValue number_value(const wchar_t* name, DWORD number) {
    const unsigned char* bytes = (const unsigned char*)&number;
    return {name, REG_DWORD, std::vector<unsigned char>(bytes, bytes + sizeof(number))};
}

// Sorting both lists by name lets them be compared pair by pair, whatever order the registry
// enumerates the values in.
static bool by_name(const RegistryValue& a, const RegistryValue& b) {
    return a.name < b.name;
}

// The line "wine reg query" prints for a value.
static std::string query_line(const RegistryValue& value) {
    // Both DWORD values checked here are 1, which prints as "0x1".
    if (value.type == REG_DWORD) {
        DWORD number = *(const DWORD*)value.data.data();
        return "    " + narrow(value.name) + "    REG_DWORD    0x" + std::to_string(number);
    }
    // Reads the data as a null-terminated wide string, relying on the terminator text_value
    // stores.
    return "    " + narrow(value.name) + "    REG_SZ    " + narrow((const wchar_t*)value.data.data());
}

TEST_F(SetupTest, InstallationMakesTheFilesTheShortcutsAndTheInstalledAppsEntry) {
    ChildProcess child = {};
    ProcessGuard guard = {&child};
    HWND window = nullptr;
    ASSERT_NO_FATAL_FAILURE(open_setup(L"", &child, &window));
    // The folder must not exist beforehand, so everything found below was made by this run.
    ASSERT_FALSE(path_exists(install_folder().c_str()));
    HWND desktop_box = setup_controls(window).desktop_box;
    ASSERT_EQ(BST_UNCHECKED, SendMessageW(desktop_box, BM_GETCHECK, 0, 0)) << "the box starts unticked";
    // BM_CLICK toggles the box as a user click would, and the next line confirms it is now ticked.
    SendMessageW(desktop_box, BM_CLICK, 0, 0);
    ASSERT_EQ(BST_CHECKED, SendMessageW(desktop_box, BM_GETCHECK, 0, 0));
    press_main_button(window);
    HWND box = wait_for_box(child);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(L"Lumarek is installed. Open the app?", box_text(box));
    EXPECT_EQ(L"Lumarek", window_text(box));
    // The question is owned by the setup window, so it is modal to it.
    EXPECT_EQ(window, GetWindow(box, GW_OWNER));
    EXPECT_NE(nullptr, GetDlgItem(box, IDYES));
    EXPECT_NE(nullptr, GetDlgItem(box, IDNO));
    picture_of_window(box, L"setup-installed-question");

    // The program is the carried resource byte for byte; the maintenance copy is the setup program.
    std::vector<unsigned char> carried = carried_program();
    // Keeps the byte comparison below from passing on a nearly empty resource.
    ASSERT_GT(carried.size(), 4096u);
    EXPECT_TRUE(carried == read_bytes(program_path()));
    EXPECT_TRUE(read_bytes(built_program(L"Lumarek-Maintenance.exe")) == read_bytes(maintenance_path()));
    // Exactly these two names: no temporary file is left beside them.
    EXPECT_EQ((std::vector<std::wstring>{L"Lumarek-Maintenance.exe", L"Lumarek.exe"}), folder_names(install_folder()));

    for (const std::wstring& link : {start_menu_shortcut(), desktop_shortcut()}) {
        std::wstring target, working_folder;
        ASSERT_TRUE(read_shortcut(link, &target, &working_folder)) << link;
        EXPECT_EQ(program_path(), target) << link;
        EXPECT_EQ(install_folder(), working_folder) << link;
    }
    // Each shortcut folder holds only the one link, so no stray link was made.
    EXPECT_EQ(std::vector<std::wstring>{L"Lumarek.lnk"}, folder_names(programs_));
    EXPECT_EQ(std::vector<std::wstring>{L"Lumarek.lnk"}, folder_names(desktop_));

    // The installed-apps entry: exactly seven values, each string stored with its terminator; the
    // version is the one the build gives both programs.
    std::vector<RegistryValue> expected = {
        text_value(L"DisplayName", L"Lumarek"),
        text_value(L"DisplayVersion", L"" LUMAREK_VERSION_TEXT),
        text_value(L"InstallLocation", install_folder()),
        text_value(L"DisplayIcon", program_path()),
        text_value(L"UninstallString", L"\"" + maintenance_path() + L"\" --uninstall"),
        number_value(L"NoModify", 1),
        number_value(L"NoRepair", 1),
    };
    std::vector<RegistryValue> values;
    ASSERT_TRUE(read_registry_key(kUninstallKey, &values));
    std::sort(expected.begin(), expected.end(), by_name);
    std::sort(values.begin(), values.end(), by_name);
    // Checked before the loop so values[i] stays in range.
    ASSERT_EQ(expected.size(), values.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(expected[i].name, values[i].name);
        EXPECT_EQ(expected[i].type, values[i].type) << values[i].name;
        // The byte comparison covers the string terminators and the four DWORD bytes.
        EXPECT_TRUE(expected[i].data == values[i].data) << values[i].name;
    }
    std::vector<std::string> lines;
    // An exit code of 0 means reg found the key; the helper is expected to yield one line per
    // value.
    EXPECT_EQ(0, wine_reg_query(kUninstallKey, &lines));
    EXPECT_EQ(expected.size(), lines.size());
    for (const RegistryValue& value : expected)
        EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), query_line(value))) << query_line(value);
    EXPECT_NE(lines.end(),
              std::find(lines.begin(), lines.end(),
                        "    UninstallString    REG_SZ    \"" + narrow(maintenance_path()) + "\" --uninstall"))
        << "the registry shows the path in its quotes";

    // Yes starts the installed program: a stand-in in its place records how.
    ASSERT_TRUE(CopyFileW(built_program(L"command_recorder.exe").c_str(), program_path().c_str(), FALSE));
    // The program file was just replaced by the recorder, so Yes leaves a start record instead of
    // opening a window.
    answer_box(box, IDYES);
    EXPECT_EQ(0u, wait_for_exit(child));
    ASSERT_TRUE(wait_for_start_records(1));
    std::vector<StartRecord> records = start_records();
    ASSERT_EQ(1u, records.size());
    // Compared without regard to case, as Windows paths are.
    EXPECT_TRUE(_wcsicmp(program_path().c_str(), records[0].module.c_str()) == 0) << records[0].module;
    int count = 0;
    // CommandLineToArgvW is called only for its count; the returned array is freed at once, and a
    // count of 1 means the program name alone.
    LocalFree(CommandLineToArgvW(records[0].command.c_str(), &count));
    EXPECT_EQ(1, count) << "no arguments: " << records[0].command;
    EXPECT_EQ(install_folder(), records[0].folder);
    // The show command is recorded as text, so it is compared with the number written out.
    EXPECT_EQ(std::to_wstring(SW_SHOWNORMAL), records[0].show);
}

TEST_F(SetupTest, AnUntickedDesktopBoxMakesNoDesktopShortcutAndNoStartsNothing) {
    ChildProcess child = {};
    ProcessGuard guard = {&child};
    HWND window = nullptr;
    ASSERT_NO_FATAL_FAILURE(open_setup(L"", &child, &window));
    press_main_button(window);
    HWND box = wait_for_box(child);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(L"Lumarek is installed. Open the app?", box_text(box)) << "the full-success question";
    EXPECT_EQ(std::vector<std::wstring>{L"Lumarek.lnk"}, folder_names(programs_));
    EXPECT_TRUE(folder_names(desktop_).empty());
    // A start would be recorded by the stand-in or seen still running.
    ASSERT_TRUE(CopyFileW(built_program(L"command_recorder.exe").c_str(), program_path().c_str(), FALSE));
    answer_box(box, IDNO);
    EXPECT_EQ(0u, wait_for_exit(child));
    EXPECT_EQ(0u, processes_named(L"Lumarek.exe"));
    EXPECT_TRUE(start_records().empty());
}

TEST_F(SetupTest, AShortcutThatCannotBeMadeGivesThePartialSuccessQuestion) {
    // The desktop folder is gone, so its shortcut cannot be saved.
    ASSERT_TRUE(RemoveDirectoryW(desktop_.c_str()));
    ChildProcess child = {};
    ProcessGuard guard = {&child};
    HWND window = nullptr;
    ASSERT_NO_FATAL_FAILURE(open_setup(L"", &child, &window));
    SendMessageW(setup_controls(window).desktop_box, BM_CLICK, 0, 0);
    press_main_button(window);
    HWND box = wait_for_box(child);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(
        L"The app files are installed. Windows did not allow all shortcuts or the Installed apps entry. Open "
        L"the app?",
        box_text(box));
    EXPECT_NE(nullptr, GetDlgItem(box, IDYES));
    picture_of_window(box, L"setup-partial-question");
    // Everything except the desktop link was still made: program, maintenance copy, Start menu
    // link and all seven entry values.
    EXPECT_TRUE(carried_program() == read_bytes(program_path()));
    EXPECT_TRUE(path_exists(maintenance_path().c_str()));
    EXPECT_TRUE(path_exists(start_menu_shortcut().c_str()));
    std::vector<RegistryValue> values;
    EXPECT_TRUE(read_registry_key(kUninstallKey, &values));
    EXPECT_EQ(7u, values.size());
    answer_box(box, IDNO);
    EXPECT_EQ(0u, wait_for_exit(child));
}
