// The heart sounds heard: one quarter second per tick on the layer's null
// device, the "Audio Select" box and its focus, and the failures of opening
// and writing.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>

#include "layer.h"
#include "pumpbeat_testing.h"

using pbtest::Child;
using pbtest::PanelControl;
using progtest::Ui;

namespace {

// Brings a sum outside the 16-bit range back into it as the sound buffer does: 33219 becomes 33219
// - 65536 = -32317, and 32865 becomes -32671.
int16_t Wrapped(int v) { return static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFF)); }

// The device handle is read inside the same onUi call that queries it, so the figures belong to
// whichever device is open at that moment.
layer::WaveOutStats Stats()
{
    return driver::onUi<layer::WaveOutStats>([] {
        layer::WaveOutStats s;
        layer::waveOutStats(Stream.AudioDevice, &s);
        return s;
    });
}

// The value has the form "function=code", as in "waveOutOpen=4"; nullptr removes the variable. A
// test that sets one must clear it again, or later calls of that function keep failing.
void SetFailure(const char* value)
{
    driver::onUi([value] {
        if (value)
            setenv("WINLAYER_FAIL", value, 1);
        else
            unsetenv("WINLAYER_FAIL");
    });
}

}  // namespace

TEST(PumpBeatSound, OneBlockPerTickOnBothChannelsAndTheBoxLeavesTheSpaceBarToThePause)
{
    pbtest::FreshDirectoryWithPicture("4\n");   // 60 bpm
    progtest::Run(&WinMain, [] {
        HWND box = PanelControl(IdAudioBox);
        progtest::ClickCentre(box);
        EXPECT_TRUE(Ui(Stream.AudioOn));
        // A box that kept the focus would take the space bar as a click on itself; with the focus
        // on the label, the key reaches the pause and the sound stays on.
        EXPECT_EQ(progtest::Focus(), Ui(PanelFocusLabel));
        driver::keyPress(VK_SPACE);
        EXPECT_TRUE(Ui(Paused));
        EXPECT_TRUE(Ui(Stream.AudioOn));
        EXPECT_TRUE(progtest::Checked(box));
        driver::runTicks(2);
        EXPECT_EQ(Stats().framesWritten, 0u);   // nothing written while paused
        driver::keyPress(VK_SPACE);
        EXPECT_FALSE(Ui(Paused));

        // The first block: the beat's S1 from its second sample; 143 and 144 wrap.
        driver::runTicks(1);
        // 2000 frames of two 16-bit channels make 2000 · 2 · 2 = 8000 bytes, a quarter second at
        // 8000 frames per second.
        EXPECT_EQ(Ui(Stream.AudioHeader.dwBufferLength), 8000u);
        EXPECT_EQ(Stats().framesWritten, 2000u);
        driver::onUi([] {
            // The frames are interleaved, so sample m sits at 2m for one channel and at 2m + 1 for
            // the other.
            EXPECT_EQ(Stream.frames[2 * 142], Wrapped(33219));
            EXPECT_EQ(Stream.frames[2 * 143], Wrapped(32865));
            for (int m = 0; m < SoundPerTick; ++m) {
                ASSERT_EQ(Stream.frames[2 * m], AudioSample(SoundBlock[m])) << m;
                ASSERT_EQ(Stream.frames[2 * m + 1], Stream.frames[2 * m]) << m;
            }
        });
        driver::runTicks(3);
        EXPECT_EQ(Stats().framesWritten, 8000u);
        // The two paused ticks are not counted: only 1 + 3 remain.
        EXPECT_EQ(Ui(TickCount), 4);

        // Off closes the device and frees the block; on again opens afresh.
        for (int i = 0; i < 100; ++i) {
            // The box starts checked, so the first click switches off; after an even number of
            // clicks it is checked again, which the lines below the loop rely on.
            progtest::ClickCentre(box);
            ASSERT_EQ(Ui(Stream.deviceOpen), progtest::Checked(box)) << i;
            ASSERT_EQ(Ui(Stream.blockAllocated), progtest::Checked(box)) << i;
        }
        EXPECT_TRUE(Ui(Stream.AudioOn));
        driver::runTicks(1);
        // The count starts again at 2000 with the newly opened device, while TickCount runs on
        // from 4 to 5.
        EXPECT_EQ(Stats().framesWritten, 2000u);
        EXPECT_EQ(Ui(TickCount), 5);
    });
}

TEST(PumpBeatSound, FailuresToOpenAndToWriteLeaveTheProgramRunning)
{
    pbtest::FreshDirectoryWithPicture();
    progtest::Run(&WinMain, [] {
        HWND box = PanelControl(IdAudioBox);
        SetFailure("waveOutOpen=4");
        for (int i = 0; i < 10; ++i) {
            progtest::ClickCentre(box);
            EXPECT_FALSE(Ui(Stream.AudioOn));
            EXPECT_FALSE(Ui(Stream.blockAllocated));
        }
        EXPECT_EQ(driver::textOf(Child(0)), "Unable To Open Audio Output");
        // Ticks go on being counted while no device is open.
        driver::runTicks(2);
        EXPECT_EQ(Ui(TickCount), 2);
        SetFailure(nullptr);
        if (!progtest::Checked(box))
            progtest::ClickCentre(box);
        EXPECT_TRUE(Ui(Stream.AudioOn));
        driver::runTicks(1);
        EXPECT_EQ(Ui(TickCount), 3);

        // A failed write skips the artery step, the repaint and the count.
        const double peripheral = Ui(PeripheralRing[750]);
        SetFailure("waveOutWrite=5");
        driver::traceStart();
        driver::runTicks(1);
        driver::traceStop();
        SetFailure(nullptr);
        EXPECT_EQ(driver::textOf(Ui(FrameWindow)), "Invalid Device Handle");
        // Both positions stand at four ticks, 4 · 250 = 1000 and 4 · 2000 = 8000, while TickCount
        // stays at three: they move on before the write fails.
        EXPECT_EQ(Ui(TickCount), 3);
        EXPECT_EQ(Ui(PeripheralRing[750]), peripheral);
        EXPECT_EQ(Ui(SamplePosition), 1000);
        EXPECT_EQ(Ui(AudioPosition), 8000);
        EXPECT_EQ(driver::countMessages(Child(2), WM_PAINT), 0);
        const uint64_t written = Stats().framesWritten;

        // The next tick writes again.
        driver::runTicks(1);
        EXPECT_EQ(Ui(TickCount), 4);
        EXPECT_EQ(Stats().framesWritten, written + 2000);
        // TickCount was still 3, so this tick fills the peripheral samples from 3 · 250 = 750
        // onward, the ones the failed tick left alone.
        EXPECT_NE(Ui(PeripheralRing[750]), peripheral);
    });
}
