// Wave audio output and input. Each open device has a worker thread; its
// notifications reach the caller's window only as posted messages, in device
// order. Two back-ends: ALSA (the PCM named by the settings, "default" unless
// told otherwise) and a null device whose position follows the layer's clock
// (the virtual clock under the test driver) with a known capture signal.
//
// Output copies the caller's data at waveOutWrite, holds at most three
// buffers (a fourth drops the oldest one not yet started) and counts played
// frames on the worker, so the position moves while the caller spins.
#include "kernel_internal.h"

#include <alsa/asoundlib.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <iterator>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

enum class Backend { None, Null, Alsa };

constexpr unsigned kMaxQueued = 3;

Backend backend() {
  auto v = layer::setting("AUDIO");
  if (v) {
    if (*v == "none" || *v == "off") return Backend::None;
    if (*v == "null") return Backend::Null;
    if (*v == "alsa") return Backend::Alsa;
  }
  return layer::virtualClock() ? Backend::Null : Backend::Alsa;
}

void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

void silenceAlsaErrors() {
  static bool once = [] {
    if (!layer::settingFlag("AUDIO_VERBOSE")) snd_lib_error_set_handler(quietAlsa);
    return true;
  }();
  (void)once;
}

uint64_t monoMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
}

struct Format {
  unsigned rate = 0, channels = 0, bits = 0;
  unsigned align() const { return channels * bits / 8; }
  bool operator==(const Format& o) const { return rate == o.rate && channels == o.channels && bits == o.bits; }
};

bool formatOf(const WAVEFORMATEX* w, Format* f) {
  if (!w || w->wFormatTag != WAVE_FORMAT_PCM) return false;
  if (w->nChannels < 1 || w->nChannels > 2) return false;
  if (w->wBitsPerSample != 8 && w->wBitsPerSample != 16) return false;
  if (w->nSamplesPerSec < 1000 || w->nSamplesPerSec > 192000) return false;
  if (w->nBlockAlign != w->nChannels * w->wBitsPerSample / 8) return false;
  *f = {w->nSamplesPerSec, w->nChannels, w->wBitsPerSample};
  return true;
}

// Converts frames between 8-bit unsigned / 16-bit signed and mono / stereo.
void convert(const Format& from, const uint8_t* in, const Format& to, std::vector<uint8_t>* out, size_t frames) {
  out->resize(frames * to.align());
  if (from.bits == to.bits && from.channels == to.channels) {
    std::memcpy(out->data(), in, out->size());
    return;
  }
  auto sample = [&](size_t f, unsigned c) -> int {
    const uint8_t* p = in + f * from.align() + c * (from.bits / 8);
    return from.bits == 8 ? (int(p[0]) - 128) << 8 : int(int16_t(p[0] | (p[1] << 8)));
  };
  uint8_t* o = out->data();
  for (size_t f = 0; f < frames; ++f) {
    for (unsigned c = 0; c < to.channels; ++c) {
      int s = from.channels == to.channels ? sample(f, c)
              : from.channels == 1         ? sample(f, 0)
                                           : (sample(f, 0) + sample(f, 1)) / 2;
      if (to.bits == 8) {
        *o++ = uint8_t((s >> 8) + 128);
      } else {
        *o++ = uint8_t(s & 0xFF);
        *o++ = uint8_t((s >> 8) & 0xFF);
      }
    }
  }
}

snd_pcm_format_t alsaFormat(unsigned bits) { return bits == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE; }

MMRESULT alsaOpenError(int err) {
  switch (-err) {
    case EBUSY: return MMSYSERR_ALLOCATED;
    case ENOMEM: return MMSYSERR_NOMEM;
    default: return MMSYSERR_NODRIVER;
  }
}

std::string alsaName(bool capture) {
  auto v = layer::setting(capture ? "AUDIO_IN" : "AUDIO_OUT");
  return v && !v->empty() ? *v : std::string("default");
}

// Opens the PCM for the caller's format, or the nearest format it takes
// (16-bit, then stereo), which the worker converts to and from.
MMRESULT alsaOpen(bool capture, const Format& want, snd_pcm_t** out, Format* dev) {
  silenceAlsaErrors();
  snd_pcm_t* pcm = nullptr;
  std::string name = alsaName(capture);
  // Non-blocking, so that a stalled device never holds up close or reset.
  int r = snd_pcm_open(&pcm, name.c_str(), capture ? SND_PCM_STREAM_CAPTURE : SND_PCM_STREAM_PLAYBACK,
                       SND_PCM_NONBLOCK);
  if (r < 0) return alsaOpenError(r);
  const Format tries[] = {want, {want.rate, want.channels, 16}, {want.rate, 2, 16}};
  for (const Format& f : tries) {
    if (snd_pcm_set_params(pcm, alsaFormat(f.bits), SND_PCM_ACCESS_RW_INTERLEAVED, f.channels, f.rate, 1,
                           100000) == 0) {
      *out = pcm;
      *dev = f;
      return MMSYSERR_NOERROR;
    }
  }
  snd_pcm_close(pcm);
  return WAVERR_BADFORMAT;
}

// The raw samples of WINLAYER_AUDIO_CAPTURE_FILE; false unless it is a
// regular file that reads to its end.
bool readCaptureFile(const std::string& name, std::vector<uint8_t>* out) {
  struct stat st;
  if (stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  FILE* f = std::fopen(name.c_str(), "rb");
  if (!f) return false;
  out->clear();
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out->insert(out->end(), buf, buf + n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

// Which of the 22.05 kHz formats the back-end can open, and its name.
MMRESULT probe(bool capture, DWORD* formats, std::string* name) {
  Backend be = backend();
  if (be == Backend::None) return MMSYSERR_NODRIVER;
  if (be == Backend::Null) {
    *formats = WAVE_FORMAT_2M08 | WAVE_FORMAT_2S08 | WAVE_FORMAT_2M16 | WAVE_FORMAT_2S16;
    *name = capture ? "Null Audio Input" : "Null Audio Output";
    return MMSYSERR_NOERROR;
  }
  silenceAlsaErrors();
  snd_pcm_t* pcm = nullptr;
  std::string dev = alsaName(capture);
  int r = snd_pcm_open(&pcm, dev.c_str(), capture ? SND_PCM_STREAM_CAPTURE : SND_PCM_STREAM_PLAYBACK,
                       SND_PCM_NONBLOCK);
  *name = "ALSA " + dev;
  if (r == -EBUSY) {  // in use: it played these formats before
    *formats = WAVE_FORMAT_2M08 | WAVE_FORMAT_2S08 | WAVE_FORMAT_2M16 | WAVE_FORMAT_2S16;
    return MMSYSERR_NOERROR;
  }
  if (r < 0) return MMSYSERR_NODRIVER;
  snd_pcm_info_t* info;
  snd_pcm_info_alloca(&info);
  if (snd_pcm_info(pcm, info) == 0 && snd_pcm_info_get_name(info) && *snd_pcm_info_get_name(info) &&
      dev != "default")
    *name = snd_pcm_info_get_name(info);
  struct Bit {
    unsigned ch, bits;
    DWORD flag;
  };
  const Bit bits[] = {{1, 8, WAVE_FORMAT_2M08}, {2, 8, WAVE_FORMAT_2S08}, {1, 16, WAVE_FORMAT_2M16},
                      {2, 16, WAVE_FORMAT_2S16}};
  *formats = 0;
  for (const Bit& b : bits) {
    snd_pcm_hw_params_t* hw;
    snd_pcm_hw_params_alloca(&hw);
    if (snd_pcm_hw_params_any(pcm, hw) < 0) continue;
    if (snd_pcm_hw_params_test_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED) == 0 &&
        snd_pcm_hw_params_test_format(pcm, hw, alsaFormat(b.bits)) == 0 &&
        snd_pcm_hw_params_test_channels(pcm, hw, b.ch) == 0 &&
        snd_pcm_hw_params_test_rate(pcm, hw, 22050, 0) == 0)
      *formats |= b.flag;
  }
  snd_pcm_close(pcm);
  return MMSYSERR_NOERROR;
}

void hdrSet(WAVEHDR* h, DWORD bits) { __atomic_fetch_or(&h->dwFlags, bits, __ATOMIC_SEQ_CST); }
void hdrClear(WAVEHDR* h, DWORD bits) { __atomic_fetch_and(&h->dwFlags, ~bits, __ATOMIC_SEQ_CST); }
DWORD hdrFlags(const WAVEHDR* h) { return __atomic_load_n(&h->dwFlags, __ATOMIC_SEQ_CST); }

struct Notify {
  DWORD type = CALLBACK_NULL;
  DWORD_PTR target = 0;
  DWORD_PTR instance = 0;
  void post(HANDLE h, UINT msg, LPARAM lp) const {
    if (type == CALLBACK_WINDOW && target)
      layer::postFromAnyThread(reinterpret_cast<HWND>(target), msg, reinterpret_cast<WPARAM>(h), lp);
    else if (type == CALLBACK_FUNCTION && target)
      reinterpret_cast<void (*)(HANDLE, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR)>(target)(h, msg, instance,
                                                                                       DWORD_PTR(lp), 0);
  }
};

MMRESULT checkOpenFlags(DWORD flags, DWORD_PTR callback) {
  DWORD type = flags & CALLBACK_TYPEMASK;
  if (type != CALLBACK_NULL && type != CALLBACK_WINDOW && type != CALLBACK_FUNCTION) return MMSYSERR_INVALFLAG;
  if (type != CALLBACK_NULL && !callback) return MMSYSERR_INVALPARAM;
  return MMSYSERR_NOERROR;
}

// ================================================================ output

struct Entry {
  WAVEHDR* hdr;
  std::vector<uint8_t> data;  // the caller's bytes, copied at the write
  uint64_t start, end;        // stream frames
};

struct WaveOut {
  std::mutex m;
  std::condition_variable cv;
  HWAVEOUT self = nullptr;
  Backend be = Backend::Null;
  Format fmt, dev;
  Notify notify;
  snd_pcm_t* pcm = nullptr;
  std::thread worker;
  std::atomic<bool> quit{false};
  std::deque<Entry> q;
  std::unordered_map<WAVEHDR*, unsigned> queuedCopies;
  uint64_t played = 0;         // frames played since open or reset
  uint64_t fed = 0;            // frames handed to ALSA
  uint64_t handing = 0;        // end of the chunk being handed over now (the lock released)
  uint64_t devicePlayed = 0;   // fed minus ALSA's delay
  uint64_t clockFrame = 0, clockMs = 0;
  std::atomic<uint64_t> epoch{0};
  bool dropPending = false;
  bool broken = false;         // the PCM failed for good
  DWORD volume = 0xFFFFFFFF;
  layer::WaveOutStats stats;

  uint64_t now() const { return be == Backend::Null ? layer::nowMs() : monoMs(); }
  uint64_t clockFrames(uint64_t t) const { return clockFrame + (t - clockMs) * fmt.rate / 1000; }

  void finish(Entry& e) {
    auto it = queuedCopies.find(e.hdr);
    if (it != queuedCopies.end() && --it->second == 0) {
      queuedCopies.erase(it);
      hdrClear(e.hdr, WHDR_INQUEUE);
      hdrSet(e.hdr, WHDR_DONE);
    }
    stats.queued = unsigned(q.size() - 1);
    notify.post(self, MM_WOM_DONE, reinterpret_cast<LPARAM>(e.hdr));
  }

  // Brings the played position up to the clock (and the device) and retires
  // every buffer played through. Called with m held.
  void service() {
    if (q.empty()) return;
    uint64_t t = now();
    uint64_t p = std::min(clockFrames(t), q.back().end);
    if (be == Backend::Alsa) p = std::min(p, devicePlayed);
    if (p > played) {
      stats.framesPlayed += p - played;
      played = p;
    }
    while (!q.empty() && q.front().end <= played) {
      finish(q.front());
      q.pop_front();
    }
  }

  void run();
};

struct Registry {
  std::mutex m;
  std::set<WaveOut*> outs;
  std::set<struct WaveIn*> ins;
};
Registry& registry() {
  static Registry* r = new Registry;
  return *r;
}

void WaveOut::run() {
  std::unique_lock<std::mutex> g(m);
  std::vector<uint8_t> chunk;
  const uint64_t ahead = fmt.rate / 10;          // at most 100 ms ahead of the clock
  const uint64_t period = std::max(64u, fmt.rate / 100);
  while (!quit) {
    if (be == Backend::Alsa && dropPending) {
      dropPending = false;
      g.unlock();
      snd_pcm_drop(pcm);
      snd_pcm_prepare(pcm);
      g.lock();
      continue;
    }
    service();
    if (be == Backend::Null || q.empty()) {
      cv.wait_for(g, std::chrono::milliseconds(2));
      continue;
    }
    if (fed < q.front().start) fed = q.front().start;
    const Entry* e = nullptr;
    for (const Entry& x : q)
      if (fed >= x.start && fed < x.end) {
        e = &x;
        break;
      }
    uint64_t limit = clockFrames(now()) + ahead;
    if (!e || fed >= limit) {
      // Everything there is has been handed over: make sure it plays even
      // when it is less than the device's start threshold.
      if (!e && snd_pcm_state(pcm) == SND_PCM_STATE_PREPARED && fed > devicePlayed) snd_pcm_start(pcm);
      snd_pcm_sframes_t delay = 0;
      if (broken || snd_pcm_delay(pcm, &delay) < 0 || delay < 0) delay = 0;
      devicePlayed = fed > uint64_t(delay) ? fed - uint64_t(delay) : 0;
      cv.wait_for(g, std::chrono::milliseconds(3));
      continue;
    }
    uint64_t n = std::min({period, e->end - fed, limit - fed});
    convert(fmt, e->data.data() + (fed - e->start) * fmt.align(), dev, &chunk, size_t(n));
    uint64_t ep = epoch;
    handing = fed + n;
    g.unlock();
    const uint8_t* p = chunk.data();
    snd_pcm_uframes_t left = snd_pcm_uframes_t(n);
    while (left > 0 && !quit && epoch == ep) {
      snd_pcm_sframes_t w = snd_pcm_writei(pcm, p, left);
      if (w == -EAGAIN) {
        snd_pcm_wait(pcm, 20);
        continue;
      }
      if (w < 0) {
        // An underrun plays silence, then goes on. A device that has gone
        // (unplugged) takes nothing more; the position then follows the
        // clock alone, so that nobody waits for it forever.
        if (snd_pcm_recover(pcm, int(w), 1) < 0) {
          broken = true;
          left = 0;
        }
        continue;
      }
      left -= snd_pcm_uframes_t(w);
      p += size_t(w) * dev.align();
    }
    snd_pcm_sframes_t delay = 0;
    if (snd_pcm_delay(pcm, &delay) < 0 || delay < 0) delay = 0;
    g.lock();
    handing = 0;
    if (ep != epoch) continue;  // reset meanwhile
    fed += n - left;
    devicePlayed = broken ? fed : fed > uint64_t(delay) ? fed - uint64_t(delay) : 0;
  }
}

WaveOut* outOf(HWAVEOUT h) { return layer::handleAs<WaveOut>(h, layer::HKind::WaveOut); }

// ================================================================ input

struct WaveIn {
  std::mutex m;
  std::condition_variable cv;
  HWAVEIN self = nullptr;
  Backend be = Backend::Null;
  Format fmt, dev;
  Notify notify;
  snd_pcm_t* pcm = nullptr;
  std::thread worker;
  std::atomic<bool> quit{false};
  bool started = false, running = false;
  std::deque<WAVEHDR*> q;
  uint64_t captured = 0;       // frames since start
  uint64_t position = 0;       // frames delivered since open or reset
  uint64_t startMs = 0;
  std::atomic<uint64_t> epoch{0};
  std::vector<uint8_t> source;  // null device: the capture file, else a tone
  bool sourceFromFile = false;

  uint64_t now() const { return be == Backend::Null ? layer::nowMs() : monoMs(); }

  void complete(WAVEHDR* h) {
    hdrClear(h, WHDR_INQUEUE);
    hdrSet(h, WHDR_DONE);
    notify.post(self, MM_WIM_DATA, reinterpret_cast<LPARAM>(h));
  }

  // Fills the queued buffers in order; data with no buffer to take it is lost.
  // Under the virtual clock time moves in jumps, so the null device keeps
  // what arrived meanwhile, as a device's FIFO would (up to two seconds), and
  // hands it to the buffers as they are queued again.
  std::vector<uint8_t> backlog;
  size_t backlogStart = 0;

  void deliver(const uint8_t* data, size_t frames) {
    const unsigned a = fmt.align();
    position += frames;
    while (frames > 0 && !q.empty()) {
      WAVEHDR* h = q.front();
      size_t room = (h->dwBufferLength - h->dwBytesRecorded) / a;
      size_t take = std::min(room, frames);
      std::memcpy(h->lpData + h->dwBytesRecorded, data, take * a);
      h->dwBytesRecorded += DWORD(take * a);
      data += take * a;
      frames -= take;
      if ((h->dwBufferLength - h->dwBytesRecorded) < a) {
        q.pop_front();
        complete(h);
      }
    }
    if (frames > 0 && be == Backend::Null && layer::virtualClock()) {
      backlog.insert(backlog.end(), data, data + frames * a);
      size_t limit = size_t(fmt.rate) * 2 * a;
      if (backlog.size() - backlogStart > limit) backlogStart = backlog.size() - limit;
    }
  }

  void drainBacklog() {
    const unsigned a = fmt.align();
    while (backlogStart < backlog.size() && !q.empty()) {
      size_t frames = (backlog.size() - backlogStart) / a;
      WAVEHDR* h = q.front();
      size_t take = std::min(frames, size_t(h->dwBufferLength - h->dwBytesRecorded) / a);
      std::vector<uint8_t> part(backlog.begin() + long(backlogStart), backlog.begin() + long(backlogStart + take * a));
      backlogStart += take * a;
      position -= take;  // counted when it arrived
      deliver(part.data(), take);
    }
    if (backlogStart == backlog.size()) {
      backlog.clear();
      backlogStart = 0;
    }
  }

  void sampleAt(uint64_t frame, uint8_t* out) const {
    const unsigned a = fmt.align();
    if (sourceFromFile) {
      uint64_t off = frame * a;
      if (off + a <= source.size()) {
        std::memcpy(out, source.data() + off, a);
      } else {
        std::memset(out, fmt.bits == 8 ? 0x80 : 0, a);
      }
      return;
    }
    // A 441 Hz tone at half of full scale.
    double v = std::sin(2.0 * M_PI * 441.0 * double(frame) / double(fmt.rate)) * 0.5;
    int s = int(std::lround(v * 32767.0));
    for (unsigned c = 0; c < fmt.channels; ++c) {
      if (fmt.bits == 8) {
        *out++ = uint8_t((s >> 8) + 128);
      } else {
        *out++ = uint8_t(s & 0xFF);
        *out++ = uint8_t((s >> 8) & 0xFF);
      }
    }
  }

  // Null device: the frames the clock says have arrived since start.
  void service() {
    if (be != Backend::Null) return;
    drainBacklog();
    if (!started) return;
    uint64_t target = (now() - startMs) * fmt.rate / 1000;
    std::vector<uint8_t> buf;
    while (captured < target) {
      size_t n = size_t(std::min<uint64_t>(target - captured, 4096));
      buf.resize(n * fmt.align());
      for (size_t i = 0; i < n; ++i) sampleAt(captured + i, buf.data() + i * fmt.align());
      captured += n;
      deliver(buf.data(), n);
    }
    drainBacklog();
  }

  void run();
};

void WaveIn::run() {
  std::unique_lock<std::mutex> g(m);
  std::vector<uint8_t> raw, conv;
  const uint64_t period = std::max(64u, fmt.rate / 100);
  while (!quit) {
    if (be == Backend::Null) {
      service();
      cv.wait_for(g, std::chrono::milliseconds(2));
      continue;
    }
    if (!started) {
      if (running) {
        running = false;
        g.unlock();
        snd_pcm_drop(pcm);
        snd_pcm_prepare(pcm);
        g.lock();
        continue;
      }
      cv.wait_for(g, std::chrono::milliseconds(20));
      continue;
    }
    if (!running) {
      running = true;
      g.unlock();
      snd_pcm_prepare(pcm);
      snd_pcm_start(pcm);
      g.lock();
      continue;
    }
    // Never ahead of real time, whatever the PCM delivers.
    uint64_t allowed = (monoMs() - startMs) * fmt.rate / 1000;
    if (captured >= allowed) {
      cv.wait_for(g, std::chrono::milliseconds(3));
      continue;
    }
    uint64_t n = std::min(period, allowed - captured);
    raw.resize(size_t(n) * dev.align());
    uint64_t ep = epoch;
    g.unlock();
    snd_pcm_sframes_t r = snd_pcm_readi(pcm, raw.data(), snd_pcm_uframes_t(n));
    if (r == -EAGAIN) {
      snd_pcm_wait(pcm, 20);
      r = 0;
    } else if (r < 0) {
      r = snd_pcm_recover(pcm, int(r), 1) < 0 ? -1 : 0;
    }
    g.lock();
    if (r < 0) {
      cv.wait_for(g, std::chrono::milliseconds(10));
      continue;
    }
    if (ep != epoch || !started || r == 0) continue;
    captured += uint64_t(r);
    convert(dev, raw.data(), fmt, &conv, size_t(r));
    deliver(conv.data(), size_t(r));
  }
}

WaveIn* inOf(HWAVEIN h) { return layer::handleAs<WaveIn>(h, layer::HKind::WaveIn); }

MMRESULT fillCaps(bool capture, UINT_PTR id, void* caps, UINT cb) {
  if (!caps) return MMSYSERR_INVALPARAM;
  if (id != UINT_PTR(WAVE_MAPPER) && id != UINT_PTR(UINT(WAVE_MAPPER)) && id != 0) return MMSYSERR_BADDEVICEID;
  std::memset(caps, 0, cb);
  DWORD formats = 0;
  std::string name;
  MMRESULT r = probe(capture, &formats, &name);
  if (r != MMSYSERR_NOERROR) return id == 0 ? MMSYSERR_BADDEVICEID : r;
  WAVEOUTCAPSA full{};  // the input caps are the output caps' first members
  full.vDriverVersion = 0x0100;
  std::snprintf(full.szPname, sizeof full.szPname, "%s", name.c_str());
  full.dwFormats = formats;
  full.wChannels = 2;
  full.dwSupport = 0;
  size_t size = capture ? sizeof(WAVEINCAPSA) : sizeof(WAVEOUTCAPSA);
  std::memcpy(caps, &full, std::min<size_t>(cb, size));
  return MMSYSERR_NOERROR;
}

MMRESULT checkDevice(UINT id) {
  if (id != WAVE_MAPPER && id != 0) return MMSYSERR_BADDEVICEID;
  if (backend() == Backend::None) return id == 0 ? MMSYSERR_BADDEVICEID : MMSYSERR_NODRIVER;
  return MMSYSERR_NOERROR;
}

bool injected(const char* name, MMRESULT fallback, MMRESULT* r) {
  long v;
  if (!kernel::injectedFailure(name, long(fallback), &v)) return false;
  *r = MMRESULT(v);
  return true;
}

// The checks of an open in either direction, in their order. A format query
// and an injected result end the call with the result returned: endsHere is
// set then.
MMRESULT checkOpen(UINT id, LPCWAVEFORMATEX pwfx, DWORD_PTR callback, DWORD flags, bool haveHandleOut,
                   const char* name, Format* fmt, bool* endsHere) {
  MMRESULT r = checkDevice(id);
  if (r) return r;
  if (!formatOf(pwfx, fmt)) return WAVERR_BADFORMAT;
  if (flags & WAVE_FORMAT_QUERY) {
    *endsHere = true;
    return MMSYSERR_NOERROR;
  }
  if ((r = checkOpenFlags(flags, callback))) return r;
  if (!haveHandleOut) return MMSYSERR_INVALPARAM;
  if (injected(name, MMSYSERR_NODRIVER, &r)) {
    *endsHere = true;
    return r;
  }
  return MMSYSERR_NOERROR;
}

// Header preparation is the same for both directions once the handle is known.
MMRESULT prepareHeader(LPWAVEHDR h, const char* name) {
  if (!h || (!h->lpData && h->dwBufferLength)) return MMSYSERR_INVALPARAM;
  MMRESULT r;
  if (injected(name, MMSYSERR_NOMEM, &r)) return r;
  hdrSet(h, WHDR_PREPARED);
  return MMSYSERR_NOERROR;
}

MMRESULT unprepareHeader(LPWAVEHDR h) {
  if (!h) return MMSYSERR_INVALPARAM;
  if (hdrFlags(h) & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  hdrClear(h, WHDR_PREPARED);
  return MMSYSERR_NOERROR;
}

// A position of frames in the unit asked for; bytes when the unit is unknown.
void setTime(LPMMTIME t, uint64_t frames, const Format& fmt) {
  switch (t->wType) {
    case TIME_SAMPLES: t->u.sample = DWORD(frames); break;
    case TIME_MS: t->u.ms = DWORD(frames * 1000 / fmt.rate); break;
    default:
      t->wType = TIME_BYTES;
      t->u.cb = DWORD(frames * fmt.align());
      break;
  }
}

}  // namespace

// ---------------------------------------------------------------- layer hooks

namespace layer {

void audioClockAdvanced() {
  Registry& r = registry();
  std::lock_guard<std::mutex> g(r.m);
  for (WaveOut* o : r.outs) {
    if (o->be != Backend::Null) continue;
    std::lock_guard<std::mutex> d(o->m);
    o->service();
  }
  for (WaveIn* i : r.ins) {
    if (i->be != Backend::Null) continue;
    std::lock_guard<std::mutex> d(i->m);
    i->service();
  }
}

bool waveOutStats(HWAVEOUT h, WaveOutStats* out) {
  WaveOut* o = outOf(h);
  if (!o || !out) return false;
  std::lock_guard<std::mutex> g(o->m);
  o->service();
  *out = o->stats;
  out->queued = unsigned(o->q.size());
  return true;
}

}  // namespace layer

// ---------------------------------------------------------------- output API

UINT WINAPI waveOutGetNumDevs(void) { return backend() == Backend::None ? 0 : 1; }

MMRESULT WINAPI waveOutGetDevCapsA(UINT_PTR id, LPWAVEOUTCAPSA caps, UINT cb) {
  return fillCaps(false, id, caps, cb);
}

MMRESULT WINAPI waveOutOpen(LPHWAVEOUT phwo, UINT id, LPCWAVEFORMATEX pwfx, DWORD_PTR callback,
                            DWORD_PTR instance, DWORD flags) {
  Format fmt;
  bool endsHere = false;
  MMRESULT r = checkOpen(id, pwfx, callback, flags, phwo != nullptr, "waveOutOpen", &fmt, &endsHere);
  if (r || endsHere) return r;
  auto* o = new WaveOut;
  o->be = backend();
  o->fmt = o->dev = fmt;
  o->notify = {DWORD(flags & CALLBACK_TYPEMASK), callback, instance};
  if (o->be == Backend::Alsa && (r = alsaOpen(false, fmt, &o->pcm, &o->dev))) {
    delete o;
    return r;
  }
  o->self = layer::handleMake<HWAVEOUT>(layer::HKind::WaveOut, o);
  o->clockMs = o->now();
  *phwo = o->self;
  {
    Registry& reg = registry();
    std::lock_guard<std::mutex> g(reg.m);
    reg.outs.insert(o);
  }
  o->notify.post(o->self, MM_WOM_OPEN, 0);
  o->worker = std::thread([o] { o->run(); });
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutPrepareHeader(HWAVEOUT hwo, LPWAVEHDR h, UINT) {
  if (!outOf(hwo)) return MMSYSERR_INVALHANDLE;
  return prepareHeader(h, "waveOutPrepareHeader");
}

MMRESULT WINAPI waveOutUnprepareHeader(HWAVEOUT hwo, LPWAVEHDR h, UINT) {
  if (!outOf(hwo)) return MMSYSERR_INVALHANDLE;
  return unprepareHeader(h);
}

MMRESULT WINAPI waveOutWrite(HWAVEOUT hwo, LPWAVEHDR h, UINT) {
  WaveOut* o = outOf(hwo);
  if (!o) return MMSYSERR_INVALHANDLE;
  if (!h || (!h->lpData && h->dwBufferLength)) return MMSYSERR_INVALPARAM;
  if (!(hdrFlags(h) & WHDR_PREPARED)) return WAVERR_UNPREPARED;
  MMRESULT r;
  if (injected("waveOutWrite", MMSYSERR_NOMEM, &r)) return r;
  const unsigned a = o->fmt.align();
  size_t frames = h->dwBufferLength / a;
  DWORD flags = hdrFlags(h);
  unsigned loops = ((flags & WHDR_BEGINLOOP) && (flags & WHDR_ENDLOOP) && h->dwLoops > 1) ? h->dwLoops : 1;
  Entry e{h, {}, 0, 0};
  e.data.reserve(frames * a * loops);
  for (unsigned i = 0; i < loops; ++i)
    e.data.insert(e.data.end(), reinterpret_cast<uint8_t*>(h->lpData),
                  reinterpret_cast<uint8_t*>(h->lpData) + frames * a);
  frames *= loops;
  std::lock_guard<std::mutex> g(o->m);
  o->service();
  // The bound: a new buffer beyond three drops the oldest one not yet started.
  while (o->q.size() >= kMaxQueued) {
    // A buffer whose first chunk the worker is handing over has started.
    uint64_t startedUpTo =
        o->be == Backend::Alsa ? std::max({o->fed, o->handing, o->played}) : o->played;
    auto it = std::find_if(o->q.begin(), o->q.end(),
                           [&](const Entry& x) { return x.start >= startedUpTo && x.end > x.start; });
    if (it == o->q.end()) break;
    uint64_t len = it->end - it->start;
    for (auto j = it + 1; j != o->q.end(); ++j) {
      j->start -= len;
      j->end -= len;
    }
    Entry dropped = std::move(*it);
    o->q.erase(it);
    o->stats.dropped++;
    o->q.push_back(std::move(dropped));  // finish() counts the queue with this entry in it
    o->finish(o->q.back());
    o->q.pop_back();
  }
  if (o->q.empty()) {
    // Starting (again) after silence: the clock counts from now.
    e.start = o->played;
    o->clockFrame = o->played;
    o->clockMs = o->now();
    if (o->be == Backend::Alsa) {
      o->fed = std::max(o->fed, o->played);
      o->devicePlayed = std::max(o->devicePlayed, o->played);
    }
  } else {
    e.start = o->q.back().end;
  }
  e.end = e.start + frames;
  hdrClear(h, WHDR_DONE);
  hdrSet(h, WHDR_INQUEUE);
  o->queuedCopies[h]++;
  o->q.push_back(std::move(e));
  o->stats.framesWritten += frames;
  o->stats.queued = unsigned(o->q.size());
  o->stats.maxQueued = std::max(o->stats.maxQueued, o->stats.queued);
  o->cv.notify_all();
  return MMSYSERR_NOERROR;
}

static void resetOut(WaveOut* o) {
  // Called with o->m held: stops at once; every queued buffer is done.
  while (!o->q.empty()) {
    o->finish(o->q.front());
    o->q.pop_front();
  }
  o->epoch++;
  o->played = o->fed = o->devicePlayed = o->handing = 0;
  o->clockFrame = 0;
  o->clockMs = o->now();
  o->dropPending = o->be == Backend::Alsa;
  o->cv.notify_all();
}

MMRESULT WINAPI waveOutReset(HWAVEOUT hwo) {
  WaveOut* o = outOf(hwo);
  if (!o) return MMSYSERR_INVALHANDLE;
  std::lock_guard<std::mutex> g(o->m);
  o->service();
  resetOut(o);
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutGetPosition(HWAVEOUT hwo, LPMMTIME t, UINT) {
  WaveOut* o = outOf(hwo);
  if (!o) return MMSYSERR_INVALHANDLE;
  if (!t) return MMSYSERR_INVALPARAM;
  // A caller polling in a loop lets virtual time pass, as real time would.
  if (o->be == Backend::Null && layer::virtualClock()) layer::advanceVirtual(1);
  uint64_t frames;
  {
    std::lock_guard<std::mutex> g(o->m);
    o->service();
    frames = o->played;
  }
  setTime(t, frames, o->fmt);
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutSetVolume(HWAVEOUT hwo, DWORD volume) {
  // The volume is left to the system's mixer; the request is kept and reported.
  if (WaveOut* o = outOf(hwo)) {
    std::lock_guard<std::mutex> g(o->m);
    o->volume = volume;
  } else if (hwo) {
    return MMSYSERR_INVALHANDLE;
  }
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutGetVolume(HWAVEOUT hwo, LPDWORD volume) {
  if (!volume) return MMSYSERR_INVALPARAM;
  WaveOut* o = outOf(hwo);
  if (!o && hwo) return MMSYSERR_INVALHANDLE;
  *volume = o ? o->volume : 0xFFFFFFFF;
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutClose(HWAVEOUT hwo) {
  WaveOut* o = outOf(hwo);
  if (!o) return MMSYSERR_INVALHANDLE;
  {
    std::lock_guard<std::mutex> g(o->m);
    o->service();
    if (!o->q.empty()) return WAVERR_STILLPLAYING;
    o->quit = true;
    o->cv.notify_all();
  }
  {
    Registry& reg = registry();
    std::lock_guard<std::mutex> g(reg.m);
    reg.outs.erase(o);
  }
  layer::handleFree(reinterpret_cast<uintptr_t>(hwo));
  o->worker.join();
  if (o->pcm) {
    snd_pcm_drop(o->pcm);
    snd_pcm_close(o->pcm);
  }
  o->notify.post(hwo, MM_WOM_CLOSE, 0);
  delete o;
  return MMSYSERR_NOERROR;
}

// ---------------------------------------------------------------- input API

UINT WINAPI waveInGetNumDevs(void) { return backend() == Backend::None ? 0 : 1; }

MMRESULT WINAPI waveInGetDevCapsA(UINT_PTR id, LPWAVEINCAPSA caps, UINT cb) {
  return fillCaps(true, id, caps, cb);
}

MMRESULT WINAPI waveInOpen(LPHWAVEIN phwi, UINT id, LPCWAVEFORMATEX pwfx, DWORD_PTR callback,
                           DWORD_PTR instance, DWORD flags) {
  Format fmt;
  bool endsHere = false;
  MMRESULT r = checkOpen(id, pwfx, callback, flags, phwi != nullptr, "waveInOpen", &fmt, &endsHere);
  if (r || endsHere) return r;
  auto* i = new WaveIn;
  i->be = backend();
  i->fmt = i->dev = fmt;
  i->notify = {DWORD(flags & CALLBACK_TYPEMASK), callback, instance};
  if (i->be == Backend::Alsa && (r = alsaOpen(true, fmt, &i->pcm, &i->dev))) {
    delete i;
    return r;
  }
  if (i->be == Backend::Null) {
    if (auto file = layer::setting("AUDIO_CAPTURE_FILE"); file && !file->empty()) {
      // A capture file that cannot be read whole (missing, a directory, a
      // device) leaves the null device without a source: no device opens.
      if (!readCaptureFile(*file, &i->source)) {
        delete i;
        return MMSYSERR_NODRIVER;
      }
      i->sourceFromFile = true;
    }
  }
  i->self = layer::handleMake<HWAVEIN>(layer::HKind::WaveIn, i);
  *phwi = i->self;
  {
    Registry& reg = registry();
    std::lock_guard<std::mutex> g(reg.m);
    reg.ins.insert(i);
  }
  i->notify.post(i->self, MM_WIM_OPEN, 0);
  i->worker = std::thread([i] { i->run(); });
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveInPrepareHeader(HWAVEIN hwi, LPWAVEHDR h, UINT) {
  if (!inOf(hwi)) return MMSYSERR_INVALHANDLE;
  return prepareHeader(h, "waveInPrepareHeader");
}

MMRESULT WINAPI waveInUnprepareHeader(HWAVEIN hwi, LPWAVEHDR h, UINT) {
  if (!inOf(hwi)) return MMSYSERR_INVALHANDLE;
  return unprepareHeader(h);
}

MMRESULT WINAPI waveInAddBuffer(HWAVEIN hwi, LPWAVEHDR h, UINT) {
  WaveIn* i = inOf(hwi);
  if (!i) return MMSYSERR_INVALHANDLE;
  if (!h || !h->lpData || h->dwBufferLength < i->fmt.align()) return MMSYSERR_INVALPARAM;
  if (!(hdrFlags(h) & WHDR_PREPARED)) return WAVERR_UNPREPARED;
  if (hdrFlags(h) & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  MMRESULT r;
  if (injected("waveInAddBuffer", MMSYSERR_NOMEM, &r)) return r;
  std::lock_guard<std::mutex> g(i->m);
  i->service();
  h->dwBytesRecorded = 0;
  hdrClear(h, WHDR_DONE);
  hdrSet(h, WHDR_INQUEUE);
  i->q.push_back(h);
  if (i->be == Backend::Null) i->drainBacklog();
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveInStart(HWAVEIN hwi) {
  WaveIn* i = inOf(hwi);
  if (!i) return MMSYSERR_INVALHANDLE;
  std::lock_guard<std::mutex> g(i->m);
  if (i->started) return MMSYSERR_NOERROR;
  i->started = true;
  i->captured = 0;
  i->startMs = i->now();
  i->epoch++;
  i->cv.notify_all();
  return MMSYSERR_NOERROR;
}

static void stopIn(WaveIn* i) {
  i->service();
  i->started = false;
  i->backlog.clear();
  i->backlogStart = 0;
  i->epoch++;
  i->cv.notify_all();
}

MMRESULT WINAPI waveInStop(HWAVEIN hwi) {
  WaveIn* i = inOf(hwi);
  if (!i) return MMSYSERR_INVALHANDLE;
  std::lock_guard<std::mutex> g(i->m);
  stopIn(i);
  // The buffer being filled comes back with what it holds; empty ones stay.
  if (!i->q.empty() && i->q.front()->dwBytesRecorded > 0) {
    WAVEHDR* h = i->q.front();
    i->q.pop_front();
    i->complete(h);
  }
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveInReset(HWAVEIN hwi) {
  WaveIn* i = inOf(hwi);
  if (!i) return MMSYSERR_INVALHANDLE;
  std::lock_guard<std::mutex> g(i->m);
  stopIn(i);
  while (!i->q.empty()) {
    WAVEHDR* h = i->q.front();
    i->q.pop_front();
    i->complete(h);
  }
  i->position = 0;
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveInGetPosition(HWAVEIN hwi, LPMMTIME t, UINT) {
  WaveIn* i = inOf(hwi);
  if (!i) return MMSYSERR_INVALHANDLE;
  if (!t) return MMSYSERR_INVALPARAM;
  uint64_t frames;
  {
    std::lock_guard<std::mutex> g(i->m);
    i->service();
    frames = i->position;
  }
  setTime(t, frames, i->fmt);
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveInClose(HWAVEIN hwi) {
  WaveIn* i = inOf(hwi);
  if (!i) return MMSYSERR_INVALHANDLE;
  {
    std::lock_guard<std::mutex> g(i->m);
    if (!i->q.empty()) return WAVERR_STILLPLAYING;
    i->started = false;
    i->quit = true;
    i->cv.notify_all();
  }
  {
    Registry& reg = registry();
    std::lock_guard<std::mutex> g(reg.m);
    reg.ins.erase(i);
  }
  layer::handleFree(reinterpret_cast<uintptr_t>(hwi));
  i->worker.join();
  if (i->pcm) {
    snd_pcm_drop(i->pcm);
    snd_pcm_close(i->pcm);
  }
  i->notify.post(hwi, MM_WIM_CLOSE, 0);
  delete i;
  return MMSYSERR_NOERROR;
}
