/* Wave audio input and output of the Win32 layer, declared as documented. */
#ifndef WIN_MMSYSTEM_H_LAYER
#define WIN_MMSYSTEM_H_LAYER
#include "win/types.h"

/* These declarations let a program play and record PCM sound through device handles. A
   WAVEFORMATEX describes the samples, the open call turns it into a handle, and WAVEHDR blocks
   then carry the data. Each block is prepared, queued with waveOutWrite or waveInAddBuffer, handed
   back with WHDR_DONE and a DONE or DATA notification, and unprepared before its memory is freed.
   Recording also needs waveInStart before queued blocks fill. Except for the two device counts,
   the functions report success or failure as an MMRESULT. */
typedef UINT MMRESULT;
typedef UINT MMVERSION;
DECLARE_HANDLE(HWAVEIN);
DECLARE_HANDLE(HWAVEOUT);
typedef HWAVEIN *LPHWAVEIN;
typedef HWAVEOUT *LPHWAVEOUT;

/* The length includes the terminating null, so a device name in szPname has at most 31 characters. */
#define MAXPNAMELEN 32
#define MAXERRORLENGTH 256

/* ---------------------------------------------------------------- results */
#define MMSYSERR_BASE 0
/* Wave errors start at 32, clear of the general codes that end at 13, because both kinds come back
   through the same MMRESULT. WAVERR_UNPREPARED is 32 + 2 = 34. */
#define WAVERR_BASE 32
#define MMSYSERR_NOERROR 0
#define MMSYSERR_ERROR (MMSYSERR_BASE + 1)
#define MMSYSERR_BADDEVICEID (MMSYSERR_BASE + 2)
#define MMSYSERR_NOTENABLED (MMSYSERR_BASE + 3)
#define MMSYSERR_ALLOCATED (MMSYSERR_BASE + 4)
#define MMSYSERR_INVALHANDLE (MMSYSERR_BASE + 5)
#define MMSYSERR_NODRIVER (MMSYSERR_BASE + 6)
#define MMSYSERR_NOMEM (MMSYSERR_BASE + 7)
#define MMSYSERR_NOTSUPPORTED (MMSYSERR_BASE + 8)
#define MMSYSERR_BADERRNUM (MMSYSERR_BASE + 9)
#define MMSYSERR_INVALFLAG (MMSYSERR_BASE + 10)
#define MMSYSERR_INVALPARAM (MMSYSERR_BASE + 11)
#define MMSYSERR_HANDLEBUSY (MMSYSERR_BASE + 12)
#define MMSYSERR_INVALIDALIAS (MMSYSERR_BASE + 13)
#define MMSYSERR_LASTERROR (MMSYSERR_BASE + 13)
#define WAVERR_BADFORMAT (WAVERR_BASE + 0)
#define WAVERR_STILLPLAYING (WAVERR_BASE + 1)
#define WAVERR_UNPREPARED (WAVERR_BASE + 2)
#define WAVERR_SYNC (WAVERR_BASE + 3)
#define WAVERR_LASTERROR (WAVERR_BASE + 3)

/* ---------------------------------------------------------------- notifications */
#define MM_WOM_OPEN 0x3BB
#define MM_WOM_CLOSE 0x3BC
#define MM_WOM_DONE 0x3BD
#define MM_WIM_OPEN 0x3BE
#define MM_WIM_CLOSE 0x3BF
#define MM_WIM_DATA 0x3C0
/* A callback function receives the WOM_ and WIM_ names, a window the MM_ names. The numbers are
   equal, so WOM_DONE and MM_WOM_DONE are both 0x3BD. */
#define WOM_OPEN MM_WOM_OPEN
#define WOM_CLOSE MM_WOM_CLOSE
#define WOM_DONE MM_WOM_DONE
#define WIM_OPEN MM_WIM_OPEN
#define WIM_CLOSE MM_WIM_CLOSE
#define WIM_DATA MM_WIM_DATA

/* ---------------------------------------------------------------- open flags */
#define CALLBACK_TYPEMASK 0x00070000L
/* The callback kinds are values, not independent bits: CALLBACK_FUNCTION (0x30000) contains the
   bits of both CALLBACK_WINDOW and CALLBACK_TASK. Mask with CALLBACK_TYPEMASK and compare for
   equality. */
#define CALLBACK_NULL 0x00000000L
#define CALLBACK_WINDOW 0x00010000L
#define CALLBACK_TASK 0x00020000L
#define CALLBACK_FUNCTION 0x00030000L
#define CALLBACK_THREAD CALLBACK_TASK
#define CALLBACK_EVENT 0x00050000L
/* This and the next three flags lie below the callback field, so they can be ORed with a callback
   kind. A query only asks whether the format is supported and opens no device. */
#define WAVE_FORMAT_QUERY 0x0001
#define WAVE_ALLOWSYNC 0x0002
#define WAVE_MAPPED 0x0004
#define WAVE_FORMAT_DIRECT 0x0008

/* The cast fixes the value at 0xFFFFFFFF. Passed as the UINT_PTR device id of the GetDevCaps calls
   in a 64-bit build, it is zero-extended and does not become all ones. */
#define WAVE_MAPPER ((UINT)-1)

/* ---------------------------------------------------------------- formats */
#define WAVE_INVALIDFORMAT 0x00000000
/* In these names the first digit gives the rate (1, 2, 4 for 11.025, 22.05, 44.1 kHz), then M or S
   for mono or stereo, then the bits per sample. They are single bits, combined in dwFormats. */
#define WAVE_FORMAT_1M08 0x00000001
#define WAVE_FORMAT_1S08 0x00000002
#define WAVE_FORMAT_1M16 0x00000004
#define WAVE_FORMAT_1S16 0x00000008
#define WAVE_FORMAT_2M08 0x00000010
#define WAVE_FORMAT_2S08 0x00000020
#define WAVE_FORMAT_2M16 0x00000040
#define WAVE_FORMAT_2S16 0x00000080
#define WAVE_FORMAT_4M08 0x00000100
#define WAVE_FORMAT_4S08 0x00000200
#define WAVE_FORMAT_4M16 0x00000400
#define WAVE_FORMAT_4S16 0x00000800

#define WAVE_FORMAT_PCM 1

#define WAVECAPS_PITCH 0x0001
#define WAVECAPS_PLAYBACKRATE 0x0002
#define WAVECAPS_VOLUME 0x0004
#define WAVECAPS_LRVOLUME 0x0008
#define WAVECAPS_SYNC 0x0010
#define WAVECAPS_SAMPLEACCURATE 0x0020

#pragma pack(push, 1)
/* Packing to one byte keeps this at 2+2+4+4+2 = 14 bytes instead of 16. wBitsPerSample therefore
   sits at offset 14 in both PCMWAVEFORMAT and WAVEFORMATEX, and the latter is 18 bytes long. */
typedef struct waveformat_tag {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
} WAVEFORMAT, *PWAVEFORMAT, *LPWAVEFORMAT;

typedef struct pcmwaveformat_tag {
  WAVEFORMAT wf;
  WORD wBitsPerSample;
} PCMWAVEFORMAT, *PPCMWAVEFORMAT, *LPPCMWAVEFORMAT;

typedef struct tWAVEFORMATEX {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  /* For PCM this is nSamplesPerSec * nBlockAlign: 44100 * 4 = 176400 for 16-bit stereo. */
  DWORD nAvgBytesPerSec;
  /* For PCM this is nChannels * wBitsPerSample / 8, so 2 * 16 / 8 = 4. Buffer lengths should be
     whole multiples of it. */
  WORD nBlockAlign;
  WORD wBitsPerSample;
  WORD cbSize;
} WAVEFORMATEX, *PWAVEFORMATEX, *LPWAVEFORMATEX;
typedef const WAVEFORMATEX *LPCWAVEFORMATEX;
#pragma pack(pop)

/* ---------------------------------------------------------------- headers */
#define WHDR_DONE 0x00000001
#define WHDR_PREPARED 0x00000002
#define WHDR_BEGINLOOP 0x00000004
#define WHDR_ENDLOOP 0x00000008
#define WHDR_INQUEUE 0x00000010

/* The queue refers to the caller's own header and data, so both must stay at the same address
   until the block is handed back. */
typedef struct wavehdr_tag {
  LPSTR lpData;
  DWORD dwBufferLength;
  DWORD dwBytesRecorded;
  DWORD_PTR dwUser;
  DWORD dwFlags;
  DWORD dwLoops;
  struct wavehdr_tag *lpNext;
  DWORD_PTR reserved;
} WAVEHDR, *PWAVEHDR, *NPWAVEHDR, *LPWAVEHDR;

/* ---------------------------------------------------------------- capabilities */
typedef struct tagWAVEOUTCAPSA {
  WORD wMid;
  WORD wPid;
  MMVERSION vDriverVersion;
  CHAR szPname[MAXPNAMELEN];
  DWORD dwFormats;
  WORD wChannels;
  WORD wReserved1;
  DWORD dwSupport;
} WAVEOUTCAPSA, *PWAVEOUTCAPSA, *LPWAVEOUTCAPSA;
typedef WAVEOUTCAPSA WAVEOUTCAPS;
typedef LPWAVEOUTCAPSA LPWAVEOUTCAPS;

typedef struct tagWAVEINCAPSA {
  WORD wMid;
  WORD wPid;
  MMVERSION vDriverVersion;
  CHAR szPname[MAXPNAMELEN];
  DWORD dwFormats;
  WORD wChannels;
  /* There is no dwSupport here, so this structure is 48 bytes against 52 for WAVEOUTCAPSA. Pass
     the size of the matching type. */
  WORD wReserved1;
} WAVEINCAPSA, *PWAVEINCAPSA, *LPWAVEINCAPSA;
typedef WAVEINCAPSA WAVEINCAPS;
typedef LPWAVEINCAPSA LPWAVEINCAPS;

/* ---------------------------------------------------------------- time */
#define TIME_MS 0x0001
#define TIME_SAMPLES 0x0002
#define TIME_BYTES 0x0004
#define TIME_SMPTE 0x0008
#define TIME_MIDI 0x0010
#define TIME_TICKS 0x0020

typedef struct mmtime_tag {
  /* Holds the wanted unit on the call and the unit actually used on return. Check it again before
     choosing a union member. */
  UINT wType;
  union {
    DWORD ms;
    DWORD sample;
    DWORD cb;
    DWORD ticks;
    struct {
      BYTE hour;
      BYTE min;
      BYTE sec;
      BYTE frame;
      BYTE fps;
      BYTE dummy;
      BYTE pad[2];
    } smpte;
    struct {
      DWORD songptrpos;
    } midi;
  } u;
} MMTIME, *PMMTIME, *LPMMTIME;

/* ---------------------------------------------------------------- wave output */
WINBASEAPI UINT WINAPI waveOutGetNumDevs(void);
WINBASEAPI MMRESULT WINAPI waveOutGetDevCapsA(UINT_PTR uDeviceID, LPWAVEOUTCAPSA pwoc, UINT cbwoc);
WINBASEAPI MMRESULT WINAPI waveOutOpen(LPHWAVEOUT phwo, UINT uDeviceID, LPCWAVEFORMATEX pwfx,
                                       DWORD_PTR dwCallback, DWORD_PTR dwInstance, DWORD fdwOpen);
WINBASEAPI MMRESULT WINAPI waveOutClose(HWAVEOUT hwo);
WINBASEAPI MMRESULT WINAPI waveOutPrepareHeader(HWAVEOUT hwo, LPWAVEHDR pwh, UINT cbwh);
WINBASEAPI MMRESULT WINAPI waveOutUnprepareHeader(HWAVEOUT hwo, LPWAVEHDR pwh, UINT cbwh);
WINBASEAPI MMRESULT WINAPI waveOutWrite(HWAVEOUT hwo, LPWAVEHDR pwh, UINT cbwh);
/* Hands back the blocks still queued, marked done. Closing with blocks still queued fails with
   WAVERR_STILLPLAYING, so reset comes first. */
WINBASEAPI MMRESULT WINAPI waveOutReset(HWAVEOUT hwo);
WINBASEAPI MMRESULT WINAPI waveOutGetPosition(HWAVEOUT hwo, LPMMTIME pmmt, UINT cbmmt);
/* The low word is the left channel and the high word the right: 0x8000FFFF is full left and about
   half right. */
WINBASEAPI MMRESULT WINAPI waveOutSetVolume(HWAVEOUT hwo, DWORD dwVolume);
WINBASEAPI MMRESULT WINAPI waveOutGetVolume(HWAVEOUT hwo, LPDWORD pdwVolume);
#define waveOutGetDevCaps waveOutGetDevCapsA

/* ---------------------------------------------------------------- wave input */
WINBASEAPI UINT WINAPI waveInGetNumDevs(void);
WINBASEAPI MMRESULT WINAPI waveInGetDevCapsA(UINT_PTR uDeviceID, LPWAVEINCAPSA pwic, UINT cbwic);
WINBASEAPI MMRESULT WINAPI waveInOpen(LPHWAVEIN phwi, UINT uDeviceID, LPCWAVEFORMATEX pwfx,
                                      DWORD_PTR dwCallback, DWORD_PTR dwInstance, DWORD fdwOpen);
WINBASEAPI MMRESULT WINAPI waveInClose(HWAVEIN hwi);
WINBASEAPI MMRESULT WINAPI waveInPrepareHeader(HWAVEIN hwi, LPWAVEHDR pwh, UINT cbwh);
WINBASEAPI MMRESULT WINAPI waveInUnprepareHeader(HWAVEIN hwi, LPWAVEHDR pwh, UINT cbwh);
WINBASEAPI MMRESULT WINAPI waveInAddBuffer(HWAVEIN hwi, LPWAVEHDR pwh, UINT cbwh);
WINBASEAPI MMRESULT WINAPI waveInStart(HWAVEIN hwi);
WINBASEAPI MMRESULT WINAPI waveInStop(HWAVEIN hwi);
WINBASEAPI MMRESULT WINAPI waveInReset(HWAVEIN hwi);
WINBASEAPI MMRESULT WINAPI waveInGetPosition(HWAVEIN hwi, LPMMTIME pmmt, UINT cbmmt);
#define waveInGetDevCaps waveInGetDevCapsA

#endif
