// SPDX-License-Identifier: MIT
// What a Windows program sees of Tarnek under Wine, for tests/e2e_wine.sh:
//
//   wine_probe clipboard      prints the clipboard's text (CF_UNICODETEXT)
//                             as UTF-8, exactly; exits with 1 when it holds
//                             no text
//   wine_probe put TEXT       makes TEXT (ASCII) the clipboard's text
//   wine_probe window TITLE   prints "frame LEFT TOP WIDTH HEIGHT client
//                             WIDTH HEIGHT dpi DPI border PIXELS" of the
//                             visible top-level window titled TITLE
//                             (ASCII), in screen pixels; exits with 1 when
//                             there is none
//
// The frame is the window's rectangle (GetWindowRect); the border is the
// resize border that Windows 10 and later leave invisible at the frame's
// left, right and bottom, as Qt reckons it (SM_CXSIZEFRAME and
// SM_CXPADDEDBORDER at the window's resolution): Qt places the visible frame
// where it is asked to.
//
// It is aware of each monitor's resolution, so that Windows tells it the
// pixels that the screen shows rather than coordinates scaled for an
// unaware program.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <string>

namespace {

void beAwareOfResolution()
{
    using SetContext = BOOL(WINAPI *)(HANDLE);
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    const auto setContext = reinterpret_cast<SetContext>(
        reinterpret_cast<void *>(GetProcAddress(user32, "SetProcessDpiAwarenessContext")));
    // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2
    if (!setContext || !setContext(reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-4))))
        SetProcessDPIAware();
}

std::string utf8(const wchar_t *text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(size > 0 ? size - 1 : 0, '\0');
    if (size > 1)
        WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

std::wstring wide(const char *text)
{
    const int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring chars(size > 0 ? size - 1 : 0, L'\0');
    if (size > 1)
        MultiByteToWideChar(CP_UTF8, 0, text, -1, chars.data(), size);
    return chars;
}

// The clipboard is open to one program at a time; another may hold it for a
// moment.
bool openClipboard()
{
    for (int i = 0; i < 50; ++i) {
        if (OpenClipboard(nullptr))
            return true;
        Sleep(100);
    }
    std::fprintf(stderr, "wine_probe: the clipboard stays open to another program\n");
    return false;
}

int printClipboard()
{
    if (!openClipboard())
        return 2;
    int status = 1;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto *text = static_cast<const wchar_t *>(GlobalLock(data))) {
            const std::string bytes = utf8(text);
            std::fwrite(bytes.data(), 1, bytes.size(), stdout);
            GlobalUnlock(data);
            status = 0;
        }
    }
    CloseClipboard();
    return status;
}

int putClipboard(const char *text)
{
    const std::wstring chars = wide(text);
    const SIZE_T bytes = (chars.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory)
        return 2;
    std::memcpy(GlobalLock(memory), chars.c_str(), bytes);
    GlobalUnlock(memory);
    if (!openClipboard()) {
        GlobalFree(memory);
        return 2;
    }
    EmptyClipboard();
    const bool put = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    CloseClipboard();
    if (!put)
        GlobalFree(memory);
    return put ? 0 : 2;
}

struct Search
{
    std::wstring title;
    HWND found = nullptr;
};

BOOL CALLBACK lookAt(HWND window, LPARAM parameter)
{
    auto *search = reinterpret_cast<Search *>(parameter);
    wchar_t title[512] = {};
    GetWindowTextW(window, title, 512);
    if (IsWindowVisible(window) && search->title == title) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

int printWindow(const char *title)
{
    Search search{wide(title)};
    EnumWindows(lookAt, reinterpret_cast<LPARAM>(&search));
    if (!search.found)
        return 1;
    RECT frame{};
    RECT client{};
    GetWindowRect(search.found, &frame);
    GetClientRect(search.found, &client);
    const UINT dpi = GetDpiForWindow(search.found);
    const int border = GetSystemMetricsForDpi(SM_CXSIZEFRAME, dpi)
                       + GetSystemMetricsForDpi(SM_CXPADDEDBORDER, dpi);
    std::printf("frame %ld %ld %ld %ld client %ld %ld dpi %u border %d\n", frame.left, frame.top,
                frame.right - frame.left, frame.bottom - frame.top, client.right - client.left,
                client.bottom - client.top, dpi, border);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    beAwareOfResolution();
    // The bytes as they are, with no carriage returns added.
    _setmode(_fileno(stdout), _O_BINARY);
    if (argc == 2 && std::strcmp(argv[1], "clipboard") == 0)
        return printClipboard();
    if (argc == 3 && std::strcmp(argv[1], "put") == 0)
        return putClipboard(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "window") == 0)
        return printWindow(argv[2]);
    std::fprintf(stderr, "usage: wine_probe clipboard | put TEXT | window TITLE\n");
    return 2;
}
