// Small helpers of the cardiovascular measurement program's tests.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

#include "program_testing.h"
#include "pumpbeat.h"
#include "shell.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int);

namespace pbtest {

inline const char* const SettingsName = "Quenlor2019_PumpBeat.cfg";

// A fresh directory with the program's picture (and a settings file when given).
inline void FreshDirectoryWithPicture(const char* contents = nullptr)
{
    if (contents)
        progtest::FreshDirectory(SettingsName, contents);
    else
        progtest::FreshDirectory();
    std::filesystem::copy_file(std::filesystem::path(SUITE_FOLDER) / "Quenlor2019_PumpBeat.bmp",
                               "Quenlor2019_PumpBeat.bmp");
}

inline HWND Child(int i) { return driver::onUi<HWND>([i] { return ChildWindows[i]; }); }
inline HWND PanelControl(int id) { return progtest::Control(Child(0), id); }
inline HWND DisplayControl(int id) { return progtest::Control(Child(2), id); }
inline std::string Shown(HWND const& readout) { return driver::textOf(progtest::Ui(readout)); }

}  // namespace pbtest
