// Sound output: 8000 stereo frames per second, 16-bit, one quarter second
// written to the wave-output device per timer tick while a panel's audio
// check box is on.
//
// How a program uses it
// ---------------------
// One `AudioOutStream` (static storage) with the program's block size and,
// where the program keeps one, its audio setting. On the check box's command:
//     AudioOutSwitch(Stream, panel, SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED);
// In the tick, while Stream.AudioOn and not paused: AudioPutFrame for each
// of the 2000 frames, then `if (!AudioWriteTick(Stream, frame)) return;`.
// In the frame's WM_DESTROY: AudioOutClose(Stream).
// The device's notifications go to the panel, which leaves them to the
// default procedure.
//
// Failures, as the user sees them: "Unable to Allocate Memory" and "Unable
// to Lock Memory" in message boxes captioned "Debug" owned by the panel;
// "Unable To Open Audio Output" in the panel's caption; "Error with Output
// Header", "Error Writing Output\n" (or the named write error) in the
// frame's caption. The device and the block are tracked apart: a failed
// lock or open frees its block at once, switching off closes the device and
// frees the block, so nothing is left behind by any sequence of clicks.
#pragma once

#include <windows.h>
#include <mmsystem.h>

#include <cstdint>

struct AudioOutStream {
    // Values of the program.
    DWORD blockBytes = 32000;     // size of the allocated `AudioBlock`
    DWORD writeBytes = 8000;      // bytes written per tick: 2000 stereo frames
    int* setting = nullptr;       // the audio setting (1 after a switch-on attempt, 0 after off)

    // State.
    bool AudioOn = false;         // open and writing
    bool deviceOpen = false;
    bool blockAllocated = false;
    HGLOBAL AudioBlock = nullptr;
    int16_t* frames = nullptr;    // the locked block: left, right, left, right ...
    HWAVEOUT AudioDevice = nullptr;
    WAVEFORMATEX AudioFormat = {};
    WAVEHDR AudioHeader = {};
};

// The audio check box's command. Off: `AudioOn` and the setting become 0 and
// the stream is closed. On while already on: nothing. On: allocates and
// locks the block and opens the device with the panel as callback window.
void AudioOutSwitch(AudioOutStream& s, HWND panel, bool checked);

// One sample: the low 16 bits of trunc(32767·x), so values beyond ±1 wrap
// (formed in 64 bits; NaN gives 0).
int16_t AudioSample(double x);

// Frame k (0 .. writeBytes/4 - 1) of the tick's buffer.
void AudioPutFrame(AudioOutStream& s, int k, double left, double right);

// Prepares and writes the tick's buffer. Returns false after writing the
// error into the frame's caption; the caller then ends its tick.
bool AudioWriteTick(AudioOutStream& s, HWND frame);

// Resets and closes the device and frees the block, whichever of them is live.
void AudioOutClose(AudioOutStream& s);
