// Sound output through the wave-output device.
#include "signal_audio_out.h"

#include <climits>

#include "signal_numeric.h"

// Releases the block at whatever stage it has reached: a non-null frames pointer means it is
// locked, and blockAllocated means there is a handle to free. Clearing all three fields makes a
// repeated call do nothing.
static void FreeBlock(AudioOutStream& s)
{
    if (s.frames)
        GlobalUnlock(s.AudioBlock);
    if (s.blockAllocated)
        GlobalFree(s.AudioBlock);
    s.frames = nullptr;
    s.AudioBlock = nullptr;
    s.blockAllocated = false;
}

void AudioOutClose(AudioOutStream& s)
{
    if (s.deviceOpen) {
        // The reset stops playback and hands back queued buffers, because a header still in the
        // queue cannot be unprepared. The header must be unprepared before the device closes and
        // before FreeBlock releases the memory it points to.
        waveOutReset(s.AudioDevice);
        waveOutUnprepareHeader(s.AudioDevice, &s.AudioHeader, sizeof(WAVEHDR));
        waveOutClose(s.AudioDevice);
    }
    s.AudioDevice = nullptr;
    s.deviceOpen = false;
    FreeBlock(s);
    s.AudioOn = false;
}

void AudioOutSwitch(AudioOutStream& s, HWND panel, bool checked)
{
    if (!checked) {
        s.AudioOn = false;
        if (s.setting)
            *s.setting = 0;
        AudioOutClose(s);
        return;
    }
    if (s.AudioOn)
        return;
    AudioOutClose(s);   // nothing is live here; a new block and device replace nothing
    if (s.setting)
        *s.setting = 1;

    s.AudioBlock = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, s.blockBytes);
    s.blockAllocated = s.AudioBlock != nullptr;
    if (!s.blockAllocated)
        MessageBoxA(panel, "Unable to Allocate Memory", "Debug", MB_OK);
    s.frames = static_cast<int16_t*>(GlobalLock(s.AudioBlock));
    if (!s.frames) {
        MessageBoxA(panel, "Unable to Lock Memory", "Debug", MB_OK);
        FreeBlock(s);
        return;
    }

    s.AudioFormat.wFormatTag = WAVE_FORMAT_PCM;
    s.AudioFormat.nChannels = 2;
    s.AudioFormat.nSamplesPerSec = 8000;
    s.AudioFormat.nAvgBytesPerSec = 32000;
    s.AudioFormat.nBlockAlign = 4;
    s.AudioFormat.wBitsPerSample = 16;
    s.AudioFormat.cbSize = 0;
    if (waveOutOpen(&s.AudioDevice, WAVE_MAPPER, &s.AudioFormat, reinterpret_cast<DWORD_PTR>(panel), 0,
                    CALLBACK_WINDOW) != MMSYSERR_NOERROR) {
        s.AudioDevice = nullptr;
        SetWindowTextA(panel, "Unable To Open Audio Output");
        FreeBlock(s);
        return;
    }
    s.deviceOpen = true;
    s.AudioHeader = WAVEHDR{};
    s.AudioHeader.lpData = reinterpret_cast<LPSTR>(s.frames);
    // Taking the smaller size keeps the device from reading past the block.
    s.AudioHeader.dwBufferLength = s.writeBytes < s.blockBytes ? s.writeBytes : s.blockBytes;
    s.AudioHeader.dwFlags = 0;
    s.AudioHeader.dwLoops = 0;
    // Set last, once block, device and header are ready, so a failed open leaves AudioOn false and
    // the next switch-on tries again.
    s.AudioOn = true;
}

int16_t AudioSample(double x)
{
    // For x = 1.5 the product truncates to 49150, whose low 16 bits read as -16386.
    const int64_t v = SatTrunc(32767.0 * x, INT64_MIN, INT64_MAX);
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(v) & 0xFFFF));
}

void AudioPutFrame(AudioOutStream& s, int k, double left, double right)
{
    // Frames outside the buffer, or arriving while no block is locked, are dropped. With 8000
    // bytes the last accepted k is 1999, which fills elements 3998 and 3999.
    if (!s.frames || k < 0 || static_cast<DWORD>(k) >= s.AudioHeader.dwBufferLength / 4)
        return;
    s.frames[2 * k] = AudioSample(left);
    s.frames[2 * k + 1] = AudioSample(right);
}

bool AudioWriteTick(AudioOutStream& s, HWND frame)
{
    s.AudioHeader.dwFlags = WHDR_PREPARED;
    if (waveOutPrepareHeader(s.AudioDevice, &s.AudioHeader, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
        SetWindowTextA(frame, "Error with Output Header");
        return false;
    }
    const MMRESULT r = waveOutWrite(s.AudioDevice, &s.AudioHeader, sizeof(WAVEHDR));
    if (r == MMSYSERR_NOERROR)
        return true;
    // The general text goes up first so that an error code without its own case still leaves a
    // message; a listed code replaces it.
    SetWindowTextA(frame, "Error Writing Output\n");
    switch (r) {
    case MMSYSERR_INVALHANDLE: SetWindowTextA(frame, "Invalid Device Handle"); break;
    case MMSYSERR_NODRIVER: SetWindowTextA(frame, "No Device Driver"); break;
    case MMSYSERR_NOMEM: SetWindowTextA(frame, "No Memory"); break;
    case WAVERR_UNPREPARED: SetWindowTextA(frame, "Data Unprepared"); break;
    default: break;
    }
    return false;
}
