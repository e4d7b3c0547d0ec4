// HtmlHelpA for the Windows build. The help control is an optional part of
// the system: rather than importing it at load time (a machine without it
// would refuse to start the program), its library is loaded from the system
// folder on the first call and the function looked up there. Without it,
// every call does nothing and returns NULL, so Help simply shows nothing.
#include <windows.h>
#include <htmlhelp.h>

namespace {
using HtmlHelpFn = HWND(WINAPI*)(HWND, LPCSTR, UINT, DWORD_PTR);

HtmlHelpFn LookUpHtmlHelp()
{
    HMODULE control = LoadLibraryExA("hhctrl.ocx", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!control)
        return nullptr;
    return reinterpret_cast<HtmlHelpFn>(reinterpret_cast<void*>(GetProcAddress(control, "HtmlHelpA")));
}
}  // namespace

HWND WINAPI HtmlHelpA(HWND caller, LPCSTR file, UINT command, DWORD_PTR data)
{
    static const HtmlHelpFn fn = LookUpHtmlHelp();
    return fn ? fn(caller, file, command, data) : nullptr;
}
