// The audio digitisation program run whole under the test driver: the open
// dialog at start, layout and settings, loading and refusing files, the
// recorder on the null capture device, the scroll bar, zoom and playback.
#include "soundgrab.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "driver.h"
#include "program_testing.h"
#include "shell.h"

// Drives the program through scripts that click its controls, send it window messages and then
// read its globals, windows and files. RunProgram prepares a directory and hands WinMain and the
// script to progtest::Run. WinMain opens a file dialog at start, so a script has to answer it
// before it can use the panel. Program state is read through Ui or driver::onUi, and message boxes
// are looked up in the driver's modal log. The sample function that fills a recording also
// predicts what the screen must hold, which ties a frame number to a position on the screen.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int);

namespace {

using progtest::Checked;
using progtest::ClickCentre;
using progtest::Ui;

const char* const RecordingName = "Talvaro3_04b_SoundGrab_000.sig";

// Null settings pass a null file name, so the run starts on the program's own defaults. An ASSERT
// that fails inside the script returns from that lambda only.
void RunProgram(const char* settings, const std::function<void()>& script)
{
    progtest::FreshDirectory(settings ? SoundGrabSettingsName : nullptr, settings ? settings : "");
    progtest::Run(&WinMain, script);
}

// Stores the low byte first, as the recording format requires: 22050 is 0x5622 and becomes 22 56.
// The string must already reach past at + 1, because nothing is appended.
void Put16(std::string& b, size_t at, unsigned v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}

// A one-segment 16-bit mono file of n frames; frame i holds sample(i).
void WriteRecording(const char* name, int n, int (*sample)(int), int segments = 1)
{
    // Zero filling also sets the fields not written below, among them the kind byte, which the
    // reader accepts only as 0. The size is the sum of the header parts, 1008 + 212 + 8 + 204.
    std::string b(1432, '\0');
    // The reader refuses a file unless its maximum channels are 32 and the constant after the
    // channel count is 64.
    Put16(b, 12, 32);
    Put16(b, 14, 1);
    Put16(b, 16, 64);
    Put16(b, 18, 22050);
    Put16(b, 24, 16);
    // Offset 1008 is where the segment table starts. Its maximum must be 50, and the count after
    // it is the caller's, so that a test can write a file with no segments.
    Put16(b, 1008, 50);
    Put16(b, 1010, unsigned(segments));
    // The first segment starts at 1228. Its 204 byte header puts the samples at 1432, exactly
    // where the string ends now.
    Put16(b, 1020, 1228);
    b.reserve(1432 + 2 * size_t(n));
    for (int i = 0; i < n; ++i) {
        // The mask keeps the two's complement bits of a negative sample: -10000 becomes 55536, or
        // 0xD8F0, and is stored as F0 D8.
        const unsigned v = unsigned(sample(i)) & 0xFFFF;
        b += char(v & 0xFF);
        b += char(v >> 8);
    }
    FILE* f = fopen(name, "wb");
    fwrite(b.data(), 1, b.size(), f);
    fclose(f);
}

// Runs from -10000 to 9999 and repeats after 20000 frames. Neighbouring frames differ, so a screen
// that is off by a single frame fails the comparison.
int Ramp(int i) { return i % 20000 - 10000; }

HWND Panel() { return Ui(PanelWindow); }
void PanelClick(int id) { ClickCentre(progtest::Control(Panel(), id)); }

// Opens a file through "Open File" and the file dialog.
void Open(const char* path)
{
    // The click must come back while the dialog is still open, since the next line answers it. A
    // failed ASSERT there leaves this helper only, and the calling test goes on.
    PanelClick(IdOpen);
    ASSERT_TRUE(driver::answerOpenFile(path));
}

// The position travels in the high word of wParam, so it must stay within 65535. It matters for
// the thumb codes only; the arrows leave it at 0.
void HScroll(int code, int position = 0)
{
    HWND area = Ui(DataArea);
    driver::onUi([&] { SendMessageA(area, WM_HSCROLL, MAKEWPARAM(code, position), 0); });
}

SCROLLINFO Bar()
{
    return driver::onUi<SCROLLINFO>([] {
        SCROLLINFO si = {};
        // GetScrollInfo needs cbSize and the mask set before the call.
        si.cbSize = sizeof si;
        si.fMask = SIF_ALL;
        GetScrollInfo(DataArea, SB_HORZ, &si);
        return si;
    });
}

int ZoomCount() { return driver::onUi<int>([] { return int(SendMessageA(ZoomList, CB_GETCOUNT, 0, 0)); }); }
std::string ZoomText(int i)
{
    return driver::onUi<std::string>([i] {
        // CB_GETLBTEXT is given no buffer size, so an entry has to fit in 64 bytes with its
        // terminator.
        char s[64] = "";
        SendMessageA(ZoomList, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(s));
        return std::string(s);
    });
}

// Matches the caption exactly and keeps the log's order. Tests that count boxes after earlier ones
// clear the log first, or old boxes would be counted too.
std::vector<driver::ModalRecord> Boxes(const char* caption)
{
    std::vector<driver::ModalRecord> out;
    for (const auto& m : driver::modalLog())
        if (m.kind == layer::ModalEvent::MessageBox && m.caption == caption)
            out.push_back(m);
    return out;
}

// The right and bottom members carry width and height here, not edges: {40, 0, 1460, 900} is 1460
// wide and ends at x = 1500.
void ExpectPlaced(HWND h, RECT want, const char* what)
{
    const RECT r = progtest::PlacedRect(h);
    EXPECT_EQ(r.left, want.left) << what;
    EXPECT_EQ(r.top, want.top) << what;
    EXPECT_EQ(r.right, want.right) << what;
    EXPECT_EQ(r.bottom, want.bottom) << what;
}

// Records for about ms of virtual time, then presses DONE.
void RecordFor(int ms)
{
    // Opening the dialog does not start the capture; the Record button inside it does. The time
    // therefore has to run between that click and DONE.
    PanelClick(IdRecord);
    HWND dialog = driver::findWindow(nullptr, "Audio Input");
    ASSERT_NE(dialog, nullptr);
    ClickCentre(driver::findControl(dialog, IdRecordButton));
    driver::runFor(uint64_t(ms));
    ASSERT_TRUE(driver::pressModalButton(IDOK));
}

}  // namespace

TEST(SoundGrabStart, OpensWithTheFileDialogAndCancelLeavesNothingLoaded)
{
    RunProgram(nullptr, [] {
        const auto log = driver::modalLog();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.front().kind, layer::ModalEvent::OpenFile);
        ASSERT_TRUE(driver::answerOpenFile(nullptr));
        EXPECT_EQ(driver::textOf(Panel()), "1.Control Panel");
        EXPECT_EQ(ZoomCount(), 0);
        EXPECT_EQ(Ui(FrameCount), 0);
        EXPECT_TRUE(Checked(progtest::Control(Panel(), IdRateRadio0)));
        EXPECT_TRUE(Checked(progtest::Control(Panel(), IdBitsRadio0)));

        // Arrows, the thumb and the empty zoom list change nothing.
        for (int code : {SB_LINELEFT, SB_LINERIGHT, SB_THUMBTRACK, SB_LINERIGHT})
            HScroll(code, 500);
        driver::onUi([] { SendMessageA(DataArea, WM_COMMAND, MAKEWPARAM(IdZoomList, CBN_SELCHANGE), LPARAM(ZoomList)); });
        EXPECT_EQ(Ui(Centre), 0);
        EXPECT_EQ(Ui(Zoom), 1);

        // Both traces are flat lines along their top edges.
        for (int i = 0; i < 2; ++i) {
            HWND trace = Ui(TraceWindows[i]);
            const RECT rc = driver::clientRect(trace);
            // A third of the width keeps the probe clear of the centre line near the middle.
            EXPECT_EQ(progtest::ClientPixel(trace, rc.right / 3, 0), 0x000000u) << i;
            EXPECT_EQ(progtest::ClientPixel(trace, rc.right / 3, 1 + rc.bottom / 2) & 0xFFFFFF, 0xFFFFFFu) << i;
        }

        progtest::SetClientSize(Panel(), 360, 950);
        ExpectPlaced(progtest::Control(Panel(), IdOpen), {45, 29, 270, 24}, "Open File");
        ExpectPlaced(progtest::Control(Panel(), IdBitsRadio0 + 5), {216, 534, 120, 20}, "1 bit");
        ExpectPlaced(progtest::Control(Panel(), IdInformation), {22, 791, 240, 59}, "File Information");
        progtest::SetClientSize(Ui(SignalWindow), 1500, 900);
        driver::onUi([] { LayOutSignalWindow(); });
        driver::pump();
        // The 1500 pixels divide into 40 for the captions and 1460 for the data area. Two traces
        // of 430 take 860 of the height and leave 40 below them for the time label and the zoom
        // list.
        ExpectPlaced(Ui(DataArea), {40, 0, 1460, 900}, "data area");
        ExpectPlaced(Ui(TraceWindows[1]), {0, 430, 1460, 430}, "trace 1");
        ExpectPlaced(Ui(CaptionWindows[1]), {0, 430, 40, 430}, "caption 1");
        ExpectPlaced(Ui(TimeLabel), {709, 860, 84, 16}, "time label");
        ExpectPlaced(Ui(CentreLine), {732, 0, 1, 860}, "centre line");
        const RECT zoom = progtest::PlacedRect(Ui(ZoomList));
        // 1334 + 126 = 1460, so the list ends flush with the data area's right edge.
        EXPECT_EQ(zoom.left, 1334);
        EXPECT_EQ(zoom.top, 860);
        EXPECT_EQ(zoom.right, 126);

        char info[1024];
        driver::onUi([&] { FileInformationText(info, sizeof info); });
        EXPECT_NE(std::string(info).find("Record Duration: 00:00:00.00"), std::string::npos);

        progtest::Command(Ui(FrameWindow), 141);
        // The lines hold the rate index, the bits index and the recording name. Cancelling the
        // dialog has left the default name in place.
        EXPECT_EQ(progtest::ReadFile(SoundGrabSettingsName), "0\r\n0\r\nTalvaro3_04b_SoundGrab_000.sig\r\n");
    });
}

TEST(SoundGrabSettings, NameWithASpaceRoundTripsAndIndicesSelectTheButtons)
{
    // The input uses bare line feeds while the program saves CR LF, so both endings must be
    // readable. The name takes a whole line, which lets it contain a space.
    RunProgram("1\n2\nMy Recs/a.sig\n", [] {
        ASSERT_TRUE(driver::answerOpenFile(nullptr));
        EXPECT_STREQ(driver::onUi<std::string>([] { return std::string(CurrentFileName); }).c_str(), "My Recs/a.sig");
        EXPECT_TRUE(Checked(progtest::Control(Panel(), IdRateRadio0 + 1)));
        EXPECT_TRUE(Checked(progtest::Control(Panel(), IdBitsRadio0 + 2)));
        // Rate index 1 keeps one frame in 2, and bits index 2 gives 16 levels, which is 4 bits.
        EXPECT_EQ(Ui(Decimation), 2);
        EXPECT_EQ(Ui(Levels), 16);
        progtest::Command(Ui(FrameWindow), 141);
        EXPECT_EQ(progtest::ReadFile(SoundGrabSettingsName), "1\r\n2\r\nMy Recs/a.sig\r\n");

        // A recording in another folder: the settings stay in the start folder
        // and name the recording as the dialog returned it.
        ASSERT_EQ(mkdir("other", 0755), 0);
        WriteRecording("other/x.sig", 3000, &Ramp);
        Open("other/x.sig");
        EXPECT_EQ(driver::textOf(Panel()), "x.sig");
        progtest::Command(Ui(FrameWindow), 141);
        const std::string saved = progtest::ReadFile(SoundGrabSettingsName);
        const std::string name = driver::onUi<std::string>([] { return std::string(CurrentFileName); });
        // Only the last 11 characters, the length of "other/x.sig", are compared, because the
        // dialog may return a longer path in front of them.
        EXPECT_EQ(name.substr(name.size() - 11), "other/x.sig");
        EXPECT_EQ(saved, "1\r\n2\r\n" + name + "\r\n");
        EXPECT_FALSE(progtest::FileExists(("other/" + std::string(SoundGrabSettingsName)).c_str()));
    });
}

TEST(SoundGrabLoad, FiveSecondsFillTheScreenAndRefusalsUnload)
{
    RunProgram(nullptr, [] {
        ASSERT_TRUE(driver::answerOpenFile(nullptr));
        WriteRecording("five.sig", 110250, &Ramp);
        Open("five.sig");
        EXPECT_EQ(driver::textOf(Panel()), "five.sig");
        EXPECT_EQ(Ui(FrameCount), 110250);
        ASSERT_EQ(ZoomCount(), 6);
        EXPECT_EQ(ZoomText(0), "0.100 sec/screen");
        EXPECT_EQ(ZoomText(5), "5.000 sec/screen");
        // 50 × 2205 = 110250 frames, so the whole file fits on one screen. The centre is 110250 /
        // 2 = 55125, and half a screen to its left is frame 0.
        EXPECT_EQ(Ui(Zoom), 50);
        EXPECT_EQ(Ui(Centre), 55125);
        EXPECT_EQ(Ui(ScreenSamples[0].recorded), Ramp(0));
        const SCROLLINFO si = Bar();
        // Scroll bar units are frames divided by s. The page is the zoom divided by s: 50 / 2 = 25
        // here, and 50 / 4 = 12 for the longer file in the scroll test.
        EXPECT_EQ(si.nMax, 110250 / 2);
        EXPECT_EQ(si.nPage, 25u);   // s = 2
        EXPECT_EQ(si.nPos, 55125 / 2);

        // A file with no segments: one box, then the unloaded state.
        WriteRecording("bad.sig", 100, &Ramp, 0);
        driver::clearModalLog();
        Open("bad.sig");
        auto boxes = Boxes("File Error");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Invalid recording file\n");
        EXPECT_EQ(Ui(FrameCount), 0);
        EXPECT_EQ(ZoomCount(), 0);
        EXPECT_EQ(Ui(ScreenSamples[0].recorded), 0);
        EXPECT_EQ(Bar().nMax, 0);
        // A refusal clears the data, yet the panel keeps the title of the last file that loaded.
        EXPECT_EQ(driver::textOf(Panel()), "five.sig");
        HScroll(SB_LINERIGHT);
        EXPECT_EQ(Ui(Centre), 0);

        // A name that cannot be opened.
        Open("five.sig");
        driver::clearModalLog();
        driver::answerMessageBoxes(IDYES);   // the dialog asks whether to create it
        Open("missing.sig");
        // Puts the usual answer back, or later boxes would be answered with Yes.
        driver::answerMessageBoxes(IDOK);
        boxes = Boxes("File Error");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Unable to Open File\n");
        EXPECT_EQ(Ui(FrameCount), 0);
        EXPECT_EQ(ZoomCount(), 0);
        HScroll(SB_LINELEFT);
        HScroll(SB_THUMBTRACK, 100);
        EXPECT_EQ(Ui(Centre), 0);
    });
}

TEST(SoundGrabScroll, ArrowsAndThumbKeepTheCentreInsideTheRecording)
{
    RunProgram(nullptr, [] {
        ASSERT_TRUE(driver::answerOpenFile(nullptr));
        WriteRecording("long.sig", 200000, &Ramp);
        Open("long.sig");
        // A thumb message carries 16 bits of position. 200000 / 2 would not fit in them, while
        // 200000 / 4 = 50000 does.
        EXPECT_EQ(Ui(ScrollScale), 4);
        SCROLLINFO si = Bar();
        EXPECT_EQ(si.nMax, 50000);
        EXPECT_EQ(si.nPage, 12u);
        EXPECT_EQ(Ui(Zoom), 50);

        // Smallest zoom: each arrow moves 50 frames.
        driver::onUi([] {
            // CB_SETCURSEL sends no notification of its own, so CBN_SELCHANGE has to be sent by
            // hand for the program to see the new choice.
            SendMessageA(ZoomList, CB_SETCURSEL, 0, 0);
            SendMessageA(DataArea, WM_COMMAND, MAKEWPARAM(IdZoomList, CBN_SELCHANGE), LPARAM(ZoomList));
        });
        EXPECT_EQ(Ui(Zoom), 1);
        const int64_t c0 = Ui(Centre);
        HScroll(SB_LINERIGHT);
        EXPECT_EQ(Ui(Centre), c0 + 50);
        // Half of the 2205 frame screen is 1102 in whole frames, so sample 0 shows the frame 1102
        // before the centre.
        EXPECT_EQ(Ui(ScreenSamples[0].recorded), Ramp(int(c0 + 50 - 1102)));

        driver::onUi([] {
            SendMessageA(ZoomList, CB_SETCURSEL, 5, 0);
            SendMessageA(DataArea, WM_COMMAND, MAKEWPARAM(IdZoomList, CBN_SELCHANGE), LPARAM(ZoomList));
        });
        // Far more presses than the way to the end needs. The limit is checked after each one, so
        // a brief overshoot fails as well.
        for (int i = 0; i < 1000; ++i) {
            HScroll(SB_LINERIGHT);
            ASSERT_LE(Ui(Centre), 200000) << i;
        }
        // The screen still shows the recording's end left of the middle.
        EXPECT_GE(Ui(Centre), 200000 - 11 * 4);
        // Half a screen is 55125 frames, so index i shows frame Centre - 55125 + i. Index 55114 is
        // Centre - 11, which lies inside the recording even when the centre is at 200000.
        EXPECT_EQ(Ui(ScreenSamples[55124 - 10].recorded), Ramp(int(Ui(Centre)) - 10 - 1));
        for (int i = 0; i < 1000; ++i) {
            HScroll(SB_LINELEFT);
            ASSERT_GE(Ui(Centre), 0) << i;
        }
        EXPECT_EQ(Bar().nPos, 0);

        // The thumb at its right end: the last frame within (page - 1)·s of the middle.
        HScroll(SB_THUMBTRACK, 50000 - 11);
        EXPECT_LE(200000 - Ui(Centre), 11 * 4);
    });
}

TEST(SoundGrabRecorder, OneSecondOnTheNullDeviceLeavesAboutSixBlocks)
{
    RunProgram(nullptr, [] {
        ASSERT_TRUE(driver::answerOpenFile(nullptr));
        // The open recorder waits for Record; DONE before Record makes no file.
        PanelClick(IdRecord);
        // Five seconds pass with the dialog open, to show that waiting alone neither captures nor
        // creates the file.
        driver::runFor(5000);
        EXPECT_FALSE(progtest::FileExists(RecordingName));
        ASSERT_TRUE(driver::pressModalButton(IDOK));
        EXPECT_FALSE(progtest::FileExists(RecordingName));

        driver::clearModalLog();
        RecordFor(1000);
        const std::string file = progtest::ReadFile(RecordingName);
        ASSERT_GE(file.size(), 1432u);
        // A block is 2205 frames of 2 bytes, 4410 in all, and only whole blocks may follow the
        // headers.
        EXPECT_EQ((file.size() - 1432) % 4410, 0u);
        const size_t blocks = (file.size() - 1432) / 4410;
        // One second spans ten buffers of 0.1 s, but only five or six of them are expected in the
        // file.
        EXPECT_GE(blocks, 5u);
        EXPECT_LE(blocks, 6u);
        EXPECT_EQ(Ui(FrameCount), int64_t(blocks) * 2205);
        EXPECT_EQ(driver::textOf(Panel()), RecordingName);
        EXPECT_TRUE(Boxes("File Error").empty());

        // A second recording replaces the first.
        RecordFor(500);
        // One block at most is fewer than the five or more of the first take, so data appended to
        // it or left over from it would fail here.
        EXPECT_LE(progtest::ReadFile(RecordingName).size(), 1432u + 4410u);
        driver::savePng(Ui(FrameWindow), "soundgrab_after_recording.png");
    });
}

TEST(SoundGrabRecorder, NoInputDeviceLeavesAnEmptyRecordingAndALaterRecordWorks)
{
    RunProgram(nullptr, [] {
        ASSERT_TRUE(driver::answerOpenFile(nullptr));
        // Names a capture file that does not exist, which makes opening the input device fail. The
        // warning already appears when the dialog opens, before its Record button is pressed.
        setenv("WINLAYER_AUDIO_CAPTURE_FILE", "missing-capture.raw", 1);
        PanelClick(IdRecord);
        const auto warnings = Boxes("Audio Error!");
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].text, "No driver");
        HWND dialog = driver::findWindow(nullptr, "Audio Input");
        ASSERT_NE(dialog, nullptr);
        ClickCentre(driver::findControl(dialog, IdRecordButton));   // the dialog ends
        EXPECT_FALSE(driver::modalOpen());
        EXPECT_EQ(progtest::ReadFile(RecordingName).size(), 1432u);
        EXPECT_EQ(Ui(FrameCount), 0);
        // A recording with headers alone still counts as loaded: the file stays open and the zoom
        // list has one entry, where the unloaded state has none.
        EXPECT_NE(Ui(RecordingFile), INVALID_HANDLE_VALUE);
        EXPECT_EQ(ZoomCount(), 1);
        // The variable belongs to the whole process, so it must go before the next capture can
        // work.
        unsetenv("WINLAYER_AUDIO_CAPTURE_FILE");

        RecordFor(1000);
        EXPECT_GT(progtest::ReadFile(RecordingName).size(), 1432u);
        EXPECT_GT(Ui(FrameCount), 0);
    });
}

TEST(SoundGrabPlayback, TenSecondScreenPlaysNinePointSixSeconds)
{
    RunProgram(nullptr, [] {
        ASSERT_TRUE(driver::answerOpenFile(nullptr));
        // 220500 frames are 10 s and also the largest screen, 100 × 2205.
        WriteRecording("ten.sig", 220500, &Ramp);
        Open("ten.sig");
        ASSERT_EQ(Ui(Zoom), 100);
        HWND trace = Ui(TraceWindows[1]);
        const QImage before = driver::capture(trace);
        const uint64_t start = driver::now();
        PanelClick(IdPlay);
        // The click returns only when playback has ended, so the difference in the driver's clock
        // is the playing time. The bounds sit around 9.6 s, a little less than the 10 s on the
        // screen.
        const uint64_t took = driver::now() - start;
        EXPECT_GE(took, 9500u);
        EXPECT_LE(took, 9800u);
        EXPECT_TRUE(Boxes("Debug").empty());
        // Whatever playing draws over the trace must be gone again afterwards, pixel for pixel.
        EXPECT_TRUE(driver::capture(trace) == before);

        // Without an output device: one box, and the program goes on.
        setenv("WINLAYER_AUDIO", "none", 1);
        PanelClick(IdPlay);
        unsetenv("WINLAYER_AUDIO");
        const auto boxes = Boxes("Debug");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Unable To Open Audio Output");
        EXPECT_TRUE(driver::capture(trace) == before);
    });
}

TEST(SoundGrabRecorder, FileThatCannotBeCreatedEndsTheDialogAndALaterRecordWorks)
{
    RunProgram(nullptr, [] {
        ASSERT_TRUE(driver::answerOpenFile(nullptr));
        // A folder of the recording's name: the file cannot be created.
        ASSERT_EQ(mkdir(RecordingName, 0755), 0);
        PanelClick(IdRecord);
        HWND dialog = driver::findWindow(nullptr, "Audio Input");
        ASSERT_NE(dialog, nullptr);
        ClickCentre(driver::findControl(dialog, IdRecordButton));
        // DONE is never pressed here; the dialog has to close by itself once the file cannot be
        // created.
        EXPECT_FALSE(driver::modalOpen());
        // This box has the recording's name as its caption, unlike the load failures, which use
        // "File Error".
        const auto boxes = Boxes(RecordingName);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Unable to Create File!");
        EXPECT_EQ(Ui(FrameCount), 0);

        // The device and the blocks were given back: the next recording works.
        ASSERT_EQ(rmdir(RecordingName), 0);
        RecordFor(1000);
        EXPECT_GT(progtest::ReadFile(RecordingName).size(), 1432u);
        EXPECT_GT(Ui(FrameCount), 0);
    });
}
