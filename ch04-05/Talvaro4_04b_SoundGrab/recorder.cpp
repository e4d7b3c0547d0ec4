// The recorder: the "AUDIOIN" dialog captures 22050 Hz 16-bit mono sound in
// 0.1 s buffers into "Talvaro3_04b_SoundGrab_000.sig". The first four
// buffers are dropped; every later full buffer is appended to the file.
#include "soundgrab.h"

#include <mmsystem.h>
#include <stdio.h>
#include <string.h>

namespace {

// The order is relied on in two places: Header and Init add 0 or 1 to the first header and first
// buffer entry, and the sizes in Init follow this list entry by entry.
enum { BlockHeader1, BlockHeader2, BlockBuffer1, BlockBuffer2, BlockCopy, BlockWrite, BlockCount };

struct Recorder {
    char fileName[260];
    HGLOBAL blocks[BlockCount];
    void* memory[BlockCount];
    HWAVEIN device;
    bool deviceOpen;
    bool started;
    bool recording;
    // Starts at -3 and rises by one per buffer handled. Only values above 0 are written, so -3,
    // -2, -1 and 0 are the four dropped ones, about 0.4 s of sound.
    int blockCounter;
    HANDLE file;
};

Recorder Rec;

WAVEHDR* Header(int i) { return static_cast<WAVEHDR*>(Rec.memory[BlockHeader1 + i]); }

// Whatever the dialog acquired is given back, however it ends.
void Release(HWND dialog, INT_PTR result)
{
    if (Rec.deviceOpen) {
        // The order matters: the reset hands queued buffers back, a header may be unprepared only
        // once it is off the queue, and the device must be closed before the blocks it fills are
        // freed.
        if (Rec.started)
            waveInReset(Rec.device);
        for (int i = 0; i < 2; ++i)
            if (Header(i) && (Header(i)->dwFlags & WHDR_PREPARED))
                waveInUnprepareHeader(Rec.device, Header(i), sizeof(WAVEHDR));
        waveInClose(Rec.device);
    }
    Rec.deviceOpen = Rec.started = Rec.recording = false;
    if (Rec.file != INVALID_HANDLE_VALUE)
        CloseHandle(Rec.file);
    Rec.file = INVALID_HANDLE_VALUE;
    for (int i = 0; i < BlockCount; ++i) {
        if (Rec.blocks[i]) {
            GlobalUnlock(Rec.blocks[i]);
            GlobalFree(Rec.blocks[i]);
        }
        Rec.blocks[i] = nullptr;
        Rec.memory[i] = nullptr;
    }
    EndDialog(dialog, result);
}

const char* OpenFailureText(MMRESULT r)
{
    switch (r) {
    case MMSYSERR_ALLOCATED: return "already allocated";
    case MMSYSERR_BADDEVICEID: return "DEVICE identifier out of range";
    case MMSYSERR_NODRIVER: return "No driver";
    case MMSYSERR_NOMEM: return "No memory";
    case WAVERR_BADFORMAT: return "Unsupported audio format";
    default: return "Unable to open the audio input";
    }
}

void Init(HWND dialog)
{
    memset(&Rec, 0, sizeof Rec);
    // The cleared record holds 0 here, which is not the mark of "no file" that Release tests for.
    Rec.file = INVALID_HANDLE_VALUE;
    snprintf(Rec.fileName, sizeof Rec.fileName, "%s", DefaultRecordingName);
    const SIZE_T sizes[BlockCount] = {sizeof(WAVEHDR), sizeof(WAVEHDR), BlockBytes, BlockBytes, BlockBytes, BlockBytes};
    for (int i = 0; i < BlockCount; ++i) {
        Rec.blocks[i] = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, sizes[i]);
        Rec.memory[i] = Rec.blocks[i] ? GlobalLock(Rec.blocks[i]) : nullptr;
        // A failure here or in waveInOpen leaves the dialog up with deviceOpen false. Record then
        // ends it with result 0, and Release copes with the blocks that are still null.
        if (!Rec.memory[i]) {
            MessageBoxA(dialog, "No memory", "Audio Error!", MB_ICONWARNING);
            return;
        }
    }
    WAVEFORMATEX format;
    RecorderFormat(&format, 16);
    const MMRESULT r = waveInOpen(&Rec.device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(dialog), 0,
                                  CALLBACK_WINDOW);
    if (r != MMSYSERR_NOERROR) {
        MessageBoxA(dialog, OpenFailureText(r), "Audio Error!", MB_ICONWARNING);
        return;
    }
    Rec.deviceOpen = true;
    for (int i = 0; i < 2; ++i) {
        WAVEHDR* h = Header(i);
        // Each header is tied to its own buffer for the life of the dialog. The flags must be zero
        // before the header is prepared.
        h->lpData = static_cast<LPSTR>(Rec.memory[BlockBuffer1 + i]);
        h->dwBufferLength = BlockBytes;
        h->dwBytesRecorded = 0;
        h->dwUser = 0;
        h->dwFlags = 0;
        h->dwLoops = 1;
        waveInPrepareHeader(Rec.device, h, sizeof(WAVEHDR));
    }
    Rec.recording = false;
}

void Record(HWND dialog)
{
    if (Rec.recording)
        return;
    Rec.file = CreateFileA(Rec.fileName, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (Rec.file == INVALID_HANDLE_VALUE) {
        MessageBoxA(dialog, "Unable to Create File!", Rec.fileName, MB_ICONINFORMATION);
        Release(dialog, 0);
        return;
    }
    WriteRecordingHeaders(Rec.file);
    if (!Rec.deviceOpen || !Rec.memory[BlockWrite]) {
        Release(dialog, 0);
        return;
    }
    Rec.recording = true;
    Rec.blockCounter = -3;
    // Both buffers are queued before the start, so one can fill while the other is being copied.
    for (int i = 0; i < 2; ++i)
        waveInAddBuffer(Rec.device, Header(i), sizeof(WAVEHDR));
    // Set before waveInStart is tried: the buffers are queued by now, so a failed start also needs
    // the reset in Release.
    Rec.started = true;
    if (waveInStart(Rec.device) != MMSYSERR_NOERROR)
        Release(dialog, 0);
}

void BufferFilled(HWND dialog, WAVEHDR* header)
{
    // Only while recording: buffers the device gives back after DONE point
    // into blocks that are already freed.
    if (!Rec.recording)
        return;
    // The reported count is capped at the block size so that the copy cannot run past BlockCopy.
    const DWORD got = header->dwBytesRecorded < DWORD(BlockBytes) ? header->dwBytesRecorded : DWORD(BlockBytes);
    memcpy(Rec.memory[BlockCopy], header->lpData, got);
    memcpy(Rec.memory[BlockWrite], Rec.memory[BlockCopy], BlockBytes);
    if (Rec.blockCounter > 0) {
        DWORD written = 0;
        if (!WriteFile(Rec.file, Rec.memory[BlockWrite], BlockBytes, &written, nullptr) || written != DWORD(BlockBytes))
            return;
    }
    // The buffer goes back to the device only after its bytes are copied out, since the device may
    // overwrite it from then on.
    waveInAddBuffer(Rec.device, header, sizeof(WAVEHDR));
    char caption[32];
    snprintf(caption, sizeof caption, "Record:%4d", Rec.blockCounter);
    ++Rec.blockCounter;
    SetWindowTextA(dialog, caption);
}

}  // namespace

void RecorderFormat(WAVEFORMATEX* format, int bits)
{
    *format = {};
    format->wFormatTag = WAVE_FORMAT_PCM;
    format->nChannels = 1;
    format->nSamplesPerSec = RecordRate;
    format->wBitsPerSample = WORD(bits);
    // With one channel a frame is one sample: 16 bits give 2 bytes, and 22050 frames a second give
    // 44100 bytes a second.
    format->nBlockAlign = WORD(bits / 8);
    format->nAvgBytesPerSec = DWORD(RecordRate * (bits / 8));
}

INT_PTR CALLBACK AudioInDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        Init(dialog);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == IdRecordButton)
            Record(dialog);
        else if (LOWORD(wParam) == IDOK)
            Release(dialog, 1);
        return 0;
    // Init opens the device with this dialog as its callback window, so a filled buffer arrives
    // here as a message with its header in lParam.
    case MM_WIM_DATA:
        BufferFilled(dialog, reinterpret_cast<WAVEHDR*>(lParam));
        return 0;
    }
    return 0;
}
