// Test helpers shared by the cost-minimising FIR program and the
// learning-neuron program: the shared model state back to its start, and a
// whole-program run in a fresh folder with or without the picture.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "driver.h"
#include "errortrim.h"
#include "program_testing.h"
#include "shell.h"
#include "signal_random.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int);

namespace frametest {

// The suite folder, where the build draws the pictures (the tests start there).
inline const std::filesystem::path SuiteDir = std::filesystem::current_path();

// The shared model at its start state (a model test process runs several tests).
inline void ResetFrameModel()
{
    TickCount = -1;
    NoiseCounter = 0;
    SignalCounter = 0;
    SineFrequency = 0;
    EmiLevel = RandomLevel = 0;
    AveragingWindow = 256;
    IoShift = 0;
    CostKind = 0;
    SignalKind = 0;
    HistoryLength = 1024;
    for (int i = 0; i < RingLength; ++i)
        CleanRing[i] = InputRing[i] = OutputRing[i] = 0;
    for (double& v : ErrorHistory)
        v = 0;
    InjectUniformDraws(nullptr);
}

// Runs the program in a fresh folder holding the settings file (when given)
// and, if asked, the picture.
inline void RunProgram(const char* settingsName, const char* pictureName, const char* settings, bool withPicture,
                       const std::function<void()>& script)
{
    progtest::FreshDirectory(settings ? settingsName : nullptr, settings ? settings : "");
    if (withPicture)
        std::filesystem::copy_file(SuiteDir / pictureName, pictureName);
    progtest::Run(&WinMain, script);
}

inline HWND Child(int i) { return driver::onUi<HWND>([i] { return ChildWindows[i]; }); }
inline HWND Control(int child, int id) { return progtest::Control(Child(child), id); }
inline void Command(int id) { progtest::Command(progtest::Ui(FrameWindow), id); }
inline std::string Text(HWND h) { return driver::textOf(h); }

// Without its picture: one "Image Error" box, and window 3 stays white.
inline void ExpectOneImageErrorAndAWhitePicture()
{
    const auto boxes = driver::modalLog();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Debug");
    EXPECT_EQ(boxes[0].text, "Image Error");
    const RECT r = driver::clientRect(Child(3));
    for (int y = 3; y < r.bottom; y += 29)
        for (int x = 3; x < r.right; x += 31)
            ASSERT_EQ(progtest::ClientPixel(Child(3), x, y), RGB(255, 255, 255)) << x << "," << y;
}

}  // namespace frametest
