// The loaded recording and its current screen: 2205 columns of Z frames
// each around the centre, the recorded samples, their sampled-and-quantised
// copy and the largest and smallest value of every column.
#include "soundgrab.h"

#include <commdlg.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <vector>

// Frames per column for each zoom entry. SetUpDataArea lists the entries in this order from 0, so
// a list index is also an index here. The largest zoom needs 2205 * 100 = 220500 places in
// ScreenSamples.
const int ZoomTable[7] = {1, 2, 5, 10, 20, 50, 100};

char CurrentFileName[260];
HANDLE RecordingFile = INVALID_HANDLE_VALUE;
// These are the values of an empty screen, which UnloadRecording restores. Rate 1 and LargestCode
// 0 keep the divisions by Rate and by 2 * LargestCode + 1 valid with nothing loaded.
int Rate = 1, Channels = 1, BytesPerSample = 2, LargestCode = 0, CodeCount = 256, W = 0;
int64_t FrameCount = 0;
int64_t DataStart = 0;
int ScrollScale = 1;
int ZoomEntries = 0;
int Zoom = 1;
int64_t Centre = 0;
ScreenSample ScreenSamples[MaxScreen];
Envelope ColumnEnvelope[ColumnsPerScreen][2];
int Decimation = 1;
int Levels = 65536;

int Quantise(int x, int largestCode, int levels)
{
    // Needs at least 2 levels, because of this division. The code is mapped to a fraction from 0
    // to just under 1, then cut to a whole level: with largestCode 127 and 4 levels, -127 gives
    // level 0, 0 gives 127 / 255 * 4 = 1.99 and so level 1, and 127 gives 3.98 and so level 3.
    const int step = DisplayRange / (levels - 1);
    const float fraction = static_cast<float>(x + largestCode) / static_cast<float>(2 * largestCode + 1);
    const float level = static_cast<float>(fraction * static_cast<float>(levels));
    return step * static_cast<int>(level) - 32767;
}

int ScrollScaleFor(int64_t frames)
{
    if (frames <= 65535)
        return 1;
    // Rounded up, so that frames divided by the scale never exceeds 65535 and a thumb position
    // fits the 16 bits of a scroll message: 100000 frames give scale 2 and positions up to 50000.
    return int(frames / 65535 + (frames % 65535 ? 1 : 0));
}

void CloseRecordingFile()
{
    if (RecordingFile != INVALID_HANDLE_VALUE)
        CloseHandle(RecordingFile);
    RecordingFile = INVALID_HANDLE_VALUE;
}

void CurrentFileTitle(char* out, int size)
{
    out[0] = 0;
    // A nonzero return means no title was made; the full name is used then, cut to the buffer
    // size.
    if (GetFileTitleA(CurrentFileName, out, WORD(size)) != 0)
        snprintf(out, size_t(size), "%s", CurrentFileName);
}

void ProcessScreen()
{
    const int positions = ColumnsPerScreen * Zoom;
    // Sample and hold: the first sample of each block is quantised and repeated over the whole
    // block. The blocks count from the left edge of the screen, and the last may be shorter.
    // Decimation must be at least 1 or the loop would not advance.
    for (int block = 0; block < positions; block += Decimation) {
        const int held = Quantise(ScreenSamples[block].recorded, LargestCode, Levels);
        const int end = std::min(block + Decimation, positions);
        for (int p = block; p < end; ++p)
            ScreenSamples[p].processed = held;
    }
    for (int j = 0; j < ColumnsPerScreen; ++j) {
        // The seeds are the wrong way round on purpose, largest at the bottom and smallest at the
        // top, so that the column's samples pull both to their real extremes.
        Envelope rec = {-LargestCode, LargestCode}, pro = {-W, W};
        for (int p = j * Zoom; p < (j + 1) * Zoom; ++p) {
            const ScreenSample& s = ScreenSamples[p];
            rec.largest = std::max(rec.largest, s.recorded);
            rec.smallest = std::min(rec.smallest, s.recorded);
            pro.largest = std::max(pro.largest, s.processed);
            pro.smallest = std::min(pro.smallest, s.processed);
        }
        ColumnEnvelope[j][0] = rec;
        ColumnEnvelope[j][1] = pro;
    }
}

void ReadScreen(int64_t centre)
{
    const int positions = ColumnsPerScreen * Zoom;
    // May be negative near the start of the recording. At zoom 1 with centre 0 it is -1102, so
    // frames 0 to 1102 land in positions 1102 to 2204 and the places before them keep the 0 set
    // below.
    const int64_t first = centre - positions / 2;
    for (int p = 0; p < positions; ++p)
        ScreenSamples[p].recorded = 0;
    const int64_t from = std::max<int64_t>(first, 0);
    const int64_t to = std::min<int64_t>(first + positions, FrameCount);
    if (RecordingFile != INVALID_HANDLE_VALUE && from < to) {
        const int frameBytes = BytesPerSample * Channels;
        const int64_t offset = DataStart + from * frameBytes;
        LONG high = LONG(offset >> 32);
        SetFilePointer(RecordingFile, LONG(uint32_t(offset)), &high, FILE_BEGIN);
        // The frames in order, in chunks; a failed or short read leaves 0.
        static std::vector<uint8_t> chunk;
        const int64_t chunkFrames = 4096;
        chunk.resize(size_t(chunkFrames * frameBytes));
        for (int64_t f = from; f < to; f += chunkFrames) {
            const int64_t count = std::min(chunkFrames, to - f);
            DWORD got = 0;
            if (!ReadFile(RecordingFile, chunk.data(), DWORD(count * frameBytes), &got, nullptr))
                got = 0;
            const int64_t whole = got / frameBytes;
            for (int64_t i = 0; i < whole; ++i) {
                const uint8_t* s = chunk.data() + i * frameBytes;
                // Only the first channel of a frame is taken. One-byte samples are signed,
                // two-byte ones signed with the low byte first.
                const int v = BytesPerSample == 1 ? int(int8_t(s[0])) : int(int16_t(s[0] | s[1] << 8));
                ScreenSamples[f + i - first].recorded = v;
            }
            // The reads follow on from each other without a new seek, so after a short one the
            // later frames would land in the wrong places.
            if (whole < count)
                break;
        }
    }
    ProcessScreen();
}

void UnloadRecording()
{
    CloseRecordingFile();
    Rate = 1;
    Channels = 1;
    BytesPerSample = 2;
    LargestCode = 0;
    CodeCount = 256;
    W = 0;
    FrameCount = 0;
    DataStart = 0;
    ScrollScale = 1;
    ZoomEntries = 0;
    Zoom = 1;
    Centre = 0;
    memset(ScreenSamples, 0, sizeof ScreenSamples);
    // The envelopes are rebuilt from the cleared samples before the repaint, because the traces
    // are drawn from the envelopes alone.
    ProcessScreen();
    SetUpDataArea();
    RepaintScreen();
}

namespace {

void FileError(const char* text)
{
    MessageBoxA(PanelWindow, text, "File Error", MB_OK);
}

void ShowRefusal(ReadResult r)
{
    char text[100];
    switch (r) {
    case ReadResult::NotVoluntary:
        MessageBoxA(PanelWindow, "Not voluntary data\n", "Error", MB_OK);
        break;
    case ReadResult::ChannelsRedefined:
        snprintf(text, sizeof text, "Max.channels redefined%d\n", int(GetU16(RecordingHeader, 12)));
        FileError(text);
        break;
    case ReadResult::SegmentsRedefined:
        snprintf(text, sizeof text, "Max.segments redefined:%d\n%d\n", GetS16(SegmentTable, 0), GetS16(SegmentTable, 2));
        FileError(text);
        break;
    default:
        FileError("Invalid recording file\n");
        break;
    }
}

}  // namespace

void LoadRecording()
{
    // The old handle goes first. A loaded file stays open, shared for reading only, so Record
    // cannot create the same file anew until it is closed.
    CloseRecordingFile();
    HANDLE file = CreateFileA(CurrentFileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        FileError("Unable to Open File\n");
        UnloadRecording();
        return;
    }
    DWORD high = 0;
    const DWORD low = GetFileSize(file, &high);
    const int64_t size = int64_t(uint64_t(high) << 32 | low);
    RecordingInfo info;
    const ReadResult r = ReadRecordingHeaders(file, size, &info);
    if (r != ReadResult::Accepted) {
        CloseHandle(file);
        ShowRefusal(r);
        UnloadRecording();
        return;
    }
    RecordingFile = file;
    Rate = info.rate;
    Channels = info.channels;
    BytesPerSample = info.bytesPerSample;
    LargestCode = info.largestCode;
    CodeCount = 2 * LargestCode + 1;
    FrameCount = info.frames;
    DataStart = info.dataStart;
    W = DisplayRange / 2 - 1;

    char title[260];
    CurrentFileTitle(title, sizeof title);
    SetWindowTextA(PanelWindow, title);

    ScrollScale = ScrollScaleFor(FrameCount);
    ZoomEntries = 0;
    // Keeps the largest zoom whose full screen fits the recording: 44100 frames just fill 20 *
    // 2205, so entry 4 is kept. A recording shorter than 2205 frames stays at entry 0.
    for (int k = 0; k < 7; ++k)
        if (FrameCount >= int64_t(ZoomTable[k]) * ColumnsPerScreen)
            ZoomEntries = k;
    Zoom = ZoomTable[ZoomEntries];
    // Must follow the settings of FrameCount, Rate, ScrollScale and ZoomEntries, from which the
    // scroll range and the zoom texts are made.
    SetUpDataArea();
    Centre = FrameCount / 2;
    ReadScreen(Centre);
    RepaintScreen();
    LayOutSignalWindow();
}
