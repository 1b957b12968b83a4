/*
 * Shows a modal password window over the operation's window and reports whether a non-empty
 * password was entered, copying it into g_slot.password. ask_archive_password builds the window,
 * disables the owner and runs its own message loop until WM_DESTROY sets closed.
 * password_window_proc and that loop share g_password_prompt, where OK leaves the text and
 * accepted. The typed text is zeroed after the copy, and the window and edit handles are cleared.
 */
#include "app/password_prompt.h"

#include "common/text.h"
#include "common/ui.h"
#include "operations/window_seams.h"
#include "settings/language.h"

// Shared by the window procedure and the loop in ask_archive_password; its flags and text are
// reset at the start of each prompt.
PasswordPrompt g_password_prompt;

#define PASSWORD_WINDOW_CLASS L"LumarekPassword"

// The owner is enabled before the prompt goes: a disabled owner cannot be activated, and Windows
// would give the activation to another program's window (and the next prompt would open without
// the focus).
static void close_prompt(HWND window) {
    EnableWindow(GetWindow(window, GW_OWNER), TRUE);
    DestroyWindow(window);
}

LRESULT CALLBACK password_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wparam) == IDOK) {
            // Reads at most PASSWORD_CAPACITY - 1 units, the same limit EM_LIMITTEXT puts on
            // typing, and accepts only a non-empty text, so OK on an empty field ends like Cancel.
            GetWindowTextW(g_password_prompt.edit, g_password_prompt.text, PASSWORD_CAPACITY);
            g_password_prompt.accepted = g_password_prompt.text[0] != 0;
            close_prompt(window);
            return 0;
        }
        if (LOWORD(wparam) == IDCANCEL) {
            close_prompt(window);
            return 0;
        }
        break;
    case WM_CLOSE:
        close_prompt(window);
        return 0;
    // WM_DESTROY is the one place closed is set, so the loop ends however the window went: OK,
    // Cancel, Escape, the close box or a quit.
    case WM_DESTROY:
        g_password_prompt.closed = true;
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

bool ask_archive_password() {
    HWND main = operation_window();
    register_window_class(PASSWORD_WINDOW_CLASS, password_window_proc, false);
    PasswordPrompt* prompt = &g_password_prompt;
    prompt->accepted = false;
    prompt->closed = false;
    prompt->text[0] = 0;
    prompt->window =
        CreateWindowExW(WS_EX_CONTROLPARENT, PASSWORD_WINDOW_CLASS, ui_text(L"Archive password", L"Hasło do archiwum"),
                        WS_CAPTION | WS_SYSMENU, 0, 0, 432, 169, main, nullptr, g_ui.instance, nullptr);
    // Without a window nothing is shown, the owner is never disabled and no password is returned.
    if (prompt->window == nullptr) return false;

    HWND label = create_child(prompt->window, L"STATIC",
                              ui_text(L"Enter the archive password.", L"Wpisz hasło do archiwum."), 0, 0, 0);
    prompt->edit =
        create_child(prompt->window, L"EDIT", L"", ES_PASSWORD | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, 3);
    SendMessageW(prompt->edit, EM_LIMITTEXT, PASSWORD_CAPACITY - 1, 0);
    HWND ok = create_child(prompt->window, L"BUTTON", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 0, IDOK);
    HWND cancel =
        create_child(prompt->window, L"BUTTON", ui_text(L"Cancel", L"Anuluj"), BS_PUSHBUTTON | WS_TABSTOP, 0, IDCANCEL);
    move_child(label, 16, 12, 380, 23);
    move_child(prompt->edit, 16, 39, 382, 28);
    move_child(ok, 192, 84, 98, 29);
    move_child(cancel, 300, 84, 98, 29);

    // Disabling the owner makes the prompt modal; close_prompt enables it again, and so does the
    // line after the loop.
    EnableWindow(main, FALSE);
    center_window(prompt->window, main);
    ShowWindow(prompt->window, SW_SHOW);
    SetFocus(prompt->edit);

    MSG msg;
    // A local loop, so the call returns only once the prompt has closed, while messages for other
    // windows are still dispatched.
    while (!prompt->closed) {
        BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got <= 0) {
            // The program is ending: leave without a password and let the main loop see the quit.
            if (got == 0) PostQuitMessage((int)msg.wParam);
            // On a quit or a GetMessageW error the window may still be open; closing it enables
            // the owner and destroys the window.
            if (!prompt->closed) close_prompt(prompt->window);
            break;
        }
        // Handled before IsDialogMessageW: Escape closes from any control, and Enter becomes OK
        // only in the edit field, so Enter on a button goes on to IsDialogMessageW.
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
            close_prompt(prompt->window);
            continue;
        }
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN && msg.hwnd == prompt->edit) {
            SendMessageW(prompt->window, WM_COMMAND, IDOK, 0);
            continue;
        }
        if (IsDialogMessageW(prompt->window, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    EnableWindow(main, TRUE);
    // Only an accepted password overwrites g_slot.password; after a cancel it keeps its previous
    // value.
    if (prompt->accepted) text_copy(g_slot.password, PASSWORD_CAPACITY, prompt->text);
    SecureZeroMemory(prompt->text, sizeof(prompt->text));
    prompt->window = nullptr;
    prompt->edit = nullptr;
    return prompt->accepted;
}
