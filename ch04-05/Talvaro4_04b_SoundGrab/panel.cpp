// "1.Control Panel": open, record and play, the sampling and quantisation
// radio buttons, and the hardware and file information boxes.
#include "soundgrab.h"

#include <commdlg.h>
#include <mmsystem.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <cmath>

#include "panel.h"
#include "shell.h"
#include "signal_numeric.h"
#include "tools.h"

// Builds the panel's controls and turns their clicks into the shared settings the rest of the
// program works from. A radio button stores its index and the matching Decimation or Levels value,
// then has the screen processed again and repainted. The push buttons run a dialog, a message box
// or the playback, which converts the processed samples on screen to 8 bits and moves a cursor
// over a trace while they sound. The controls must exist before they are laid out, and PanelWindow
// must be set before a repaint is asked for.
HWND PanelWindow;

namespace {

// Indexed by RateIndex, so the order must match the button texts in Create: entry 2 is 5, and
// 22050 / 5 gives the " 4410 Hz" of the third button.
const int DecimationTable[6] = {1, 2, 5, 10, 20, 50};
// Indexed by BitsIndex in the order of the bits buttons, each entry being two to the power of the
// bits: 3 bits give 8 levels.
const int LevelTable[6] = {65536, 256, 16, 8, 4, 2};

int CharHeight;
HWND OpenButton, RecordButton, PlayButton, SamplingLabel, QuantLabel, HardwareButton, InfoButton;
HWND RateRadios[6], BitsRadios[6];
OPENFILENAMEA OpenRecord;
char OpenName[260];

HWND MakeButton(HWND parent, const char* text, int id)
{
    return CreateControl(parent, "BUTTON", text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, id, Instance);
}

void Create(HWND hwnd)
{
    PanelWindow = hwnd;
    int cw;
    MeasureWindowText(hwnd, &cw, &CharHeight);
    OpenButton = MakeButton(hwnd, "Open File", IdOpen);
    RecordButton = MakeButton(hwnd, "Record Audio", IdRecord);
    PlayButton = MakeButton(hwnd, "Play Audio", IdPlay);
    SamplingLabel = CreateLabel(hwnd, "SAMPLING", Instance);
    QuantLabel = CreateLabel(hwnd, "QUANTIZATION", Instance);
    static const char* const rates[6] = {"22050 Hz", "11025 Hz", " 4410 Hz", " 2205 Hz", "  882 Hz", "  441 Hz"};
    static const char* const bits[6] = {"16 bits", " 8 bits", " 4 bits", " 3 bits", " 2 bits", " 1 bit"};
    // WS_GROUP on the first button of each set starts a new group, so the rates and the bits can
    // be chosen independently. The ids run on from IdRateRadio0 and IdBitsRadio0, which Command
    // relies on to turn an id back into an index.
    for (int j = 0; j < 6; ++j)
        RateRadios[j] = CreateRadio(hwnd, rates[j], IdRateRadio0 + j, j == 0 ? WS_GROUP : 0, Instance);
    for (int j = 0; j < 6; ++j)
        BitsRadios[j] = CreateRadio(hwnd, bits[j], IdBitsRadio0 + j, j == 0 ? WS_GROUP : 0, Instance);
    HardwareButton = MakeButton(hwnd, "Audio Hardware", IdHardware);
    InfoButton = MakeButton(hwnd, "File Information", IdInformation);

    OpenRecord.lStructSize = sizeof OpenRecord;
    OpenRecord.hwndOwner = hwnd;
    // The filter is a list of text and pattern pairs ended by two zero bytes; the second one is
    // the literal's own terminator.
    OpenRecord.lpstrFilter = "Digitized Audio (Talvaro3_04b_SoundGrab_???.*)\0*.sig\0";
    OpenRecord.lpstrFile = OpenName;
    OpenRecord.nMaxFile = sizeof OpenName;
    OpenRecord.lpstrInitialDir = nullptr;
    OpenRecord.lpstrDefExt = "*";
    OpenRecord.Flags = OFN_HIDEREADONLY | OFN_CREATEPROMPT;

    // These defaults hold when a stored index lies outside 0 to 5. In that case no button of the
    // set is checked, the index keeps its value and the tables are not read.
    Decimation = 1;
    Levels = 65536;
    if (RateIndex >= 0 && RateIndex < 6) {
        SendMessageA(RateRadios[RateIndex], BM_SETCHECK, BST_CHECKED, 0);
        Decimation = DecimationTable[RateIndex];
    }
    if (BitsIndex >= 0 && BitsIndex < 6) {
        SendMessageA(BitsRadios[BitsIndex], BM_SETCHECK, BST_CHECKED, 0);
        Levels = LevelTable[BitsIndex];
    }
}

// Positions are fractions of the client area, chosen to fall inside the boxes that Paint draws.
// With H = 480 the radio rows run from y = 170 to 270 in steps of 20, between the box edges near
// 120 and 300. Changing a fraction here means checking the one in Paint.
void Layout(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    const int W = rc.right, H = rc.bottom, r = CharHeight;
    PlaceControl(OpenButton, W / 8, H / 32, 3 * W / 4, 3 * r / 2);
    PlaceControl(RecordButton, W / 8, 3 * H / 32, 3 * W / 4, 3 * r / 2);
    PlaceControl(PlayButton, W / 8, 5 * H / 32, 3 * W / 4, 3 * r / 2);
    PlaceControl(SamplingLabel, 4, 13 * H / 48, 2 * W / 5, 5 * r / 4);
    PlaceControl(QuantLabel, W / 2, 13 * H / 48, 9 * W / 20, 5 * r / 4);
    for (int j = 0; j < 6; ++j) {
        PlaceControl(RateRadios[j], W / 32, (2 * j + 17) * H / 48, 2 * W / 5, 5 * r / 4);
        PlaceControl(BitsRadios[j], 3 * W / 5, (2 * j + 17) * H / 48, W / 3, 5 * r / 4);
    }
    PlaceControl(HardwareButton, W / 16, 35 * H / 48, 2 * W / 3, H / 16);
    PlaceControl(InfoButton, W / 16, 40 * H / 48, 2 * W / 3, H / 16);
}

void Paint(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    const int W = rc.right, H = rc.bottom;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    HGDIOBJ oldPen = SelectObject(dc, Tools.BlackPen2);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    Rectangle(dc, 1, 1, W - 1, H / 4 - 1);
    Rectangle(dc, 1, H / 4 + 1, W - 1, H - 1);
    Rectangle(dc, 3, H / 4 + 3, W - 3, 5 * H / 8 - 1);
    Rectangle(dc, 3, 5 * H / 8 + 1, W - 3, H - 3);
    // The shared pen must be out of the DC before EndPaint releases it, so the old objects go back
    // first.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    EndPaint(hwnd, &ps);
}

// UpdateWindow makes the panel repaint at once instead of waiting for the message queue to run
// empty.
void ScreenChanged()
{
    RepaintScreen();
    InvalidateRect(PanelWindow, nullptr, TRUE);
    UpdateWindow(PanelWindow);
}

void Open()
{
    // The dialog edits a copy that starts with the current name, so cancelling leaves
    // CurrentFileName as it was.
    snprintf(OpenName, sizeof OpenName, "%s", CurrentFileName);
    if (!GetOpenFileNameA(&OpenRecord))
        return;
    snprintf(CurrentFileName, sizeof CurrentFileName, "%s", OpenName);
    LoadRecording();
}

void RecordAudio(HWND hwnd)
{
    // The recording file is closed before the modal dialog runs. Afterwards DefaultRecordingName
    // becomes the current name and is loaded, whatever the dialog returned.
    CloseRecordingFile();
    DialogBoxA(Instance, "AUDIOIN", hwnd, &AudioInDialogProc);
    snprintf(CurrentFileName, sizeof CurrentFileName, "%s", DefaultRecordingName);
    LoadRecording();
}

// Appends four lines to the text already in out, which must therefore be zero-terminated on entry.
// Each pass measures the text again and passes on only the room left, so a full buffer cuts the
// text short instead of overflowing.
void FormatFlags(char* out, size_t size, DWORD formats)
{
    static const char* const labels[4] = {"22 kHz mono  8 bits:", "22 kHz mono 16 bits:", "22 kHz stereo  8 bits:",
                                          "22 kHz stereo 16 bits:"};
    static const DWORD flags[4] = {WAVE_FORMAT_2M08, WAVE_FORMAT_2M16, WAVE_FORMAT_2S08, WAVE_FORMAT_2S16};
    for (int i = 0; i < 4; ++i) {
        const size_t used = strlen(out);
        snprintf(out + used, size - used, "%s%s", labels[i], (formats & flags[i]) ? "Yes\n" : "No\n");
    }
}

void Hardware(HWND hwnd)
{
    WAVEINCAPSA in = {};
    WAVEOUTCAPSA out = {};
    waveInGetDevCapsA(WAVE_MAPPER, &in, sizeof in);
    waveOutGetDevCapsA(WAVE_MAPPER, &out, sizeof out);
    // One byte longer than the product name field and zeroed, so the copy ends in a zero even if
    // the name fills the whole field.
    char name[sizeof in.szPname + 1] = "";
    memcpy(name, in.szPname, sizeof in.szPname);
    char text[1024];
    snprintf(text, sizeof text, "Product Name:%s\n\n Input Capabilities\n ---------------------------\n", name);
    FormatFlags(text, sizeof text, in.dwFormats);
    const size_t used = strlen(text);
    snprintf(text + used, sizeof text - used, "\n Output Capabilities\n ---------------------------\n");
    FormatFlags(text, sizeof text, out.dwFormats);
    MessageBoxA(hwnd, text, "Audio Card Capabilities", MB_ICONINFORMATION);
}

void Append(char* out, size_t size, const char* line)
{
    const size_t used = strlen(out);
    snprintf(out + used, size - used, "%s", line);
}

}  // namespace

void FileInformationText(char* out, size_t size)
{
    static const char* const months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char title[260];
    CurrentFileTitle(title, sizeof title);
    // The type is ten bytes without a terminator of its own; the eleventh byte here supplies it.
    char type[11] = "";
    memcpy(type, RecordingHeader + 996, 10);
    // One signed byte holds both parts of the version: 25 prints as 2.5.
    const int version = int(int8_t(RecordingHeader[8]));
    // The duration of what is loaded; nothing loaded is no time at all.
    const int64_t frames = FrameCount;
    // Whole seconds come from the division and hundredths from its remainder, both cut off rather
    // than rounded. If Rate is 22050, 1000000 frames give 45 seconds and 7750 frames over, shown
    // as 00:00:45.35.
    const int64_t seconds = frames / Rate;
    const int month = int(int8_t(RecordingHeader[55]));
    char line[100];
    snprintf(out, size, "\n Data File Details\n ---------------------------\n");
    snprintf(line, sizeof line, "File Name: %s\n", title);
    Append(out, size, line);
    snprintf(line, sizeof line, "Type: %s, Data Version %d.%d\n\n", type, version / 10, version % 10);
    Append(out, size, line);
    snprintf(line, sizeof line, "Sampling rate: %d Hz\n\n", int(GetU16(RecordingHeader, 18)));
    Append(out, size, line);
    snprintf(line, sizeof line, "Record Duration: %02d:%02d:%02d.%02d\n\n", int(seconds / 3600),
             int((seconds % 3600) / 60), int(seconds % 60), int((frames % Rate) * 100 / Rate));
    Append(out, size, line);
    snprintf(line, sizeof line, "Recording Date: %02d-%3s-%04d\n", int(int8_t(RecordingHeader[54])),
             month >= 1 && month <= 12 ? months[month - 1] : "???", GetS16(RecordingHeader, 52));
    Append(out, size, line);
    // Hours are taken from byte 1 and minutes from byte 0, so the indices are deliberately not in
    // rising order.
    snprintf(line, sizeof line, "Recording Time: %02d:%02d:%02d", int(SegmentHeader[1]), int(SegmentHeader[0]),
             int(SegmentHeader[3]));
    Append(out, size, line);
}

// Maps a signed 16-bit value to an unsigned 8-bit one with silence at 127. 0 gives 127, 32767
// gives 254.996 and so 254, and -32768 gives -1, which the clamp raises to 0. The clamp also
// catches processed values beyond the 16-bit range.
int PlaybackByte(int v)
{
    const double b = std::trunc(static_cast<double>(v) * 256.0 / 65536.0 + 127.0);
    return int(std::clamp(b, 0.0, 255.0));
}

namespace {

void Debug(HWND hwnd, const char* text)
{
    MessageBoxA(hwnd, text, "Debug", MB_OK);
}

void Play(HWND hwnd)
{
    // One byte is written per sample, so ColumnsPerScreen * Zoom must not exceed MaxScreen, the
    // size of the block.
    const int samples = ColumnsPerScreen * Zoom;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, MaxScreen);
    if (!block) {
        Debug(hwnd, "Unable to Allocate Memory");
        return;
    }
    auto* data = static_cast<uint8_t*>(GlobalLock(block));
    if (!data) {
        Debug(hwnd, "Unable to Lock Memory");
        GlobalFree(block);
        return;
    }
    // Undoes the lock and the allocation together. Each exit from here on must call it, after
    // closing the device if that was opened.
    auto release = [&] {
        GlobalUnlock(block);
        GlobalFree(block);
    };
    WAVEFORMATEX format;
    RecorderFormat(&format, 8);
    HWAVEOUT device = nullptr;
    // The device's notifications go to the panel window, whose procedure has no case for them;
    // progress is polled in the loop below instead.
    if (waveOutOpen(&device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(hwnd), 0, CALLBACK_WINDOW) !=
        MMSYSERR_NOERROR) {
        Debug(hwnd, "Unable To Open Audio Output");
        release();
        return;
    }
    for (int p = 0; p < samples; ++p)
        data[p] = uint8_t(PlaybackByte(ScreenSamples[p].processed));
    WAVEHDR header = {};
    header.lpData = reinterpret_cast<LPSTR>(data);
    header.dwBufferLength = DWORD(samples);
    header.dwFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
    header.dwLoops = 1;
    // The driver accepts only a prepared header. From here on each exit must unprepare it before
    // closing the device and freeing the samples.
    if (waveOutPrepareHeader(device, &header, sizeof header) != MMSYSERR_NOERROR) {
        Debug(hwnd, "Error with Output Header");
        waveOutClose(device);
        release();
        return;
    }
    // The low word is the left channel and the high word the right, so this sets both to full
    // volume.
    if (waveOutSetVolume(device, 0xFFFFFFFF) != MMSYSERR_NOERROR) {
        Debug(hwnd, "Error with Output Volume");
        waveOutUnprepareHeader(device, &header, sizeof header);
        waveOutClose(device);
        release();
        return;
    }

    // Prepares a one-pixel-wide picture of the cursor line. Failures from here on are reported but
    // do not stop the sound; without either DC the cursor is simply not drawn.
    HWND trace = TraceWindows[1];
    HDC dc = GetDC(trace);
    if (!dc)
        Debug(hwnd, "No DC");
    RECT rc = {};
    GetClientRect(trace, &rc);
    const int h = rc.bottom - rc.top, w = rc.right - rc.left;
    HDC memory = CreateCompatibleDC(dc);
    if (!memory)
        Debug(hwnd, "CreateCompDC");
    // Made compatible with the window's DC, because a new memory DC holds a monochrome bitmap and
    // would yield a monochrome one.
    HBITMAP cursor = CreateCompatibleBitmap(dc, 1, h > 0 ? h : 1);
    if (!cursor)
        Debug(hwnd, "CreateCompBM");
    HGDIOBJ oldBitmap = memory && cursor ? SelectObject(memory, cursor) : nullptr;
    if (!oldBitmap)
        Debug(hwnd, "SelObj");
    if (memory) {
        // Black pixels leave the trace unchanged under SRCINVERT, so any part the line does not
        // cover has no effect. OPAQUE with a white background makes the gaps of a styled pen
        // invert what lies below.
        PatBlt(memory, 0, 0, 1, h, BLACKNESS);
        SetBkMode(memory, OPAQUE);
        SetBkColor(memory, 0xFFFFFF);
        HGDIOBJ oldPen = SelectObject(memory, DottedGreenPen);
        MoveToEx(memory, 0, 0, nullptr);
        LineTo(memory, 0, h);
        SelectObject(memory, oldPen);
    }

    const MMRESULT wrote = waveOutWrite(device, &header, sizeof header);
    if (wrote != MMSYSERR_NOERROR) {
        char text[100] = "Error Writing Output\n";
        const char* why = wrote == MMSYSERR_INVALHANDLE ? "Invalid Device Handle"
                          : wrote == MMSYSERR_NODRIVER  ? "No Device Driver"
                          : wrote == MMSYSERR_NOMEM     ? "No Memory"
                          : wrote == WAVERR_UNPREPARED  ? "Data Unprepared"
                                                        : "";
        Append(text, sizeof text, why);
        Debug(hwnd, text);
    } else {
        const DWORD start = GetTickCount();
        // Moves the cursor through 25 places. For each, the line is drawn, the loop waits until
        // the device has played up to that place, and the line is removed. With 1000 samples, step
        // 5 stands at a fifth of the width and waits for sample 200.
        for (int j = 0; j < 25; ++j) {
            const int x = rc.left + (j * w) / 25;
            if (dc && memory)
                BitBlt(dc, x, 0, 1, h, memory, 0, 0, SRCINVERT);
            // The product is formed in 64 bits so that it cannot overflow before the division.
            const DWORD target = DWORD((int64_t(j) * Zoom * ColumnsPerScreen) / 25);
            // A device that stops reporting progress frees the program a
            // second after the stretch should have played.
            const DWORD limit = DWORD(double(target) / 22.05) + 1000;
            for (;;) {
                MMTIME t = {};
                t.wType = TIME_SAMPLES;
                waveOutGetPosition(device, &t, sizeof t);
                // The unsigned difference stays right when the tick count wraps past zero.
                if (t.u.sample >= target || GetTickCount() - start > limit)
                    break;
            }
            // Drawing the same picture a second time with SRCINVERT restores the pixels, so the
            // trace needs no repaint between steps.
            if (dc && memory)
                BitBlt(dc, x, 0, 1, h, memory, 0, 0, SRCINVERT);
        }
    }
    if (dc)
        ReleaseDC(trace, dc);
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    if (memory) {
        if (oldBitmap)
            SelectObject(memory, oldBitmap);
        DeleteDC(memory);
    }
    if (cursor)
        DeleteObject(cursor);
    // The reset returns the buffer from the driver; a buffer still queued could be neither
    // unprepared nor its device closed. The header is a local and the samples are in the block, so
    // all this must finish before either goes away.
    waveOutReset(device);
    waveOutUnprepareHeader(device, &header, sizeof header);
    waveOutClose(device);
    release();
    if (wrote != MMSYSERR_NOERROR)
        return;
    ProcessScreen();
    ScreenChanged();
}

// A radio button changes a setting and goes on to the processing at the end; the push buttons
// return before it. The two id ranges are tested first, and ids known to neither part do nothing.
void Command(HWND hwnd, WPARAM wParam)
{
    const int id = LOWORD(wParam);
    if (id >= IdRateRadio0 && id < IdRateRadio0 + 6) {
        RateIndex = id - IdRateRadio0;
        Decimation = DecimationTable[RateIndex];
    } else if (id >= IdBitsRadio0 && id < IdBitsRadio0 + 6) {
        BitsIndex = id - IdBitsRadio0;
        Levels = LevelTable[BitsIndex];
    } else {
        switch (id) {
        case IdOpen: Open(); break;
        case IdRecord: RecordAudio(hwnd); break;
        case IdPlay: Play(hwnd); break;
        case IdHardware: Hardware(hwnd); break;
        case IdInformation: {
            char text[1024];
            FileInformationText(text, sizeof text);
            MessageBoxA(hwnd, text, "File Information", MB_ICONINFORMATION);
            break;
        }
        }
        return;
    }
    // The samples must be processed with the new setting before the repaint, or the windows would
    // show the old result.
    ProcessScreen();
    ScreenChanged();
}

}  // namespace

// Windows sends WM_CREATE before the first WM_SIZE, so Layout finds the controls and CharHeight
// already set.
LRESULT CALLBACK MdiAudioPanelChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        Create(hwnd);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        Layout(hwnd);
        return 0;
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    case WM_COMMAND:
        Command(hwnd, wParam);
        return 0;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        ChildRecordFree(hwnd);
        return 0;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}
