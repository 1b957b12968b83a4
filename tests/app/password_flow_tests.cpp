// A missing or wrong password on open, extract and test: the prompt, the restart with the password
// given, and every way of refusing it. Nothing of the password is kept afterwards.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/password_prompt.h"
#include "archive_fixtures.h"
#include "command_fixture.h"
#include "operations/operation.h"
#include "test_support.h"
#include "user_player.h"
#include "window_archives.h"
#include "window_fixture.h"

namespace {

class PasswordFlow : public CommandTest {
protected:
    // Nothing of a password stays in the slot or in the prompt once an operation is over.
    void expect_password_wiped(const char* when) {
        for (wchar_t unit : g_slot.password) ASSERT_EQ(0, unit) << "slot: " << when;
        for (wchar_t unit : g_password_prompt.text) ASSERT_EQ(0, unit) << "prompt: " << when;
    }
};

PlayerStep refuse_with(const char* how) {
    std::string way = how;
    return [way](HWND prompt) {
        HWND edit = GetDlgItem(prompt, 3);
        if (way == "Cancel") {
            PostMessageW(edit, WM_CHAR, L'x', 0);
            PostMessageW(GetDlgItem(prompt, IDCANCEL), BM_CLICK, 0, 0);
        } else if (way == "Escape") {
            PostMessageW(edit, WM_CHAR, L'x', 0);
            PostMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 0);
        } else if (way == "close button") {
            PostMessageW(prompt, WM_SYSCOMMAND, SC_CLOSE, 0);
        } else {  // OK with an empty field
            PostMessageW(GetDlgItem(prompt, IDOK), BM_CLICK, 0, 0);
        }
    };
}

// Wraps the prompt's window procedure: records whether the owner is enabled when the prompt's
// WM_DESTROY runs. Windows activates another window as the prompt goes; a disabled owner cannot be
// that window, and another program's window would be activated instead.
WNDPROC g_prompt_proc = nullptr;
volatile LONG g_owner_enabled_at_destroy = -1;

LRESULT CALLBACK watching_prompt_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_DESTROY) g_owner_enabled_at_destroy = IsWindowEnabled(GetWindow(window, GW_OWNER)) ? 1 : 0;
    return CallWindowProcW(g_prompt_proc, window, message, wparam, lparam);
}

PlayerStep watch_destroy(PlayerStep then) {
    return [then](HWND prompt) {
        g_owner_enabled_at_destroy = -1;
        g_prompt_proc = (WNDPROC)GetWindowLongPtrW(prompt, GWLP_WNDPROC);
        SetWindowLongPtrW(prompt, GWLP_WNDPROC, (LONG_PTR)watching_prompt_proc);
        then(prompt);
    };
}

}  // namespace

TEST_F(PasswordFlow, OpeningAsksUntilThePasswordIsGivenOrRefused) {
    std::wstring archive = folder_ + L"\\locked.zip";
    ASSERT_TRUE(make_streamed_encrypted_zip(archive, "secret"));
    ASSERT_NE(nullptr, open_window());
    for (const char* how : {"Cancel", "Escape", "close button", "OK with an empty field"}) {
        UserPlayer user({refuse_with(how)});
        open_path(archive);
        std::vector<SeenWindow> seen = user.seen();
        ASSERT_EQ(1u, seen.size()) << how << ": the prompt, and no error box after it";
        EXPECT_EQ(L"LumarekPassword", seen[0].class_name) << how;
        EXPECT_EQ(L"Archive password", seen[0].caption) << how;
        EXPECT_EQ(main_, seen[0].owner) << how;
        EXPECT_EQ(L"Operation canceled.", status()) << how;
        EXPECT_EQ(0, rows()) << how;
        EXPECT_EQ(L"No archive open", label()) << how;
        EXPECT_TRUE(IsWindowEnabled(main_)) << how;
        expect_password_wiped(how);
    }
    UserPlayer user({type_password(L"secret", true)});
    open_path(archive);
    EXPECT_EQ(1u, user.seen().size());
    EXPECT_EQ(2, rows());
    EXPECT_EQ(L"Items: 2", status());
    EXPECT_EQ(archive, label());
    expect_password_wiped("after the listing");
}

TEST_F(PasswordFlow, AWrongPasswordAsksAgainWithAnEmptyField) {
    std::wstring archive = folder_ + L"\\aes.zip";
    ASSERT_TRUE(write_zip_with_engine(archive, {{L"a.txt", "first", false}, {L"b.txt", "second", false}}, "Tajne ąę"));
    ASSERT_NE(nullptr, open_window());
    open_path(archive);
    ASSERT_EQ(2, rows()) << "the headers need no password";

    std::wstring second_field = L"(not seen)";
    UserPlayer user({type_password(L"wrong", false), [&](HWND prompt) {
                         second_field = text_of(GetDlgItem(prompt, 3));
                         type_password(L"Tajne ąę", true)(prompt);
                     }});
    press(main_, 103);
    ASSERT_TRUE(wait_until_idle());
    std::vector<SeenWindow> seen = user.seen();
    ASSERT_EQ(2u, seen.size()) << "asked twice, no error box";
    EXPECT_EQ(L"LumarekPassword", seen[1].class_name);
    EXPECT_EQ(L"", second_field);
    EXPECT_EQ(L"Archive data checked. No errors reported.", status());
    expect_password_wiped("after the test");

    // Refused after a wrong one: canceled, no error box.
    UserPlayer again({type_password(L"wrong", true), refuse_with("Cancel")});
    press(main_, 103);
    ASSERT_TRUE(wait_until_idle());
    EXPECT_EQ(2u, again.seen().size());
    EXPECT_EQ(L"Operation canceled.", status());
    expect_password_wiped("after the refusal");
}

TEST_F(PasswordFlow, ExtractionKeepsItsFolderAndSelectionAcrossTheRestart) {
    std::wstring archive = folder_ + L"\\aes.zip";
    ASSERT_TRUE(write_zip_with_engine(
        archive, {{L"keep/", "", true}, {L"keep/one.txt", "one", false}, {L"two.txt", "two", false}}, "secret"));
    std::wstring parent = folder_ + L"\\out";
    ASSERT_TRUE(CreateDirectoryW(parent.c_str(), nullptr));
    ASSERT_NE(nullptr, open_window());
    open_path(archive);
    ASSERT_EQ(3, rows());
    select_rows({1});

    // Refused: nothing is left, not even a work folder.
    {
        UserPlayer user({choose_folder(parent), refuse_with("Escape")});
        press(main_, 102);
        ASSERT_TRUE(wait_until_idle());
        EXPECT_EQ(2u, user.seen().size());
    }
    EXPECT_EQ(L"Operation canceled.", status());
    EXPECT_TRUE(folder_tree(parent).empty());
    EXPECT_EQ(nullptr, g_slot.selection);

    // Given: the same folder and the same rows, the folder is not asked for again.
    {
        UserPlayer user({choose_folder(parent), type_password(L"secret", true)});
        press(main_, 102);
        ASSERT_TRUE(wait_until_idle());
        std::vector<SeenWindow> seen = user.seen();
        ASSERT_EQ(2u, seen.size());
        EXPECT_EQ(L"LumarekPassword", seen[1].class_name);
    }
    EXPECT_EQ(L"Extracted to a new folder.", status());
    EXPECT_EQ((std::vector<std::wstring>{L"aes/", L"aes/keep/", L"aes/keep/one.txt"}), folder_tree(parent));
    EXPECT_EQ("one", file_text(parent + L"\\aes\\keep\\one.txt"));
    EXPECT_EQ(nullptr, g_slot.selection);
    expect_password_wiped("after the extraction");
}

// With the main window minimized its rectangle lies far off the screen (about -32000, -32000): the
// prompt opens centred on the work area of the window's monitor, where the user sees it. Every way
// of closing it enables the main window before the prompt is destroyed.
TEST_F(PasswordFlow, OverAMinimizedWindowThePromptIsOnTheScreenAndTheOwnerIsEnabledFirst) {
    std::wstring archive = folder_ + L"\\locked.zip";
    ASSERT_TRUE(make_streamed_encrypted_zip(archive, "secret"));
    ASSERT_NE(nullptr, open_window());
    const char* const ways[] = {"Cancel", "Escape", "close button", "the password"};
    for (const char* how : ways) {
        ShowWindow(main_, SW_MINIMIZE);
        ASSERT_TRUE(pump_until([&] { return IsIconic(main_) != 0; })) << how;
        RECT minimized = {};
        GetWindowRect(main_, &minimized);
        RECT prompt_rect = {}, work = {};
        PlayerStep close = std::string(how) == "the password" ? type_password(L"secret", true) : refuse_with(how);
        {
            UserPlayer user({watch_destroy([&, close](HWND prompt) {
                GetWindowRect(prompt, &prompt_rect);
                MONITORINFO monitor = {};
                monitor.cbSize = sizeof(monitor);
                GetMonitorInfoW(MonitorFromWindow(main_, MONITOR_DEFAULTTONEAREST), &monitor);
                work = monitor.rcWork;
                if (std::string(how) == "Cancel") save_window_picture(prompt, L"password-prompt-minimized-owner");
                close(prompt);
            })});
            open_path(archive);
            ASSERT_EQ(1u, user.seen().size()) << how;
        }
        EXPECT_TRUE(prompt_rect.left >= work.left && prompt_rect.top >= work.top && prompt_rect.right <= work.right &&
                    prompt_rect.bottom <= work.bottom)
            << how << ": prompt at " << prompt_rect.left << "," << prompt_rect.top << " (the minimized window at "
            << minimized.left << "," << minimized.top << "), work area " << work.left << "," << work.top << "-"
            << work.right << "," << work.bottom;
        EXPECT_LE(abs((prompt_rect.left + prompt_rect.right) - (work.left + work.right)), 2) << how << ": centred";
        EXPECT_LE(abs((prompt_rect.top + prompt_rect.bottom) - (work.top + work.bottom)), 2) << how << ": centred";
        EXPECT_EQ(1, g_owner_enabled_at_destroy) << how << ": the main window is enabled before the prompt goes";
        EXPECT_TRUE(IsWindowEnabled(main_)) << how;
    }
    EXPECT_EQ(2, rows()) << "the last prompt's password opened the archive";
    ShowWindow(main_, SW_RESTORE);
}
