// Opening archives in the real window: the open dialog, a path, the command line; the contents
// list that mirrors the listing; failures that leave the open archive as it was.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/command_line.h"
#include "app/commands.h"
#include "archive_fixtures.h"
#include "command_fixture.h"
#include "operations/operation.h"
#include "settings/preferences.h"
#include "test_support.h"
#include "user_player.h"
#include "window_archives.h"
#include "window_fixture.h"

namespace {

class OpenArchive : public CommandTest {
protected:
    // Cells 0 to 2 of one row, in the order the expected tables use: name, size, kind.
    std::vector<std::wstring> row(int index) {
        HWND list = contents_list();
        return {list_cell(list, index, 0), list_cell(list, index, 1), list_cell(list, index, 2)};
    }
};

// A tar with a sparse file of 5 GiB: its size without its data.
bool make_sparse_tar(const std::wstring& folder, const std::wstring& archive) {
    // truncate makes a 5 GiB file with no written data, and --sparse stores it without its zeros,
    // so the tar stays small while the listing must report 5 × 1024³ = 5368709120 bytes.
    return host("cd {} && truncate -s 5G huge.bin && tar --sparse --format=pax -cf {} huge.bin && rm huge.bin",
                {folder, archive});
}

}  // namespace

TEST_F(OpenArchive, ContentsListMirrorsTheListing) {
    std::wstring archive = folder_ + L"\\mixed.zip";
    // The third field marks an entry encrypted; both locked entries, the folder included, are
    // expected to show Encrypted rather than Folder or File.
    ASSERT_TRUE(make_zip(archive, {{"docs/", "", false},
                                   {"docs/empty.txt", "", false},
                                   {"docs/report.txt", std::string(1048576, 'r'), false},
                                   {"locked/", "", true},
                                   {"locked/plan.txt", "secret plan", true},
                                   {"zażółć.txt", "Polish name", false}}));
    // Index 0 is English and index 1 Polish. Sizes are plain byte counts without grouping, and
    // folders show an empty size.
    const std::vector<std::vector<std::wstring>> expected[2] = {
        {{L"docs/", L"", L"Folder"},
         {L"docs/empty.txt", L"0 B", L"File"},
         {L"docs/report.txt", L"1048576 B", L"File"},
         {L"locked/", L"", L"Encrypted"},
         {L"locked/plan.txt", L"11 B", L"Encrypted"},
         {L"zażółć.txt", L"11 B", L"File"}},
        {{L"docs/", L"", L"Folder"},
         {L"docs/empty.txt", L"0 B", L"Plik"},
         {L"docs/report.txt", L"1048576 B", L"Plik"},
         {L"locked/", L"", L"Z hasłem"},
         {L"locked/plan.txt", L"11 B", L"Z hasłem"},
         {L"zażółć.txt", L"11 B", L"Plik"}},
    };
    for (int polish = 0; polish < 2; ++polish) {
        // Each round opens a new window in its language, and main_ then names that window.
        ASSERT_NE(nullptr, open_window(polish != 0));
        EXPECT_EQ(polish ? L"Brak otwartego archiwum" : L"No archive open", label());
        open_path(archive);
        ASSERT_EQ(6, rows()) << polish;
        for (int i = 0; i < 6; ++i) EXPECT_EQ(expected[polish][i], row(i)) << "row " << i << " polish " << polish;
        EXPECT_EQ(polish ? L"Elementy: 6" : L"Items: 6", status());
        EXPECT_EQ(archive, label());
        EXPECT_EQ(archive, std::wstring(g_app.archive_path));
        EXPECT_EQ(6u, g_app.entries.count);
        // The slot's pending listing is empty after the open, so the entries were taken over
        // rather than duplicated.
        EXPECT_EQ(0u, g_slot.pending_listing.count) << "the listing was moved, not copied";
    }
}

TEST_F(OpenArchive, SizesAsPlainBytesAndEmptyArchives) {
    std::wstring sparse = folder_ + L"\\sparse.tar";
    ASSERT_TRUE(make_sparse_tar(folder_, sparse));
    std::wstring empty = folder_ + L"\\empty.zip";
    ASSERT_TRUE(write_bytes(empty, "PK\5\6\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 22));
    ASSERT_NE(nullptr, open_window());
    open_path(sparse);
    ASSERT_EQ(1, rows());
    EXPECT_EQ((std::vector<std::wstring>{L"huge.bin", L"5368709120 B", L"File"}), row(0));
    // The 22-byte file written above must open as an archive with no entries: the list empties and
    // the label names it.
    open_path(empty);
    EXPECT_EQ(0, rows());
    EXPECT_EQ(L"Items: 0", status());
    EXPECT_EQ(empty, label());
}

TEST_F(OpenArchive, TheColumnsFitBesideTheVerticalScrollBar) {
    std::wstring archive = folder_ + L"\\many.zip";
    std::vector<ZipMember> members;
    for (int i = 0; i < 300; ++i) members.push_back({"file" + std::to_string(i) + ".txt", "x", false});
    ASSERT_TRUE(make_zip(archive, members));
    ASSERT_NE(nullptr, open_window());
    HWND list = contents_list();
    // The second round checks the same fit after the client area was resized to 1100 by 760.
    for (int round = 0; round < 2; ++round) {
        open_path(archive);
        ASSERT_EQ(300, rows());
        EXPECT_TRUE(has_style(list, WS_VSCROLL));
        RECT inside;
        GetClientRect(list, &inside);
        int widths = 0;
        for (int column = 0; column < 3; ++column) widths += (int)SendMessageW(list, LVM_GETCOLUMNWIDTH, column, 0);
        // The client rectangle starts at 0, so its right edge is its width; the three columns must
        // fill it exactly, leaving no horizontal scroll bar beside the vertical one.
        EXPECT_EQ(inside.right, widths) << round;
        EXPECT_FALSE(has_style(list, WS_HSCROLL)) << round;
        set_client_size(main_, 1100, 760);  // and again after the layout of another size
        pump_messages(20);
    }
}

TEST_F(OpenArchive, TheOpenDialogChoosesTheArchive) {
    std::wstring archive = folder_ + L"\\chosen.zip";
    ASSERT_TRUE(make_zip(archive, {{"a.txt", "a", false}, {"b.txt", "bb", false}}));
    for (bool polish : {false, true}) {
        ASSERT_NE(nullptr, open_window(polish));
        std::vector<std::wstring> filters;
        {
            // The step reads the dialog's filter names before choosing the file, because choosing
            // closes the dialog.
            UserPlayer user({[&](HWND dialog) {
                filters = dialog_filter_names(dialog);
                choose_file(archive)(dialog);
            }});
            press(main_, 101);
            std::vector<SeenWindow> seen = user.seen();
            ASSERT_EQ(1u, seen.size());
            EXPECT_EQ(main_, seen[0].owner);
        }
        // Choosing the file starts the open asynchronously, so the rows are only checked once the
        // program is idle.
        ASSERT_TRUE(wait_until_idle());
        EXPECT_EQ(2, rows());
        EXPECT_EQ(archive, label());
        EXPECT_EQ(polish ? (std::vector<std::wstring>{L"Pliki spakowane", L"Wszystkie pliki"})
                         : (std::vector<std::wstring>{L"Archives", L"All files"}),
                  filters);
    }
    // Cancel: nothing starts and nothing changes.
    std::wstring before = status();
    {
        // Cancelling the open dialog must leave the status, label and busy flag as they were.
        UserPlayer user({press_button(IDCANCEL)});
        press(main_, 101);
        EXPECT_EQ(1u, user.seen().size());
    }
    EXPECT_FALSE(g_app.busy);
    EXPECT_EQ(before, status());
    EXPECT_EQ(archive, label());
}

// Any program on the desktop can post a command with notification code 1: its lParam is never
// taken as a path (a valid one would open an archive the user never chose, any other value would
// crash). The command always shows the open dialog; the program itself calls open_archive_path.
TEST_F(OpenArchive, ACommandMessageCarriesNoPath) {
    std::wstring archive = folder_ + L"\\posted.zip";
    ASSERT_TRUE(make_zip(archive, {{"a.txt", "a", false}}));
    ASSERT_NE(nullptr, open_window());
    std::wstring before = status();
    // A path to a real archive, a small integer and a large value: none of them may be used as a
    // path.
    const LPARAM values[] = {(LPARAM)archive.c_str(), (LPARAM)1, (LPARAM)0x7FFF0000DEAD};
    for (LPARAM value : values) {
        {
            UserPlayer user({press_button(IDCANCEL)});
            // Command 101 with notification code 1 in the high word, the form the comment above
            // describes.
            SendMessageW(main_, WM_COMMAND, MAKEWPARAM(101, 1), value);
            std::vector<SeenWindow> seen = user.seen(20000);
            ASSERT_EQ(1u, seen.size()) << "the open dialog, for lParam " << (uint64_t)value;
            EXPECT_EQ(main_, seen[0].owner);
        }
        EXPECT_FALSE(g_app.busy);
        EXPECT_EQ(before, status());
        EXPECT_EQ(0, rows());
        // No archive was opened by any of the posted values.
        EXPECT_EQ(L"", std::wstring(g_app.archive_path));
    }
}

TEST_F(OpenArchive, AFailedOpenLeavesTheOpenArchive) {
    std::wstring good = folder_ + L"\\good.zip";
    ASSERT_TRUE(make_zip(good, {{"kept.txt", "kept", false}}));
    std::wstring bad = folder_ + L"\\not-an-archive.zip";
    // The 34 bytes are the whole text without a terminator.
    ASSERT_TRUE(write_bytes(bad, "this is plain text, not an archive", 34));
    ASSERT_NE(nullptr, open_window());
    open_path(good);
    ASSERT_EQ(1, rows());

    std::vector<SeenWindow> seen;
    {
        // The step closes the error box; its caption and text are recorded in seen.
        UserPlayer user({press_button(IDOK)});
        open_path(bad);
        seen = user.seen();
    }
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(L"Lumarek", seen[0].caption);
    // Position 0 means the message begins with this sentence; more text may follow it.
    EXPECT_EQ(0u, seen[0].text.find(L"Could not process the archive. The file may be damaged or use an unsupported "
                                    L"format."))
        << seen[0].text;
    EXPECT_EQ(L"Could not process the archive. The file may be damaged or use an unsupported format.", status());
    EXPECT_EQ(1, rows());
    EXPECT_EQ(L"kept.txt", list_cell(contents_list(), 0, 0));
    EXPECT_EQ(good, label());
    EXPECT_EQ(good, std::wstring(g_app.archive_path));

    // A path too long for the operation is not even tried.
    std::wstring too_long = L"C:\\" + std::wstring(4100, L'x') + L".zip";
    open_archive_path(too_long.c_str());
    EXPECT_FALSE(g_app.busy);
    EXPECT_EQ(good, label());
}

TEST_F(OpenArchive, CommandLineOfOneArchiveOrNone) {
    std::wstring archive = folder_ + L"\\from command line.zip";
    ASSERT_TRUE(make_zip(archive, {{"x.txt", "x", false}, {"y/", "", false}, {"y/z.txt", "z", false}}));
    ASSERT_NE(nullptr, open_window());
    // Command 105 leaves the contents view; the check after the first call expects
    // VIEW_NEW_ARCHIVE.
    press(main_, 105);  // another view first: the path shows the contents view
    // Only the program name, so there is no argument to open.
    act_on_command_line(L"Lumarek.exe");
    EXPECT_FALSE(g_app.busy) << "no argument: nothing";
    EXPECT_EQ(VIEW_NEW_ARCHIVE, g_app.current_view);

    // Both the program path and the archive path contain spaces and are quoted, so the archive
    // comes through as one argument.
    act_on_command_line((L"\"C:\\Program Files\\Lumarek.exe\" \"" + archive + L"\"").c_str());
    EXPECT_EQ(VIEW_CONTENTS, g_app.current_view);
    ASSERT_TRUE(wait_until_idle());
    EXPECT_EQ(3, rows());
    EXPECT_EQ(archive, label());
    EXPECT_EQ(L"Items: 3", status());

    // A folder is handed over like any path; its failure is that of any open.
    press(main_, 105);
    UserPlayer user({press_button(IDOK)});
    act_on_command_line((L"Lumarek.exe " + folder_).c_str());
    EXPECT_EQ(VIEW_CONTENTS, g_app.current_view);
    ASSERT_TRUE(wait_until_idle());
    std::vector<SeenWindow> seen = user.seen();
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(L"Lumarek", seen[0].caption);
    EXPECT_EQ(archive, label());
    EXPECT_EQ(3, rows());

    // Without the engine the arguments are ignored.
    g_app.engine_present = false;
    press(main_, 105);
    act_on_command_line((L"Lumarek.exe \"" + archive + L"\"").c_str());
    g_app.engine_present = true;
    EXPECT_EQ(VIEW_NEW_ARCHIVE, g_app.current_view);
    EXPECT_FALSE(g_app.busy);
}

TEST_F(OpenArchive, TypingJumpsToTheNextRowStartingWithTheLetters) {
    std::wstring archive = folder_ + L"\\letters.zip";
    ASSERT_TRUE(make_zip(archive, {{"alpha.txt", "a", false},
                                   {"Beta.txt", "b", false},
                                   {"docs/", "", false},
                                   {"docs/b.txt", "b", false},
                                   {"beta2.txt", "b", false},
                                   {"Zeta.txt", "z", false}}));
    ASSERT_NE(nullptr, open_window());
    open_path(archive);
    ASSERT_EQ(6, rows());
    HWND list = contents_list();
    ULONGLONG last_key = 0;
    // Letters typed close together make one search text; a pause of a second starts a new one.
    auto type = [&](const wchar_t* letters, bool new_search) {
        if (new_search)
            while (GetTickCount64() - last_key < 1000) Sleep(20);
        // lParam 1 is a repeat count of one.
        for (const wchar_t* c = letters; *c != 0; ++c) SendMessageW(list, WM_CHAR, *c, 1);  // one key press
        last_key = GetTickCount64();
        return (int)SendMessageW(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_FOCUSED);
    };
    // Rows are 0 alpha, 1 Beta, 2 docs/, 3 docs/b.txt, 4 beta2, 5 Zeta. Tracing: "z" finds 5. "b"
    // searches from the row after 5, wraps and finds 1. "beta" still matches 1. "beta2" finds 4.
    // "docs/" searches from 5, wraps and finds 2. "x" matches nothing, so the focus stays on 2.
    EXPECT_EQ(5, type(L"z", true)) << "any letter case";
    EXPECT_EQ(1, type(L"b", true)) << "from the row after the current one, wrapping to the top";
    EXPECT_EQ(1, type(L"eta", false)) << "the row found so far still begins with beta";
    EXPECT_EQ(4, type(L"2", false)) << "beta2";
    EXPECT_EQ(2, type(L"DOCS/", true)) << "a whole name";
    EXPECT_EQ(2, type(L"x", true)) << "no row begins with it: the focus stays";
    EXPECT_EQ(1, (int)SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0)) << "the found row is selected";
}

TEST_F(OpenArchive, RefillingTheListDropsTheSelection) {
    std::wstring archive = folder_ + L"\\three.zip";
    ASSERT_TRUE(make_zip(archive, {{"a.txt", "a", false}, {"b.txt", "b", false}, {"c.txt", "c", false}}));
    ASSERT_NE(nullptr, open_window());
    open_path(archive);
    // Rows 0 and 2 are selected so the refill has a selection to drop.
    select_rows({0, 2});
    HWND list = contents_list();
    ASSERT_EQ(2, (int)SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0));
    // Reopening the same archive refills the list with the same rows.
    open_path(archive);
    EXPECT_EQ(3, rows());
    EXPECT_EQ(0, (int)SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0));
    EXPECT_EQ(-1, (int)SendMessageW(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED));
    // The refill keeps the listing order.
    EXPECT_EQ(L"b.txt", list_cell(list, 1, 0));
}
