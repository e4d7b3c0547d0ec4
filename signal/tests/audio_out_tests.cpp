// The sound output on the layer's null audio device under the test driver,
// with the layer's failure injection for the allocation, the lock, the open,
// the preparation and the write.
#include "signal_audio_out.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "driver.h"
#include "layer.h"

// Under AddressSanitizer the heap's live bytes show a kept block.
#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#define SUITE_HEAP_BYTES() __sanitizer_get_current_allocated_bytes()
#endif

namespace {

// Grows for the whole process, as SetUp does not clear it. BlocksArriveInOrderWithinTheQueue
// compares its absolute value and is the first test here to open the device.
int DoneMessages;

// Serves both fixture windows, so a done message counts whichever of them receives it.
LRESULT CALLBACK PanelProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == MM_WOM_DONE)
        ++DoneMessages;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Gives each test a new stream and two windows: the panel takes the caption of a failed open, the
// frame those of failed writes. The stream keeps a pointer to setting, so both live in the fixture
// and end together.
class AudioOut : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("WINLAYER_AUDIO", "null", 1);
        driver::init();
        driver::answerMessageBoxes(IDOK);
        // Boxes counts over the whole log, so records of an earlier test must go first.
        driver::clearModalLog();
        WNDCLASSA wc = {};
        wc.lpfnWndProc = &PanelProc;
        wc.lpszClassName = "AudioTestPanel";
        RegisterClassA(&wc);
        frame = CreateWindowA("AudioTestPanel", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                              nullptr, nullptr, nullptr, nullptr);
        panel = CreateWindowA("AudioTestPanel", "2.Examiner Control Box", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                              0, 300, 200, nullptr, nullptr, nullptr, nullptr);
        stream.setting = &setting;
    }
    void TearDown() override
    {
        // Runs also after a failed ASSERT has left a test early. The device is closed while the
        // windows still exist, and the failure injection is removed so that it cannot reach the
        // next test.
        AudioOutClose(stream);
        unsetenv("WINLAYER_FAIL");
        DestroyWindow(panel);
        DestroyWindow(frame);
    }
    // Counts the logged message boxes with exactly this text and the caption "Debug"; the
    // comparison adds 1 or 0 per record.
    int Boxes(const char* text)
    {
        int n = 0;
        for (const driver::ModalRecord& m : driver::modalLog()) n += m.text == text && m.caption == "Debug";
        return n;
    }
    HWND frame = nullptr, panel = nullptr;
    AudioOutStream stream;
    // Starts at a value that is neither 0 nor 1, so that a 1 or 0 found later proves that the
    // switch wrote it.
    int setting = 7;
};

}  // namespace

TEST(AudioSample, LowSixteenBitsOfTheTruncatedProduct)
{
    struct Case {
        double x;
        int16_t expected;
    };
    // The factor is 32767 and the fraction is cut off: 0.5 gives 16383.5, hence 16383. 1.5 gives
    // 49150, which does not fit 16 signed bits and becomes 49150 - 65536 = -16386. NaN has to give
    // silence.
    const Case cases[] = {
        {0.0, 0},
        {0.5, 16383},
        {-1.0, -32767},
        {1.0, 32767},
        {1.5, static_cast<int16_t>(49150 - 65536)},       // wraps, not clipped
        {1.013813, static_cast<int16_t>(33219 - 65536)},
        {-1.5, static_cast<int16_t>(65536 - 49150)},
        {1e6, static_cast<int16_t>(static_cast<uint16_t>(32767000000LL & 0xFFFF))},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(AudioSample(c.x), c.expected) << c.x;
}

// 250 ms blocks written every 248 ms: each is taken in order, the queue never
// holds more than the device allows and nothing is dropped.
TEST_F(AudioOut, BlocksArriveInOrderWithinTheQueue)
{
    AudioOutSwitch(stream, panel, true);
    ASSERT_TRUE(stream.AudioOn);
    EXPECT_TRUE(stream.deviceOpen && stream.blockAllocated);
    EXPECT_EQ(setting, 1);
    // 2000 frames of two 16-bit samples: 2000 · 2 · 2 = 8000 bytes.
    EXPECT_EQ(stream.AudioHeader.dwBufferLength, 8000u);
    layer::WaveOutStats stats;
    const int ticks = 242;   // about a minute
    for (int t = 0; t < ticks; ++t) {
        // The two channels carry opposite signs and the value changes with t, so swapped channels
        // or a block left from an earlier tick would show in the comparison after the loop.
        for (int k = 0; k < 2000; ++k) AudioPutFrame(stream, k, 0.001 * t, -0.001 * t);
        ASSERT_TRUE(AudioWriteTick(stream, frame)) << t;
        ASSERT_TRUE(layer::waveOutStats(stream.AudioDevice, &stats));
        // Writing gains 2 ms on playing per tick. At the last tick, t = 241, 482 ms are still
        // unplayed, which is two unfinished blocks, and the new one makes three. More ticks or a
        // shorter interval would break this bound.
        ASSERT_LE(stats.queued, 3u);
        driver::runFor(248);
    }
    ASSERT_TRUE(layer::waveOutStats(stream.AudioDevice, &stats));
    // The block keeps its samples after the write, so the values of the last tick can still be
    // read here, left sample first.
    EXPECT_EQ(stream.frames[0], AudioSample(0.001 * (ticks - 1)));
    EXPECT_EQ(stream.frames[1], AudioSample(-0.001 * (ticks - 1)));
    EXPECT_EQ(stats.dropped, 0u);
    EXPECT_EQ(stats.framesWritten, uint64_t{2000} * ticks);
    EXPECT_LE(stats.maxQueued, 3u);
    EXPECT_GE(stats.framesPlayed, stats.framesWritten - 3 * 2000);
    // Every block that has left the queue must have sent one done message.
    EXPECT_EQ(DoneMessages, ticks - static_cast<int>(stats.queued));
    EXPECT_EQ(driver::textOf(frame), "Frame");
}

// Off closes the device and frees the block; on again opens fresh ones.
TEST_F(AudioOut, SwitchingOffReleasesEverythingAndOnReopens)
{
    for (int i = 0; i < 100; ++i) {
        AudioOutSwitch(stream, panel, true);
        ASSERT_TRUE(stream.AudioOn);
        // Both handles are copied while the stream is on, because they are needed after the switch
        // has released them.
        const HWAVEOUT device = stream.AudioDevice;
        const HGLOBAL block = stream.AudioBlock;
        ASSERT_TRUE(AudioWriteTick(stream, frame));
        AudioOutSwitch(stream, panel, false);
        EXPECT_FALSE(stream.AudioOn || stream.deviceOpen || stream.blockAllocated);
        EXPECT_EQ(setting, 0);
        layer::WaveOutStats stats;
        ASSERT_FALSE(layer::waveOutStats(device, &stats));   // the device is closed
        ASSERT_EQ(GlobalSize(block), 0u);                     // the block is freed
    }
    AudioOutSwitch(stream, panel, true);
    AudioOutSwitch(stream, panel, true);   // already on: nothing
    EXPECT_TRUE(stream.AudioOn);
}

TEST_F(AudioOut, FailedOpenWritesThePanelCaptionAndKeepsNothing)
{
    setenv("WINLAYER_FAIL", "waveOutOpen=4", 1);
#ifdef SUITE_HEAP_BYTES
    // This unmeasured attempt comes before the baseline, so that allocations made once do not
    // count as a leak.
    AudioOutSwitch(stream, panel, true);   // the first attempt's one-off allocations
    const size_t before = SUITE_HEAP_BYTES();
#endif
    for (int i = 0; i < 100; ++i) {
        // Caption and setting are put back before every attempt; otherwise the checks below could
        // pass on what the previous round left.
        SetWindowTextA(panel, "2.Examiner Control Box");
        setting = 0;
        AudioOutSwitch(stream, panel, true);
        ASSERT_EQ(driver::textOf(panel), "Unable To Open Audio Output");
        ASSERT_FALSE(stream.AudioOn || stream.deviceOpen || stream.blockAllocated);
        ASSERT_EQ(stream.AudioBlock, nullptr);
        // The setting records the request to switch on even though the open failed.
        ASSERT_EQ(setting, 1);
        // Switching off after a failed open must be harmless, with no device or block to release.
        AudioOutSwitch(stream, panel, false);
    }
#ifdef SUITE_HEAP_BYTES
    // 100 kept blocks would be 3.2 MB.
    EXPECT_LT(SUITE_HEAP_BYTES(), before + 320000);
#endif
    EXPECT_EQ(Boxes("Unable to Allocate Memory") + Boxes("Unable to Lock Memory"), 0);
    unsetenv("WINLAYER_FAIL");
    // The same stream opens once the injection is gone, so the failed attempts left no state that
    // blocks it.
    AudioOutSwitch(stream, panel, true);
    EXPECT_TRUE(stream.AudioOn);
}

TEST_F(AudioOut, FailedLockOrAllocationShowsEachBoxOncePerAttemptAndKeepsNothing)
{
    struct Case {
        const char* fail;
        int allocateBoxes, lockBoxes;
    };
    // A large block, so that a kept one would stand out from what the boxes
    // themselves use.
    stream.blockBytes = 1 << 20;
    // A failed allocation expects both boxes, since the lock is still tried and fails as well; a
    // failed lock expects its own box alone.
    for (const Case& c : {Case{"GlobalLock", 0, 1}, Case{"GlobalAlloc", 1, 1}}) {
        SCOPED_TRACE(c.fail);
        setenv("WINLAYER_FAIL", c.fail, 1);
        driver::clearModalLog();
#ifdef SUITE_HEAP_BYTES
        AudioOutSwitch(stream, panel, true);
        // The warm-up attempt logged boxes too. They are dropped so that the counts below are
        // exactly 100 times those of one attempt.
        driver::clearModalLog();
        const size_t before = SUITE_HEAP_BYTES();
#endif
        for (int i = 0; i < 100; ++i) {
            AudioOutSwitch(stream, panel, true);
            ASSERT_FALSE(stream.AudioOn || stream.deviceOpen || stream.blockAllocated);
            ASSERT_EQ(stream.AudioBlock, nullptr);
            ASSERT_EQ(stream.frames, nullptr);
        }
#ifdef SUITE_HEAP_BYTES
        // The limit is half of what 100 kept blocks would take, which leaves room for what the
        // message boxes allocate.
        EXPECT_LT(SUITE_HEAP_BYTES(), before + 50 * (1 << 20));   // 100 kept blocks: 100 MB
#endif
        EXPECT_EQ(Boxes("Unable to Allocate Memory"), 100 * c.allocateBoxes);
        EXPECT_EQ(Boxes("Unable to Lock Memory"), 100 * c.lockBoxes);
        EXPECT_EQ(setting, 1);
        // The caption is unchanged because these failures end the attempt before the device open
        // that would write it.
        EXPECT_EQ(driver::textOf(panel), "2.Examiner Control Box");
    }
}

TEST_F(AudioOut, WriteErrorsGoIntoTheFramesCaption)
{
    AudioOutSwitch(stream, panel, true);
    ASSERT_TRUE(stream.AudioOn);
    struct Case {
        std::string fail;
        const char* caption;
    };
    // The number after the equals sign is the result the injected waveOutWrite returns. The last
    // entry has no caption of its own and gets the general one, whose trailing line break is part
    // of the expected text.
    const Case cases[] = {
        {"waveOutPrepareHeader", "Error with Output Header"},
        {"waveOutWrite=5", "Invalid Device Handle"},
        {"waveOutWrite=6", "No Device Driver"},
        {"waveOutWrite=7", "No Memory"},
        {"waveOutWrite=34", "Data Unprepared"},
        {"waveOutWrite=1", "Error Writing Output\n"},
    };
    for (const Case& c : cases) {
        // Reset so that each case must write its caption itself.
        SetWindowTextA(frame, "Frame");
        setenv("WINLAYER_FAIL", c.fail.c_str(), 1);
        EXPECT_FALSE(AudioWriteTick(stream, frame)) << c.fail;
        EXPECT_EQ(driver::textOf(frame), c.caption) << c.fail;
        // The next tick writes again.
        unsetenv("WINLAYER_FAIL");
        EXPECT_TRUE(AudioWriteTick(stream, frame)) << c.fail;
    }
    // Write errors are reported but leave the stream switched on.
    EXPECT_TRUE(stream.AudioOn);
}
