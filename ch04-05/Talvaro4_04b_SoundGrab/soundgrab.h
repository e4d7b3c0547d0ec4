// Audio digitisation: the student records sound into a ".sig" recording file
// (or opens one) and sees one screen of it (0.1 to 10 s) as recorded and as
// sampled at a lower rate and quantised to fewer levels, pages and zooms
// through it and plays the discrete screen. No timer, no pause.
#pragma once

#include <windows.h>
#include <mmsystem.h>

#include <cstdint>

// ------------------------------------------------------------------ recording file
constexpr int HeaderSize = 1008;
constexpr int TableSize = 212;
constexpr int SegmentHeaderSize = 204;
constexpr int RecordingHeadersSize = HeaderSize + TableSize + 8 + SegmentHeaderSize;  // 1432
constexpr int FirstSegmentOffset = 1228;
constexpr int BlockFrames = 2205;                 // one 0.1 s capture buffer
constexpr int BlockBytes = 2 * BlockFrames;
constexpr int RecordRate = 22050;

// The three records, kept between loads: every field little-endian at its offset.
extern uint8_t RecordingHeader[HeaderSize];
extern uint8_t SegmentTable[TableSize];
extern uint8_t SegmentHeader[SegmentHeaderSize];

unsigned GetU8(const uint8_t* r, int at);
unsigned GetU16(const uint8_t* r, int at);
int GetS16(const uint8_t* r, int at);
uint32_t GetU32(const uint8_t* r, int at);
void PutU8(uint8_t* r, int at, unsigned v);
void PutU16(uint8_t* r, int at, unsigned v);
void PutU32(uint8_t* r, int at, uint32_t v);

// Sets the writer's fields of the three records (date and time from two
// reads of the local clock) and writes the 1432 header bytes at the file's
// current position. Returns whether every byte was written.
bool WriteRecordingHeaders(HANDLE file);

// What the reader takes from an accepted file.
struct RecordingInfo {
    int rate = 1;
    int channels = 1;
    int bytesPerSample = 2;
    int largestCode = 0;            // X
    int64_t frames = 0;             // N of segment 0
    int64_t dataStart = 0;          // offset[0] + 204
};

enum class ReadResult {
    Accepted,
    NotVoluntary,      // kind byte not 0
    ChannelsRedefined, // maximum channels not 32 or the second constant not 64
    SegmentsRedefined, // table maximum not 50
    Invalid,           // a field this reader cannot use (count, channels, rate, bits, offsets, size)
};

// Reads the records from an open file of the given size and checks them;
// fills *info only for an accepted file. The records keep the bytes read.
ReadResult ReadRecordingHeaders(HANDLE file, int64_t size, RecordingInfo* info);

// ------------------------------------------------------------------ screen and quantiser
constexpr int ColumnsPerScreen = 2205;
constexpr int MaxScreen = 100 * ColumnsPerScreen;
constexpr int DisplayRange = 65536;
extern const int ZoomTable[7];

struct ScreenSample {
    int recorded, processed;
};
struct Envelope {
    int largest, smallest;
};

extern char CurrentFileName[260];
extern HANDLE RecordingFile;
extern int Rate, Channels, BytesPerSample, LargestCode, CodeCount, W;
extern int64_t FrameCount;          // N
extern int64_t DataStart;
extern int ScrollScale;             // s
extern int ZoomEntries;             // K
extern int Zoom;                    // Z
extern int64_t Centre;
extern ScreenSample ScreenSamples[MaxScreen];
extern Envelope ColumnEnvelope[ColumnsPerScreen][2];
extern int Decimation;              // D
extern int Levels;                  // L

int Quantise(int x, int largestCode, int levels);
int ScrollScaleFor(int64_t frames);
// Opens CurrentFileName and shows its middle, or shows why it cannot.
void LoadRecording();
// Back to the state before any load (after a refusal or an open failure).
void UnloadRecording();
void ReadScreen(int64_t centre);
void ProcessScreen();
void CloseRecordingFile();
// The current file's title (its name without the folder).
void CurrentFileTitle(char* out, int size);

// ------------------------------------------------------------------ settings
extern int RateIndex, BitsIndex;
extern const char* const DefaultRecordingName;   // "Talvaro3_04b_SoundGrab_000.sig"
constexpr const char* SoundGrabSettingsName = "Talvaro3_04b_SoundGrab.cfg";
void LoadSoundGrabSettings();
void SaveSoundGrabSettings();

// ------------------------------------------------------------------ windows
LRESULT CALLBACK MdiAudioPanelChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiSampledSignalsChildProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK AudioInDialogProc(HWND, UINT, WPARAM, LPARAM);
void RegisterSignalClasses();
// Places the signal window's inner windows for the last measured size.
void LayOutSignalWindow();
// Repaints both traces, the centre line and the time label.
void RepaintScreen();
// The scroll bar and zoom list of the data area after a load (or unload).
void SetUpDataArea();
// Mono PCM at 22050 frames per second with 8 or 16 bits.
void RecorderFormat(WAVEFORMATEX* format, int bits);
// 8-bit playback sample of a processed value, clamped to 0 .. 255.
int PlaybackByte(int v);

extern HWND PanelWindow, SignalWindow, DataArea, TraceWindows[2], CaptionWindows[2];
extern HWND CentreLine, TimeLabel, ZoomList;

enum {
    IdOpen = 3001,
    IdRecord = 3002,
    IdPlay = 3003,
    IdRateRadio0 = 3011,
    IdBitsRadio0 = 3021,
    IdHardware = 1200,
    IdInformation = 1201,
    IdZoomList = 321,
    IdRecordButton = 373,
};

// The text of the "File Information" box.
void FileInformationText(char* out, size_t size);

// Drawing tools beyond the reference set.
extern HPEN DottedGreenPen, DottedBluePen, DottedLightBluePen;
