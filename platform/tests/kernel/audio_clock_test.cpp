// Audio on the test driver's virtual clock with the null device: a panel fed
// by a 248 ms timer with one refilled header, a playback cursor that polls
// the position without pumping, and a recorder that re-queues its two
// buffers from MM_WIM_DATA inside the message loop.
#include "kernel_fixture.h"

#include <mmsystem.h>

#include "driver.h"
#include "layer.h"

namespace {

struct Panel {
  HWAVEOUT out = nullptr;
  HWAVEIN in = nullptr;
  WAVEHDR hdr{};
  std::string data;
  int writes = 0, failedWrites = 0, tick = 0;
  std::vector<WAVEHDR*> done;
  std::vector<UINT> notes;
  // recorder
  WAVEHDR rec[2]{};
  std::string recMem[2];
  bool recording = false;
  std::string recorded;
  int blocks = 0;
};
Panel* g_panel = nullptr;

LRESULT CALLBACK panelProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Panel& p = *g_panel;
  switch (msg) {
    case WM_TIMER: {
      // One 0.25 s buffer per tick: 8000 Hz stereo 16-bit, the same header.
      for (size_t i = 0; i < p.data.size(); ++i) p.data[i] = char(p.tick + int(i));
      p.tick++;
      p.hdr.lpData = p.data.data();
      p.hdr.dwBufferLength = DWORD(p.data.size());
      p.hdr.dwFlags |= WHDR_BEGINLOOP | WHDR_ENDLOOP;
      p.hdr.dwLoops = 1;
      waveOutPrepareHeader(p.out, &p.hdr, 32);
      p.writes++;
      if (waveOutWrite(p.out, &p.hdr, 32) != MMSYSERR_NOERROR) p.failedWrites++;
      return 0;
    }
    case MM_WOM_OPEN: case MM_WOM_CLOSE: case MM_WIM_OPEN: case MM_WIM_CLOSE:
      p.notes.push_back(msg);
      return 0;
    case MM_WOM_DONE:
      EXPECT_EQ(reinterpret_cast<HWAVEOUT>(wp), p.out);
      p.done.push_back(reinterpret_cast<WAVEHDR*>(lp));
      return 0;
    case MM_WIM_DATA: {
      p.notes.push_back(msg);
      auto* h = reinterpret_cast<WAVEHDR*>(lp);
      EXPECT_EQ(reinterpret_cast<HWAVEIN>(wp), p.in);
      if (!p.recording) return 0;
      p.recorded.append(h->lpData, h->dwBytesRecorded);
      p.blocks++;
      waveInAddBuffer(p.in, h, 32);
      return 0;
    }
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

HWND makePanel() {
  driver::init();
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = panelProc;
    wc.lpszClassName = "KernelAudioPanel";
    RegisterClassA(&wc);
    registered = true;
  }
  HWND h = CreateWindowA("KernelAudioPanel", "Audio", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                         nullptr, nullptr);
  EXPECT_NE(h, nullptr);
  return h;
}

WAVEFORMATEX pcm(DWORD rate, WORD channels, WORD bits) {
  WAVEFORMATEX f{WAVE_FORMAT_PCM, channels, rate, 0, WORD(channels * bits / 8), bits, 0};
  f.nAvgBytesPerSec = rate * f.nBlockAlign;
  return f;
}

// Lets virtual time pass in small steps, with the null devices brought up to
// each step before the queue is pumped.
void passTime(uint64_t ms, uint64_t step = 10) {
  for (uint64_t t = 0; t < ms; t += step) {
    driver::runFor(step);
    layer::audioClockAdvanced();
    driver::pump();
  }
}

}  // namespace

TEST(AudioClock, TenMinutesOfTimerFedOutputNeverQueueMoreThanThreeBuffers) {
  kt::ScopedEnv null("WINLAYER_AUDIO", "null");
  Panel panel;
  g_panel = &panel;
  HWND w = makePanel();
  panel.data.assign(2000 * 4, '\0');
  WAVEFORMATEX f = pcm(8000, 2, 16);
  ASSERT_EQ(waveOutOpen(&panel.out, WAVE_MAPPER, &f, DWORD_PTR(w), 0, CALLBACK_WINDOW), 0u);
  SetTimer(w, 1, 248, nullptr);
  passTime(10 * 60 * 1000, 248);
  KillTimer(w, 1);
  layer::WaveOutStats st;
  ASSERT_TRUE(layer::waveOutStats(panel.out, &st));
  EXPECT_GE(panel.writes, 2400);
  EXPECT_EQ(panel.failedWrites, 0);
  EXPECT_LE(st.maxQueued, 3u);
  EXPECT_GT(st.dropped, 0u);  // supply outruns playback by 2 ms a tick
  // Played at the device's rate: the position is within a buffer or three
  // of the time that passed.
  EXPECT_LE(st.framesPlayed, uint64_t(driver::now()) * 8);
  EXPECT_GE(st.framesPlayed + 3 * 2000 + 8 * 248, uint64_t(10 * 60 * 1000 - 248) * 8);
  // Every write comes back as one MM_WOM_DONE for that header, in order.
  driver::pump();
  EXPECT_EQ(panel.done.size() + st.queued, size_t(panel.writes));
  for (WAVEHDR* h : panel.done) ASSERT_EQ(h, &panel.hdr);
  ASSERT_EQ(waveOutReset(panel.out), 0u);
  ASSERT_EQ(waveOutUnprepareHeader(panel.out, &panel.hdr, 32), 0u);
  ASSERT_EQ(waveOutClose(panel.out), 0u);
  driver::pump();
  EXPECT_EQ(panel.done.size(), size_t(panel.writes));
  EXPECT_EQ(panel.notes, (std::vector<UINT>{MM_WOM_OPEN, MM_WOM_CLOSE}));
  DestroyWindow(w);
  g_panel = nullptr;
}

TEST(AudioClock, PlaybackCursorPollsThePositionWithoutPumping) {
  kt::ScopedEnv null("WINLAYER_AUDIO", "null");
  driver::init();
  // One screen at Z = 1: 2205 samples, 22050 Hz mono 8-bit; the cursor's 25
  // steps wait for j/25 of the screen each, the last step at 24/25.
  WAVEFORMATEX f = pcm(22050, 1, 8);
  HWAVEOUT h = nullptr;
  ASSERT_EQ(waveOutOpen(&h, WAVE_MAPPER, &f, 0, 0, CALLBACK_NULL), 0u);
  std::string screen(2205, '\x7f');
  WAVEHDR hdr{};
  hdr.lpData = screen.data();
  hdr.dwBufferLength = 2205;
  hdr.dwFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
  hdr.dwLoops = 1;
  ASSERT_EQ(waveOutPrepareHeader(h, &hdr, 32), 0u);
  ASSERT_EQ(waveOutSetVolume(h, 0xFFFFFFFF), 0u);
  uint64_t start = driver::now();
  ASSERT_EQ(waveOutWrite(h, &hdr, 32), 0u);
  for (int j = 0; j < 25; ++j) {
    DWORD target = DWORD(j * 1 * 2205 / 25);
    MMTIME t{};
    int polls = 0;
    do {
      t.wType = TIME_SAMPLES;
      ASSERT_EQ(waveOutGetPosition(h, &t, sizeof t), 0u);
      ASSERT_LT(++polls, 100000);
    } while (t.u.sample < target);
  }
  uint64_t took = driver::now() - start;
  EXPECT_GE(took, 76u);
  EXPECT_LE(took, 116u);
  ASSERT_EQ(waveOutReset(h), 0u);
  EXPECT_TRUE(hdr.dwFlags & WHDR_DONE);
  ASSERT_EQ(waveOutUnprepareHeader(h, &hdr, 32), 0u);
  ASSERT_EQ(waveOutClose(h), 0u);
}

TEST(AudioClock, RecorderGetsItsBuffersInOrderInsideTheLoop) {
  kt::ScopedEnv null("WINLAYER_AUDIO", "null");
  char tmpl[] = "/tmp/kernel_capture_XXXXXX";
  int fd = mkstemp(tmpl);
  ASSERT_GE(fd, 0);
  close(fd);
  std::string known;
  for (int i = 0; i < 44100; ++i) {
    int16_t v = int16_t(i * 3);
    known.append(reinterpret_cast<const char*>(&v), 2);
  }
  kt::writeAll(tmpl, known);
  kt::ScopedEnv file("WINLAYER_AUDIO_CAPTURE_FILE", tmpl);

  Panel panel;
  g_panel = &panel;
  HWND w = makePanel();
  WAVEFORMATEX f = pcm(22050, 1, 16);
  ASSERT_EQ(waveInOpen(&panel.in, WAVE_MAPPER, &f, DWORD_PTR(w), 0, CALLBACK_WINDOW), 0u);
  for (int i = 0; i < 2; ++i) {
    panel.recMem[i].assign(4410, '\0');
    panel.rec[i].lpData = panel.recMem[i].data();
    panel.rec[i].dwBufferLength = 4410;
    panel.rec[i].dwLoops = 1;
    ASSERT_EQ(waveInPrepareHeader(panel.in, &panel.rec[i], 32), 0u);
  }
  panel.recording = true;
  ASSERT_EQ(waveInAddBuffer(panel.in, &panel.rec[0], 32), 0u);
  ASSERT_EQ(waveInAddBuffer(panel.in, &panel.rec[1], 32), 0u);
  ASSERT_EQ(waveInStart(panel.in), 0u);
  passTime(1000);
  ASSERT_EQ(waveInReset(panel.in), 0u);
  panel.recording = false;
  driver::pump();
  // Ten full buffers of 0.1 s, their samples exactly the source's, in order.
  EXPECT_EQ(panel.blocks, 10);
  EXPECT_EQ(panel.recorded.size(), 10u * 4410);
  EXPECT_TRUE(panel.recorded == known.substr(0, panel.recorded.size()));
  for (auto& h : panel.rec) EXPECT_EQ(waveInUnprepareHeader(panel.in, &h, 32), 0u);
  ASSERT_EQ(waveInClose(panel.in), 0u);
  driver::pump();
  EXPECT_EQ(panel.notes.front(), UINT(MM_WIM_OPEN));
  EXPECT_EQ(panel.notes.back(), UINT(MM_WIM_CLOSE));
  DestroyWindow(w);
  g_panel = nullptr;
  unlink(tmpl);
}

TEST(AudioClock, TimeJumpsReachTheRecorderWhole) {
  // One jump of a second (no timer in between), as a script's "wait 1 s"
  // gives: what arrived meanwhile is kept and fills the buffers as they are
  // queued again.
  kt::ScopedEnv null("WINLAYER_AUDIO", "null");
  Panel panel;
  g_panel = &panel;
  HWND w = makePanel();
  WAVEFORMATEX f = pcm(22050, 1, 16);
  ASSERT_EQ(waveInOpen(&panel.in, WAVE_MAPPER, &f, DWORD_PTR(w), 0, CALLBACK_WINDOW), 0u);
  for (int i = 0; i < 2; ++i) {
    panel.recMem[i].assign(4410, '\0');
    panel.rec[i].lpData = panel.recMem[i].data();
    panel.rec[i].dwBufferLength = 4410;
    ASSERT_EQ(waveInPrepareHeader(panel.in, &panel.rec[i], 32), 0u);
    ASSERT_EQ(waveInAddBuffer(panel.in, &panel.rec[i], 32), 0u);
  }
  panel.recording = true;
  ASSERT_EQ(waveInStart(panel.in), 0u);
  driver::runFor(1000);
  layer::audioClockAdvanced();
  driver::pump();
  ASSERT_EQ(waveInReset(panel.in), 0u);
  panel.recording = false;
  driver::pump();
  EXPECT_EQ(panel.blocks, 10);
  for (auto& h : panel.rec) waveInUnprepareHeader(panel.in, &h, 32);
  ASSERT_EQ(waveInClose(panel.in), 0u);
  DestroyWindow(w);
  g_panel = nullptr;
}
