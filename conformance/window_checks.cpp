#include "conformance/window_checks.h"

#include <windows.h>

#include <string>

#include "app/app_state.h"
#include "app/layout.h"
#include "app/password_prompt.h"
#include "app/startup.h"
#include "app/views.h"
#include "common/ui.h"
#include "conformance/report.h"
#include "settings/preferences.h"
#include "setup/setup_paths.h"
#include "setup/setup_state.h"
#include "setup/setup_window.h"

// Indexed by the polish flag, 0 for English and 1 for Polish; the word goes into every check
// message.
static const wchar_t* const LANGUAGES[] = {L"English", L"Polish"};

// At most 2047 units are read; a failed or empty read gives an empty string, which check_caption
// skips.
static std::wstring text_of(HWND window) {
    wchar_t text[2048];
    int length = GetWindowTextW(window, text, 2048);
    return std::wstring(text, length > 0 ? length : 0);
}

static std::wstring class_of(HWND window) {
    wchar_t name[64] = L"";
    GetClassNameW(window, name, 64);
    return name;
}

// Drains the thread's queue without waiting, so layout and paint messages from resizing or
// switching views are handled before measuring; a WM_QUIT met here is dropped, not dispatched.
static void pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

struct Extent {
    int width;   // of the text on one line
    int height;  // of the text as the control lays it out (wrapped when it wraps)
    int line_height;
};

// The text's extent in the control's own font.
static Extent measure(HWND control, const std::wstring& text, int wrap_width) {
    HDC dc = GetDC(control);
    // Selects the font the control reports, so text is measured as the control draws it; the old
    // object is put back before the DC is released.
    HGDIOBJ previous = SelectObject(dc, (HFONT)SendMessageW(control, WM_GETFONT, 0, 0));
    SIZE size = {};
    GetTextExtentPoint32W(dc, text.c_str(), (int)text.size(), &size);
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    Extent extent = {size.cx, size.cy, metrics.tmHeight};
    // With a wrap width, DT_CALCRECT lays the text out in a box of that width and the height is
    // the box's bottom. The width is the single-line width capped at the wrap width: 300 px of
    // text in a 200 px label counts as 200 wide, unless one word overruns the box.
    if (wrap_width > 0) {
        RECT box = {0, 0, wrap_width, 0};
        DrawTextW(dc, text.c_str(), (int)text.size(), &box, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
        extent.height = box.bottom;
        if (box.right > wrap_width)
            extent.width = box.right;  // a single word wider than the label
        else
            extent.width = size.cx < wrap_width ? size.cx : wrap_width;
    }
    SelectObject(dc, previous);
    ReleaseDC(control, dc);
    return extent;
}

// One control's caption against its client rectangle. Buttons keep room for their edges, check
// boxes for the box; labels may wrap inside their height.
static void check_caption(const wchar_t* window_name, const wchar_t* language, HWND control) {
    std::wstring text = text_of(control);
    if (text.empty()) return;
    std::wstring kind = class_of(control);
    LONG style = GetWindowLongW(control, GWL_STYLE);
    RECT client;
    GetClientRect(control, &client);
    // A client rectangle starts at 0,0, so its right and bottom are the width and the height.
    int width = client.right, height = client.bottom;
    int available = width;
    Extent extent;
    const wchar_t* what = L"label";
    if (CompareStringOrdinal(kind.c_str(), -1, L"Button", -1, TRUE) == CSTR_EQUAL) {
        LONG type = style & BS_TYPEMASK;
        if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) {
            // Check boxes and radio buttons lose the box plus a 4 px gap: a 200 px control with a
            // 15 px check metric leaves 181 px.
            available = width - GetSystemMetrics(SM_CXMENUCHECK) - 4;
            what = L"check box";
        } else {
            // Other buttons keep 10 px for their edges; button text is measured on one line, never
            // wrapped.
            available = width - 10;
            what = L"button";
        }
        extent = measure(control, text, 0);
    } else if (CompareStringOrdinal(kind.c_str(), -1, L"Static", -1, TRUE) == CSTR_EQUAL) {
        if (style & (SS_ICON | SS_BITMAP) & SS_TYPEMASK) return;
        if (style & SS_ELLIPSISMASK) return;  // a path or a name, cut with an ellipsis by design
        // Labels wrap at their full client width, so they fail on height, or on width only when a
        // single word is too long for a line.
        extent = measure(control, text, width);
    } else {
        return;
    }
    bool fits = extent.width <= available && extent.height <= height;
    // Texts over 70 units are shown as their first 67 plus "...", 70 in all; line breaks become
    // spaces so the report stays on one line.
    std::wstring shown = text.size() > 70 ? text.substr(0, 67) + L"..." : text;
    for (wchar_t& unit : shown)
        if (unit == L'\r' || unit == L'\n') unit = L' ';
    ok_todo_wine(fits, L"window: %ls, %ls, %ls \"%ls\": %d of %d px wide, %d of %d px high", window_name, language,
                 what, shown.c_str(), extent.width, available, extent.height, height);
}

// The items of a drop-down list against its width less the arrow.
static void check_list_items(const wchar_t* window_name, const wchar_t* language, HWND combo) {
    LONG style = GetWindowLongW(combo, GWL_STYLE);
    // The low two style bits hold the combo type; only drop-down lists are checked.
    if ((style & 3) != CBS_DROPDOWNLIST) return;
    RECT client;
    GetClientRect(combo, &client);
    // A 150 px client with a 17 px scroll bar width leaves 127 px for an item.
    int available = client.right - GetSystemMetrics(SM_CXVSCROLL) - 6;
    LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        wchar_t item[512] = L"";
        // An item of 512 or more units would not fit the buffer with its terminator, so it is
        // skipped unmeasured.
        if (SendMessageW(combo, CB_GETLBTEXTLEN, i, 0) >= 512) continue;
        SendMessageW(combo, CB_GETLBTEXT, i, (LPARAM)item);
        Extent extent = measure(combo, item, 0);
        ok_todo_wine(extent.width <= available, L"window: %ls, %ls, list item \"%ls\": %d of %d px wide", window_name,
                     language, item, extent.width, available);
    }
}

// Every control, the hidden ones too (the main window's views share it); with only_shown, those
// the window shows in its current mode.
static void check_children(const wchar_t* window_name, const wchar_t* language, HWND parent, bool only_shown = false) {
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        // Tests the style bit rather than IsWindowVisible, so a control counts as shown even while
        // its parent is not yet visible.
        if (only_shown && !(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE)) continue;
        check_caption(window_name, language, child);
        if (CompareStringOrdinal(class_of(child).c_str(), -1, L"ComboBox", -1, TRUE) == CSTR_EQUAL)
            check_list_items(window_name, language, child);
    }
}

static void report_font() {
    HDC dc = GetDC(nullptr);
    // The face is read back from the screen DC with the body font from g_ui selected, which is
    // what the system really gave.
    HGDIOBJ previous = SelectObject(dc, g_ui.body_font);
    wchar_t face[LF_FACESIZE] = L"";
    GetTextFaceW(dc, LF_FACESIZE, face);
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    ok_todo_wine(CompareStringOrdinal(face, -1, L"Segoe UI", -1, TRUE) == CSTR_EQUAL,
                 L"window: the program asks for \"Segoe UI\" and gets \"%ls\"", face);
}

// The prompt runs its own loop: measured from a timer of that loop, then closed.
static const wchar_t* g_prompt_language;
static void CALLBACK measure_prompt(HWND, UINT, UINT_PTR timer, DWORD) {
    // A thread timer with no window; it is killed first so the measurement runs once.
    KillTimer(nullptr, timer);
    HWND prompt = g_password_prompt.window;
    if (prompt == nullptr) return;
    std::wstring title = text_of(prompt);
    ok(!title.empty(), L"window: password prompt, %ls, title \"%ls\"", g_prompt_language, title.c_str());
    check_children(L"password prompt", g_prompt_language, prompt);
    // Closing the prompt lets ask_archive_password return to check_main_window.
    PostMessageW(prompt, WM_CLOSE, 0, 0);
}

// With the main window minimized the prompt must still open on its monitor's work area (a minimized
// window stands far off the screen), with the main window disabled meanwhile.
static void CALLBACK check_prompt_place(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    HWND prompt = g_password_prompt.window;
    if (prompt == nullptr) return;
    // The prompt's owner is the main window; its monitor, or the primary one as a fallback, gives
    // the work area.
    HWND main = GetWindow(prompt, GW_OWNER);
    MONITORINFO monitor;
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(main, MONITOR_DEFAULTTOPRIMARY), &monitor);
    RECT place;
    GetWindowRect(prompt, &place);
    const RECT& work = monitor.rcWork;
    bool inside =
        place.left >= work.left && place.top >= work.top && place.right <= work.right && place.bottom <= work.bottom;
    // One check covers all three conditions: still minimized, the prompt wholly inside the work
    // area, and the owner disabled.
    ok(IsIconic(main) && inside && !IsWindowEnabled(main),
       L"window: with the main window minimized the password prompt opens at (%ld, %ld)-(%ld, %ld), inside the work "
       L"area (%ld, %ld)-(%ld, %ld), the main window disabled meanwhile",
       place.left, place.top, place.right, place.bottom, work.left, work.top, work.right, work.bottom);
    PostMessageW(prompt, WM_CLOSE, 0, 0);
}

static void check_main_window(bool polish) {
    const wchar_t* language = LANGUAGES[polish ? 1 : 0];
    // Fresh state and default preferences make each language run start alike, with only the
    // interface language differing.
    g_app = AppState();
    g_app.engine_present = true;
    preferences_default(&g_preferences);
    g_preferences.polish_ui = polish ? 1 : 0;
    HWND main = create_main_window();
    if (!ok(main != nullptr, L"window: the main window opens (%ls)", language)) return;
    // The minimum track size is where captions have the least room; the pump lets the layout
    // respond before anything is measured.
    SetWindowPos(main, nullptr, 0, 0, MIN_TRACK_WIDTH, MIN_TRACK_HEIGHT, SWP_NOMOVE | SWP_NOZORDER);
    pump();
    RECT client;
    GetClientRect(main, &client);
    note(L"main window at its smallest: %d x %d, client area %ld x %ld", MIN_TRACK_WIDTH, MIN_TRACK_HEIGHT,
         client.right, client.bottom);
    // Everything once; the hint and status lines again for each view, whose texts they show.
    check_children(L"main window", language, main);
    // Views 1 to VIEW_COUNT - 1 are shown in turn and only the hint and status captions are
    // measured again, since those are what change per view.
    for (int32_t view = 1; view < VIEW_COUNT; ++view) {
        show_view(view);
        pump();
        wchar_t name[64];
        // _snwprintf leaves no terminator when the text fills the buffer, hence the explicit one.
        _snwprintf(name, 64, L"main window, view %d", view);
        name[63] = 0;
        check_caption(name, language, control(CTL_HINT));
        check_caption(name, language, control(CTL_STATUS));
    }
    g_prompt_language = language;
    // Set before the call, because ask_archive_password does not return until the prompt closes;
    // the 10 ms timer fires inside the prompt's own loop.
    SetTimer(nullptr, 0, 10, measure_prompt);
    ask_archive_password();
    // Placement under a minimized owner is checked in the English run only.
    if (!polish) {
        ShowWindow(main, SW_MINIMIZE);
        pump();
        SetTimer(nullptr, 0, 10, check_prompt_place);
        ask_archive_password();
        // Reached once check_prompt_place has closed the prompt.
        ok(IsWindowEnabled(main), L"window: the main window is enabled again once the prompt is closed");
    }
    DestroyWindow(main);
    pump();
}

static void check_setup_window(bool polish, bool removal) {
    const wchar_t* language = LANGUAGES[polish ? 1 : 0];
    g_setup = SetupState();
    g_setup.polish = polish;
    g_setup.removal_mode = removal;
    if (!ok(create_setup_window(), L"window: the setup window opens (%ls, %ls)", language,
            removal ? L"removal" : L"installation"))
        return;
    pump();
    check_children(removal ? L"setup window (removal)" : L"setup window (installation)", language, g_setup.window,
                   true);
    DestroyWindow(g_setup.window);
    pump();
}

void check_windows() {
    report_font();
    for (bool polish : {false, true}) check_main_window(polish);
    // The setup window needs its paths resolved first; without them all four setup runs are
    // replaced by one failed check.
    if (!compute_setup_paths()) {
        ok(false, L"window: the setup program's paths resolve, so its window can open");
        return;
    }
    for (bool polish : {false, true})
        for (bool removal : {false, true}) check_setup_window(polish, removal);
}
