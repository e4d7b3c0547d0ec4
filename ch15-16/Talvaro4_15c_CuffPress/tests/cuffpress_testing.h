// Small helpers of the arterial pressure measurement program's tests.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

#include "cuffpress.h"
#include "program_testing.h"
#include "shell.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int);

namespace cptest {

inline const char* const SettingsName = "Quenlor2019_CuffPress.cfg";
inline const char* const LogName = "QuenlorCuffPress_SavedValues.txt";
inline const char* const PresetName = "QuenlorCuffPress_PresetValues.txt";
inline const std::string LogHeader =
    "::Number::\tHeart-Rate\t::Systole:\t:Diastole:\t:Rise-Rate\tSyst_Nat.F\tSyst_Dampg\tFilterFreq\t"
    "FilterDamp\tTime-Shift\tMean-Error\tSystoleErr\tDiastleErr\r\n"
    "----------\t----------\t----------\t----------\t----------\t----------\t----------\t----------\t"
    "----------\t----------\t----------\t----------\t----------\r\n";

// A fresh directory with the program's picture (and a settings file when given).
inline void FreshDirectoryWithPicture(const char* contents = nullptr)
{
    if (contents)
        progtest::FreshDirectory(SettingsName, contents);
    else
        progtest::FreshDirectory();
    std::filesystem::copy_file(std::filesystem::path(SUITE_FOLDER) / "Quenlor2019_CuffPress.bmp",
                               "Quenlor2019_CuffPress.bmp");
}

// The sample preset list of three catheters.
inline void CopyPresetFixture()
{
    std::filesystem::copy_file(std::filesystem::path(FIXTURE_DIR) / PresetName, PresetName);
}

inline HWND Child(int i) { return driver::onUi<HWND>([i] { return ChildWindows[i]; }); }
inline HWND ChildControl(int child, int id) { return progtest::Control(Child(child), id); }
inline std::string Shown(HWND const& readout) { return driver::textOf(progtest::Ui(readout)); }

// The lines of the results log after its two header lines.
inline int LogRows(const std::string& log)
{
    int lines = 0;
    for (char c : log)
        lines += c == '\n';
    return lines - 2;
}

}  // namespace cptest
