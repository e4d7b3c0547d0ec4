// Wave output and input through real ALSA paths: the test's ALSA
// configuration points the default PCM at a file plugin (playback written to
// a file, capture read from a file of known samples) over the null plugin.
// Notifications are recorded through a callback function; the order and the
// content of what comes out are checked, not the time it takes.
#include "kernel_fixture.h"

#include <mmsystem.h>

#include <cstring>
#include <mutex>

#include "layer.h"

namespace {

// Each callback becomes one entry holding the message and its header pointer, and the tests check
// these entries against the flags, positions and bytes they see. Sample buffers carry a tag and a
// running index, so a lost, swapped or overwritten buffer shows up as a byte mismatch in the
// output file or in captured memory. The environment picks the backend and must be set before a
// device is opened. Tests then follow one order: open, prepare, queue, wait for the notifications,
// unprepare, close.
struct Event {
  UINT msg;
  WAVEHDR* hdr;
};

// Collects events behind a mutex, because notifications may arrive while the test thread is
// reading. It has to outlive the device that was opened with its address.
struct Recorder {
  std::mutex lock;
  std::vector<Event> events;
  // Returns a copy and clears nothing, so a later call gives the earlier events again with the new
  // ones behind them.
  std::vector<Event> take() {
    std::lock_guard<std::mutex> g(lock);
    return events;
  }
  size_t count(UINT msg) {
    std::lock_guard<std::mutex> g(lock);
    size_t n = 0;
    for (auto& e : events) n += e.msg == msg;
    return n;
  }
};

// The instance value given at open is the Recorder's address, which ties the callback to its test.
// The first parameter is a header only for the done and data messages; for open and close the
// stored pointer means nothing.
void CALLBACK record(HANDLE, UINT msg, DWORD_PTR instance, DWORD_PTR p1, DWORD_PTR) {
  auto* r = reinterpret_cast<Recorder*>(instance);
  std::lock_guard<std::mutex> g(r->lock);
  r->events.push_back({msg, reinterpret_cast<WAVEHDR*>(p1)});
}

// Derives the dependent fields so that they agree: 8000 Hz, 2 channels, 16 bits gives a block of 4
// bytes and 32000 bytes per second.
WAVEFORMATEX pcm(DWORD rate, WORD channels, WORD bits) {
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = channels;
  f.nSamplesPerSec = rate;
  f.wBitsPerSample = bits;
  f.nBlockAlign = WORD(channels * bits / 8);
  f.nAvgBytesPerSec = rate * f.nBlockAlign;
  f.cbSize = 0;
  return f;
}

// 16-bit samples that tell buffer and position apart.
std::string samples(int first, int count, int tag) {
  std::string s;
  for (int i = first; i < first + count; ++i) {
    int16_t v = int16_t((tag << 12) | (i & 0xFFF));
    s.append(reinterpret_cast<const char*>(&v), 2);
  }
  return s;
}

class AlsaFiles : public kt::ScratchDir {
 protected:
  // The base set-up runs first because path() needs the scratch folder. Absolute paths go into the
  // configuration, and the variables are set before a test opens a device.
  void SetUp() override {
    kt::ScratchDir::SetUp();
    std::string conf =
        "pcm.!default {\n"
        "  type file\n"
        "  slave.pcm \"sink\"\n"
        "  file \"" + path("played.raw") + "\"\n"
        "  infile \"" + path("source.raw") + "\"\n"
        "  format \"raw\"\n"
        "}\n"
        "pcm.sink { type null }\n";
    kt::writeAll("asoundrc", conf);
    // One second and a bit of known capture samples at 22050 Hz.
    kt::writeAll("source.raw", samples(0, 24000, 1));
    setenv("ALSA_CONFIG_PATH", path("asoundrc").c_str(), 1);
    setenv("WINLAYER_AUDIO", "alsa", 1);
  }
  void TearDown() override {
    unsetenv("ALSA_CONFIG_PATH");
    unsetenv("WINLAYER_AUDIO");
    kt::ScratchDir::TearDown();
  }
  Recorder rec;
};

// Asks for samples and checks that the type came back unchanged, since a driver may answer in
// another unit. The result counts frames, not single channel values: a 2000-frame stereo buffer
// adds 2000. Use it on an open handle only, as an error fails the test.
DWORD position(HWAVEOUT h) {
  MMTIME t{};
  t.wType = TIME_SAMPLES;
  EXPECT_EQ(waveOutGetPosition(h, &t, sizeof t), MMRESULT(MMSYSERR_NOERROR));
  EXPECT_EQ(t.wType, UINT(TIME_SAMPLES));
  return t.u.sample;
}

}  // namespace

TEST_F(AlsaFiles, OutputPlaysTheCopiedSamplesInOrderAndThePositionMoves) {
  WAVEFORMATEX f = pcm(8000, 2, 16);
  HWAVEOUT h = nullptr;
  ASSERT_EQ(waveOutOpen(&h, WAVE_MAPPER, &f, DWORD_PTR(&record), DWORD_PTR(&rec), CALLBACK_FUNCTION),
            MMRESULT(MMSYSERR_NOERROR));
  // One header, refilled and written again while the previous write plays:
  // each write is a copy.
  const int frames = 2000;  // 0.25 s of stereo frames
  std::string buf;
  WAVEHDR hdr{};
  hdr.dwBufferLength = frames * 4;
  buf = samples(0, frames * 2, 0);
  hdr.lpData = buf.data();
  // A refused write must leave nothing queued, or the counts of events and played bytes below
  // would be off.
  EXPECT_EQ(waveOutWrite(h, &hdr, sizeof hdr), MMRESULT(WAVERR_UNPREPARED));
  std::string expected;
  for (int k = 0; k < 3; ++k) {
    buf = samples(0, frames * 2, k + 1);
    // Assigning to buf may move its storage, so the pointer is set anew for every write.
    hdr.lpData = buf.data();
    ASSERT_EQ(waveOutPrepareHeader(h, &hdr, 32), MMRESULT(MMSYSERR_NOERROR));  // again each time
    ASSERT_EQ(waveOutWrite(h, &hdr, 32), MMRESULT(MMSYSERR_NOERROR));
    EXPECT_TRUE(hdr.dwFlags & WHDR_INQUEUE);
    expected += buf;
    // Same size, so the bytes are overwritten in place. If the layer kept the pointer instead of
    // copying, this pattern would turn up in the played file.
    buf.assign(buf.size(), '\x55');  // the caller reuses its memory at once
  }
  EXPECT_EQ(waveOutUnprepareHeader(h, &hdr, 32), MMRESULT(WAVERR_STILLPLAYING));
  // The refused close must leave the device open and send no close message; the calls below still
  // use the handle.
  EXPECT_EQ(waveOutClose(h), MMRESULT(WAVERR_STILLPLAYING));
  // The position moves through the stretch while the caller polls.
  std::vector<DWORD> seen;
  // Three buffers make 6000 frames, 0.75 s at 8000 Hz. Only changed values are kept, so the list
  // shows the steps of the position.
  ASSERT_TRUE(kt::eventually([&] {
    DWORD p = position(h);
    if (seen.empty() || p != seen.back()) seen.push_back(p);
    return p >= DWORD(3 * frames);
  }));
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  // At least three values strictly between start and end rule out a position that jumps once per
  // finished queue.
  EXPECT_GE(std::count_if(seen.begin(), seen.end(), [&](DWORD p) { return p > 0 && p < DWORD(3 * frames); }), 3);
  EXPECT_EQ(seen.back(), DWORD(3 * frames));
  // The last notification may come after the position has reached the end, so it is waited for
  // separately.
  ASSERT_TRUE(kt::eventually([&] { return rec.count(MM_WOM_DONE) == 3; }));
  EXPECT_TRUE(hdr.dwFlags & WHDR_DONE);
  EXPECT_FALSE(hdr.dwFlags & WHDR_INQUEUE);
  EXPECT_EQ(waveOutUnprepareHeader(h, &hdr, 32), MMRESULT(MMSYSERR_NOERROR));
  EXPECT_FALSE(hdr.dwFlags & WHDR_PREPARED);
  EXPECT_EQ(waveOutSetVolume(h, 0xFFFFFFFF), MMRESULT(MMSYSERR_NOERROR));
  ASSERT_EQ(waveOutClose(h), MMRESULT(MMSYSERR_NOERROR));
  EXPECT_EQ(waveOutClose(h), MMRESULT(MMSYSERR_INVALHANDLE));  // stale: no crash
  MMTIME t{TIME_SAMPLES, {}};
  EXPECT_EQ(waveOutGetPosition(h, &t, sizeof t), MMRESULT(MMSYSERR_INVALHANDLE));

  auto ev = rec.take();
  // Open, three dones and close, nothing more. The three dones carry the same header because it
  // was written three times.
  ASSERT_EQ(ev.size(), 5u);
  EXPECT_EQ(ev.front().msg, UINT(MM_WOM_OPEN));
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(ev[i].msg, UINT(MM_WOM_DONE));
    EXPECT_EQ(ev[i].hdr, &hdr);
  }
  EXPECT_EQ(ev.back().msg, UINT(MM_WOM_CLOSE));
  // Only the first 24000 bytes are compared; whatever the device wrote after them is left open.
  EXPECT_TRUE(kt::readAll("played.raw").substr(0, expected.size()) == expected);
}

TEST_F(AlsaFiles, OutputQueueHoldsAtMostThreeBuffersAndResetStopsAtOnce) {
  WAVEFORMATEX f = pcm(8000, 2, 16);
  HWAVEOUT h = nullptr;
  ASSERT_EQ(waveOutOpen(&h, WAVE_MAPPER, &f, DWORD_PTR(&record), DWORD_PTR(&rec), CALLBACK_FUNCTION), 0u);
  const int frames = 2000;
  std::string buf;
  WAVEHDR hdr{};
  hdr.dwBufferLength = frames * 4;
  // Six writes come faster than 0.25 s buffers can play, so the queue overflows. A write still
  // succeeds then, and the loss shows only in the statistics.
  for (int k = 1; k <= 6; ++k) {
    buf = samples(0, frames * 2, k);
    hdr.lpData = buf.data();
    ASSERT_EQ(waveOutPrepareHeader(h, &hdr, 32), 0u);
    ASSERT_EQ(waveOutWrite(h, &hdr, 32), 0u) << k;
  }
  layer::WaveOutStats st;
  ASSERT_TRUE(layer::waveOutStats(h, &st));
  EXPECT_LE(st.maxQueued, 3u);
  EXPECT_EQ(st.dropped, 3u);
  EXPECT_LE(st.queued, 3u);
  // Dropped buffers are notified too: three played and three dropped give six dones, so a caller
  // counting them does not stall.
  ASSERT_TRUE(kt::eventually([&] { return rec.count(MM_WOM_DONE) == 6; }));

  // A long buffer is cut off by the reset: done at once, position back to 0.
  std::string longBuf = samples(0, 8000 * 2 * 4, 7);  // 4 s
  WAVEHDR h2{};
  h2.lpData = longBuf.data();
  h2.dwBufferLength = DWORD(longBuf.size());
  h2.dwFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
  h2.dwLoops = 1;
  ASSERT_EQ(waveOutPrepareHeader(h, &h2, 32), 0u);
  ASSERT_EQ(waveOutWrite(h, &h2, 32), 0u);
  ASSERT_TRUE(kt::eventually([&] { return position(h) > 0; }));
  ASSERT_EQ(waveOutReset(h), 0u);
  EXPECT_TRUE(h2.dwFlags & WHDR_DONE);
  EXPECT_EQ(position(h), 0u);
  // Counted without waiting: the seventh done has to be delivered before the reset returns.
  EXPECT_EQ(rec.count(MM_WOM_DONE), 7u);
  EXPECT_EQ(waveOutUnprepareHeader(h, &h2, 32), 0u);
  ASSERT_EQ(waveOutClose(h), 0u);

  // Dropped buffers were done at once; what played are whole buffers in the
  // order written, ending with the last one, then the start of the long one.
  std::string played = kt::readAll("played.raw");
  const size_t bytes = frames * 4;
  ASSERT_GE(played.size(), 3 * bytes);
  std::vector<int> tags;
  for (size_t b = 0; b < 3 * bytes; b += bytes) {
    // Rebuilds the first sample of a buffer from its low and high byte. Its index is 0, so bytes
    // 00 60 give 0x6000, and the shift leaves tag 6.
    int tag = (uint16_t(uint8_t(played[b]) | uint8_t(played[b + 1]) << 8)) >> 12;
    EXPECT_TRUE(played.substr(b, bytes) == samples(0, frames * 2, tag)) << b;
    tags.push_back(tag);
  }
  // Which earlier buffers survive is not fixed; only rising order and the last write at the end
  // are required.
  EXPECT_TRUE(std::is_sorted(tags.begin(), tags.end()));
  EXPECT_EQ(tags.back(), 6);
  std::string rest = played.substr(3 * bytes);
  // Fewer bytes than the long buffer holds proves that the reset cut it off, and what did come out
  // must be its beginning.
  EXPECT_LT(rest.size(), longBuf.size());
  EXPECT_TRUE(rest == longBuf.substr(0, rest.size()));

}

TEST_F(AlsaFiles, InputDeliversTheKnownSamplesInOrder) {
  WAVEINCAPSA caps{};
  ASSERT_EQ(waveInGetDevCapsA(WAVE_MAPPER, &caps, sizeof caps), 0u);
  // A length below 32 shows that the name is terminated inside its field.
  EXPECT_LT(std::strlen(caps.szPname), 32u);
  // The mask picks the four 22.05 kHz formats, mono and stereo at 8 and 16 bits; other rates are
  // not checked.
  EXPECT_EQ(caps.dwFormats & 0xF0, DWORD(WAVE_FORMAT_2M08 | WAVE_FORMAT_2S08 | WAVE_FORMAT_2M16 | WAVE_FORMAT_2S16));

  WAVEFORMATEX f = pcm(22050, 1, 16);
  HWAVEIN h = nullptr;
  EXPECT_EQ(waveInStart(h), MMRESULT(MMSYSERR_INVALHANDLE));  // not open
  ASSERT_EQ(waveInOpen(&h, WAVE_MAPPER, &f, DWORD_PTR(&record), DWORD_PTR(&rec), CALLBACK_FUNCTION), 0u);
  const int kBufs = 10;
  // Capture fills this memory in place, unlike output, which copies. Both vectors get their full
  // size here because the device holds pointers into them; growing them later would leave those
  // dangling.
  std::vector<std::string> mem(kBufs, std::string(4410, '\0'));
  std::vector<WAVEHDR> hdr(kBufs);
  for (int i = 0; i < kBufs; ++i) {
    hdr[i].lpData = mem[i].data();
    hdr[i].dwBufferLength = 4410;
    EXPECT_EQ(waveInAddBuffer(h, &hdr[i], 32), MMRESULT(WAVERR_UNPREPARED));
    ASSERT_EQ(waveInPrepareHeader(h, &hdr[i], 32), 0u);
    ASSERT_EQ(waveInAddBuffer(h, &hdr[i], 32), 0u);
  }
  EXPECT_EQ(waveInUnprepareHeader(h, &hdr[0], 32), MMRESULT(WAVERR_STILLPLAYING));
  ASSERT_EQ(waveInStart(h), 0u);
  ASSERT_TRUE(kt::eventually([&] { return rec.count(MM_WIM_DATA) == kBufs; }));
  auto ev = rec.take();
  // One open message and ten data messages.
  ASSERT_EQ(ev.size(), size_t(kBufs + 1));
  EXPECT_EQ(ev[0].msg, UINT(MM_WIM_OPEN));
  std::string got;
  for (int i = 0; i < kBufs; ++i) {
    EXPECT_EQ(ev[i + 1].hdr, &hdr[i]);  // in queue order
    EXPECT_EQ(hdr[i].dwBytesRecorded, 4410u);
    EXPECT_TRUE(hdr[i].dwFlags & WHDR_DONE);
    got += mem[i];
  }
  EXPECT_TRUE(got == kt::readAll("source.raw").substr(0, got.size()));

  // Re-queued and reset: returned with what they hold; then closed.
  ASSERT_EQ(waveInAddBuffer(h, &hdr[0], 32), 0u);
  ASSERT_EQ(waveInAddBuffer(h, &hdr[1], 32), 0u);
  EXPECT_EQ(waveInClose(h), MMRESULT(WAVERR_STILLPLAYING));
  ASSERT_EQ(waveInReset(h), 0u);
  EXPECT_TRUE(hdr[0].dwFlags & WHDR_DONE);
  EXPECT_TRUE(hdr[1].dwFlags & WHDR_DONE);
  // How much was captured before the reset depends on timing, so only the upper limit is checked.
  EXPECT_LE(hdr[0].dwBytesRecorded, 4410u);
  for (auto& x : hdr) EXPECT_EQ(waveInUnprepareHeader(h, &x, 32), 0u);
  ASSERT_EQ(waveInClose(h), 0u);
  ev = rec.take();
  // The log still holds the first eleven events; two returned buffers and the close bring it to
  // fourteen.
  ASSERT_EQ(ev.size(), size_t(kBufs + 4));
  EXPECT_EQ(ev[kBufs + 1].hdr, &hdr[0]);
  EXPECT_EQ(ev[kBufs + 2].hdr, &hdr[1]);
  EXPECT_EQ(ev.back().msg, UINT(MM_WIM_CLOSE));
}

// Switches backends inside one test, which works because the settings are read again at the calls.
// Each scoped setting ends with its block.
TEST(WaveErrors, NoDeviceAndBadCallsGiveTheDocumentedCodes) {
  WAVEFORMATEX f = pcm(22050, 1, 8);
  HWAVEOUT ho = nullptr;
  HWAVEIN hi = nullptr;
  {
    kt::ScopedEnv none("WINLAYER_AUDIO", "none");
    EXPECT_EQ(waveOutOpen(&ho, WAVE_MAPPER, &f, 0, 0, CALLBACK_NULL), MMRESULT(MMSYSERR_NODRIVER));
    EXPECT_EQ(waveInOpen(&hi, WAVE_MAPPER, &f, 0, 0, CALLBACK_NULL), MMRESULT(MMSYSERR_NODRIVER));
    // With no devices the mapper reports a missing driver, while an explicit index, even 0, is out
    // of range.
    EXPECT_EQ(waveOutOpen(&ho, 0, &f, 0, 0, CALLBACK_NULL), MMRESULT(MMSYSERR_BADDEVICEID));
    WAVEOUTCAPSA oc;
    EXPECT_NE(waveOutGetDevCapsA(WAVE_MAPPER, &oc, sizeof oc), 0u);
    EXPECT_EQ(waveOutGetNumDevs(), 0u);
  }
  {
    kt::ScopedEnv alsa("WINLAYER_AUDIO", "alsa");
    kt::ScopedEnv dev("WINLAYER_AUDIO_OUT", "no_such_pcm_here");
    EXPECT_EQ(waveOutOpen(&ho, WAVE_MAPPER, &f, 0, 0, CALLBACK_NULL), MMRESULT(MMSYSERR_NODRIVER));
  }
  kt::ScopedEnv null("WINLAYER_AUDIO", "null");
  EXPECT_EQ(waveOutOpen(&ho, 7, &f, 0, 0, CALLBACK_NULL), MMRESULT(MMSYSERR_BADDEVICEID));
  WAVEFORMATEX bad = pcm(22050, 1, 12);
  EXPECT_EQ(waveOutOpen(&ho, WAVE_MAPPER, &bad, 0, 0, CALLBACK_NULL), MMRESULT(WAVERR_BADFORMAT));
  bad = f;
  bad.wFormatTag = 3;
  EXPECT_EQ(waveInOpen(&hi, WAVE_MAPPER, &bad, 0, 0, CALLBACK_NULL), MMRESULT(WAVERR_BADFORMAT));
  // A format query opens nothing, so it accepts a null handle pointer and needs no close.
  EXPECT_EQ(waveOutOpen(nullptr, WAVE_MAPPER, &f, 0, 0, WAVE_FORMAT_QUERY), 0u);

  // Failure injection gives each error path of the callers.
  {
    kt::ScopedEnv fail("WINLAYER_FAIL", "waveOutOpen=4");
    EXPECT_EQ(waveOutOpen(&ho, WAVE_MAPPER, &f, 0, 0, CALLBACK_NULL), MMRESULT(MMSYSERR_ALLOCATED));
  }
  ASSERT_EQ(waveOutOpen(&ho, WAVE_MAPPER, &f, 0, 0, CALLBACK_NULL), 0u);
  std::string data(2205, '\x80');
  WAVEHDR hdr{};
  hdr.lpData = data.data();
  hdr.dwBufferLength = DWORD(data.size());
  {
    // Without a number the injected failure only has to be non-zero. The header stays usable, as
    // the next prepare shows.
    kt::ScopedEnv fail("WINLAYER_FAIL", "waveOutPrepareHeader");
    EXPECT_NE(waveOutPrepareHeader(ho, &hdr, 32), 0u);
  }
  ASSERT_EQ(waveOutPrepareHeader(ho, &hdr, 32), 0u);
  // The injected number must come back unchanged. The write must also queue nothing, or the close
  // below would report that it is still playing.
  for (MMRESULT code : {5u, 6u, 7u, 34u}) {
    kt::ScopedEnv fail("WINLAYER_FAIL", "waveOutWrite=" + std::to_string(code));
    EXPECT_EQ(waveOutWrite(ho, &hdr, 32), code);
  }
  EXPECT_EQ(waveOutClose(ho), 0u);
  EXPECT_EQ(waveOutWrite(ho, &hdr, 32), MMRESULT(MMSYSERR_INVALHANDLE));
  EXPECT_EQ(waveOutReset(ho), MMRESULT(MMSYSERR_INVALHANDLE));
  // A closed output handle passed off as an input handle is refused as well.
  EXPECT_EQ(waveInClose(reinterpret_cast<HWAVEIN>(ho)), MMRESULT(MMSYSERR_INVALHANDLE));
}

TEST(NullDevice, CaptureFileThatCannotBeReadOpensNoDevice) {
  kt::ScopedEnv null("WINLAYER_AUDIO", "null");
  char dir[] = "/tmp/kernel_capture_dir_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string missing = std::string(dir) + "/missing.raw";
  WAVEFORMATEX f = pcm(22050, 1, 16);
  // Covers two ways to fail: a folder, which can be opened but not read as a file, and a path that
  // does not exist.
  for (const std::string& name : {std::string(dir), missing}) {
    kt::ScopedEnv file("WINLAYER_AUDIO_CAPTURE_FILE", name);
    HWAVEIN hi = nullptr;
    EXPECT_EQ(waveInOpen(&hi, WAVE_MAPPER, &f, 0, 0, CALLBACK_NULL), MMRESULT(MMSYSERR_NODRIVER)) << name;
  }
  rmdir(dir);
}

TEST(NullDevice, PlaysOnTheLayerClockAndCapturesTheGivenFile) {
  kt::ScopedEnv null("WINLAYER_AUDIO", "null");
  char tmpl[] = "/tmp/kernel_capture_XXXXXX";
  int fd = mkstemp(tmpl);
  ASSERT_GE(fd, 0);
  close(fd);
  // 8000 samples are 16000 bytes, more than the 13230 that three capture buffers take.
  std::string known = samples(0, 8000, 3);
  kt::writeAll(tmpl, known);
  kt::ScopedEnv file("WINLAYER_AUDIO_CAPTURE_FILE", tmpl);
  Recorder rec;

  WAVEOUTCAPSA oc{};
  ASSERT_EQ(waveOutGetDevCapsA(WAVE_MAPPER, &oc, sizeof oc), 0u);
  EXPECT_STRNE(oc.szPname, "");
  WAVEFORMATEX f = pcm(22050, 1, 16);
  HWAVEOUT ho = nullptr;
  ASSERT_EQ(waveOutOpen(&ho, WAVE_MAPPER, &f, DWORD_PTR(&record), DWORD_PTR(&rec), CALLBACK_FUNCTION), 0u);
  std::string data = samples(0, 2205, 1);
  WAVEHDR oh{};
  oh.lpData = data.data();
  oh.dwBufferLength = DWORD(data.size());
  ASSERT_EQ(waveOutPrepareHeader(ho, &oh, 32), 0u);
  ASSERT_EQ(waveOutWrite(ho, &oh, 32), 0u);
  // In mono a frame is one sample, so 4410 bytes end at position 2205, a tenth of a second at this
  // rate.
  ASSERT_TRUE(kt::eventually([&] { return position(ho) == 2205; }));
  ASSERT_TRUE(kt::eventually([&] { return rec.count(MM_WOM_DONE) == 1; }));
  EXPECT_EQ(position(ho), 2205u);  // stays at the end: nothing more was written
  ASSERT_EQ(waveOutUnprepareHeader(ho, &oh, 32), 0u);
  ASSERT_EQ(waveOutClose(ho), 0u);

  HWAVEIN hi = nullptr;
  ASSERT_EQ(waveInOpen(&hi, WAVE_MAPPER, &f, DWORD_PTR(&record), DWORD_PTR(&rec), CALLBACK_FUNCTION), 0u);
  std::vector<std::string> mem(3, std::string(4410, '\0'));
  std::vector<WAVEHDR> hdr(3);
  for (int i = 0; i < 3; ++i) {
    hdr[i].lpData = mem[i].data();
    hdr[i].dwBufferLength = 4410;
    ASSERT_EQ(waveInPrepareHeader(hi, &hdr[i], 32), 0u);
    ASSERT_EQ(waveInAddBuffer(hi, &hdr[i], 32), 0u);
  }
  ASSERT_EQ(waveInStart(hi), 0u);
  ASSERT_TRUE(kt::eventually([&] { return rec.count(MM_WIM_DATA) == 3; }));
  // By now the three buffers have been returned, so stopping adds no further data message to the
  // exact list below.
  ASSERT_EQ(waveInStop(hi), 0u);
  EXPECT_TRUE(mem[0] + mem[1] + mem[2] == known.substr(0, 3 * 4410));
  for (auto& x : hdr) EXPECT_EQ(waveInUnprepareHeader(hi, &x, 32), 0u);
  ASSERT_EQ(waveInClose(hi), 0u);
  auto ev = rec.take();
  std::vector<UINT> msgs;
  for (auto& e : ev) msgs.push_back(e.msg);
  // Output is closed before input opens, so both devices can share one recorder and the order is
  // still fixed.
  EXPECT_EQ(msgs, (std::vector<UINT>{MM_WOM_OPEN, MM_WOM_DONE, MM_WOM_CLOSE, MM_WIM_OPEN, MM_WIM_DATA, MM_WIM_DATA,
                                     MM_WIM_DATA, MM_WIM_CLOSE}));
  unlink(tmpl);
}
