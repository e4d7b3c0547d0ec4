// Serial ports over termios: "COMn" names a tty (by default /dev/ttyS(n-1),
// or the device the layer's setting COMn names), always raw, with the
// documented read and write time-outs served with poll().
#include "kernel_internal.h"

#include <fcntl.h>
#include <poll.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace kernel {

// Owned by its handle once commOpen succeeds; commClose deletes it. Line settings live in the
// device itself and are read back from there, while the time-outs are kept only here.
struct CommPort {
  int fd = -1;
  std::string device;
  COMMTIMEOUTS timeouts{};  // all zero: reads wait for every byte, writes without limit
  DCB extra{};              // fields termios does not hold (limits, special characters)
};

namespace {

struct BaudEntry {
  DWORD baud;
  speed_t speed;
};
const BaudEntry kBauds[] = {
    {110, B110},       {300, B300},       {600, B600},       {1200, B1200},
    {2400, B2400},     {4800, B4800},     {9600, B9600},     {19200, B19200},
    {38400, B38400},   {57600, B57600},   {115200, B115200}, {230400, B230400},
    {460800, B460800}, {921600, B921600},
};

// Only exact matches count; for a rate outside the table it returns false and leaves out unset,
// which SetCommState turns into an invalid parameter.
bool speedOf(DWORD baud, speed_t* out) {
  for (const auto& b : kBauds)
    if (b.baud == baud) {
      *out = b.speed;
      return true;
    }
  return false;
}

// Returns 0 for a speed the table lacks, and GetCommState passes that on as the baud rate.
DWORD baudOf(speed_t s) {
  for (const auto& b : kBauds)
    if (b.speed == s) return b.baud;
  return 0;
}

// The monotonic clock is used because setting the system time must not stretch or cut short a
// running time-out.
uint64_t monoMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
}

// Waits for the descriptor; timeoutMs < 0 waits without limit. Returns 1 when
// ready, 0 on time-out, -1 on error or hang-up.
int waitFd(int fd, short events, int64_t timeoutMs) {
  for (;;) {
    pollfd p{fd, events, 0};
    // poll takes its time-out as an int, so longer waits are clamped to INT_MAX.
    int r = poll(&p, 1, timeoutMs < 0 ? -1 : int(std::min<int64_t>(timeoutMs, INT_MAX)));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) return 0;
    // Tested before the error conditions: after a hang-up, poll can report readable data as well,
    // and those bytes are to be delivered first.
    if (p.revents & events) return 1;
    return -1;  // POLLERR, POLLHUP, POLLNVAL without data
  }
}

// Starting values for a freshly opened port, until SetCommState replaces them with the caller's
// DCB.
void defaultExtra(DCB* d) {
  std::memset(d, 0, sizeof *d);
  d->XonLim = 2048;
  d->XoffLim = 512;
  d->XonChar = 0x11;
  d->XoffChar = 0x13;
}

}  // namespace

// Accepts "com3", "COM3:" and the form with the device prefix, each giving 3. "COM0", "COM05",
// "COM3x" and "COM256" give 0, so CreateFileA treats them as ordinary file names.
int commPortNumber(const char* name) {
  const char* p = name;
  if (!std::strncmp(p, "\\\\.\\", 4)) p += 4;
  if (strncasecmp(p, "COM", 3) != 0) return 0;
  p += 3;
  // strtol would skip blanks and accept a sign, so the first character must be a digit here;
  // refusing 0 also rules out leading zeros.
  if (!std::isdigit(static_cast<unsigned char>(*p)) || *p == '0') return 0;
  char* end = nullptr;
  long n = std::strtol(p, &end, 10);
  if (*end == ':' && end[1] == 0) end++;
  if (*end != 0 || n < 1 || n > 255) return 0;
  return int(n);
}

HANDLE commOpen(int port, DWORD access, DWORD share) {
  std::string key = "COM" + std::to_string(port);
  std::string device = layer::setting(key.c_str()).value_or("/dev/ttyS" + std::to_string(port - 1));
  // O_NONBLOCK keeps the open from waiting for a carrier and lets reads and writes return at once,
  // so that waitFd alone decides how long to wait. O_NOCTTY stops the port from becoming the
  // controlling terminal.
  int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // A device node that is absent or has no hardware behind it is reported as a missing file;
    // errnoToWin has no entry for ENXIO and ENODEV.
    SetLastError(errno == ENOENT || errno == ENXIO || errno == ENODEV ? ERROR_FILE_NOT_FOUND
                                                                      : errnoToWin(errno));
    return INVALID_HANDLE_VALUE;
  }
  termios t{};
  if (tcgetattr(fd, &t) != 0) {  // not a terminal (or a port without hardware)
    close(fd);
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // A port is used by one handle at a time, whatever the share mode asks.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  ioctl(fd, TIOCEXCL);
  // Raw from the start, as a Windows port is: no echo, no line editing, no
  // translation, no flow control; the speed stays as it was.
  speed_t is = cfgetispeed(&t), os = cfgetospeed(&t);
  cfmakeraw(&t);
  // CLOCAL ignores the modem status lines, so a missing carrier does not hang up the port; CREAD
  // enables the receiver.
  t.c_cflag |= CLOCAL | CREAD;
  t.c_cflag &= ~CRTSCTS;
  t.c_iflag &= ~(IXON | IXOFF | IXANY);
  // With both at 0 the driver adds no waiting of its own, and a read without data returns at once.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  cfsetispeed(&t, is);
  cfsetospeed(&t, os);
  tcsetattr(fd, TCSANOW, &t);
  // DTR (and RTS) go up on open, as on Windows.
  int bits = TIOCM_DTR | TIOCM_RTS;
  ioctl(fd, TIOCMBIS, &bits);
  auto* p = new CommPort;
  p->fd = fd;
  p->device = device;
  defaultExtra(&p->extra);
  (void)access;
  (void)share;
  HANDLE h = layer::handleMake<HANDLE>(layer::HKind::Comm, p);
  if (!h) {
    // No handle refers to the port yet, so it is released directly instead of through CloseHandle.
    commClose(p);
    SetLastError(ERROR_TOO_MANY_OPEN_FILES);
    return INVALID_HANDLE_VALUE;
  }
  SetLastError(ERROR_SUCCESS);
  return h;
}

void commClose(CommPort* p) {
  // Exclusive mode belongs to the terminal rather than to the descriptor, so it is lifted while
  // the descriptor is still open. The close then drops the lock taken in commOpen.
  ioctl(p->fd, TIOCNXCL);
  close(p->fd);
  delete p;
}

// Picks one of the time-out modes, then alternates between waiting for input and reading what has
// arrived. A time-out is a success with fewer bytes than asked for, possibly none; FALSE is kept
// for errors, and done then still counts the bytes already received.
BOOL commRead(CommPort* p, void* buf, DWORD n, DWORD* done) {
  auto* out = static_cast<uint8_t*>(buf);
  const COMMTIMEOUTS& to = p->timeouts;
  DWORD got = 0;
  auto readSome = [&]() -> int {  // 1 progress, 0 nothing available, -1 error
    ssize_t r = read(p->fd, out + got, n - got);
    if (r > 0) {
      got += DWORD(r);
      return 1;
    }
    if (r < 0 && (errno == EAGAIN || errno == EINTR)) return 0;
    if (r == 0) return 0;  // no data (VMIN 0)
    return -1;
  };
  auto fail = [&]() {
    // A hang-up reported by poll sets no errno. Zero would be translated to ERROR_SUCCESS, so EIO
    // takes its place.
    setErrnoError(errno ? errno : EIO);
    // The general failure code is narrowed to a read fault; more specific codes are kept.
    if (GetLastError() == ERROR_GEN_FAILURE) SetLastError(ERROR_READ_FAULT);
    if (done) *done = got;
    return FALSE;
  };
  // done needs no store here, because ReadFile has already set it to 0.
  if (n == 0) return TRUE;
  if (!buf) {
    SetLastError(ERROR_NOACCESS);
    return FALSE;
  }
  // Return at once with what is there.
  if (to.ReadIntervalTimeout == MAXDWORD && to.ReadTotalTimeoutMultiplier == 0 &&
      to.ReadTotalTimeoutConstant == 0) {
    // A result of 0 is no error in this mode: the call succeeds with zero bytes.
    if (readSome() < 0) return fail();
    if (done) *done = got;
    return TRUE;
  }
  int64_t total = -1;  // no limit
  bool anyByteEnds = false;
  if (to.ReadIntervalTimeout == MAXDWORD && to.ReadTotalTimeoutMultiplier == MAXDWORD &&
      to.ReadTotalTimeoutConstant > 0 && to.ReadTotalTimeoutConstant < MAXDWORD) {
    // In this mode the call returns as soon as something has arrived, and waits at most the
    // constant for it. With a constant of 500, bytes arriving after 80 ms end the read then, even
    // if fewer than n came.
    total = to.ReadTotalTimeoutConstant;
    anyByteEnds = true;
  } else if (to.ReadTotalTimeoutMultiplier || to.ReadTotalTimeoutConstant) {
    // Example: multiplier 10, 20 bytes wanted and constant 100 allow 10 * 20 + 100 = 300 ms for
    // the whole call. The cast keeps the product from wrapping at 32 bits.
    total = int64_t(to.ReadTotalTimeoutMultiplier) * n + to.ReadTotalTimeoutConstant;
  }
  // The longest gap allowed between arrivals; -1 means no such limit, which is what a setting of 0
  // asks for.
  const int64_t interval =
      (to.ReadIntervalTimeout && to.ReadIntervalTimeout != MAXDWORD) ? int64_t(to.ReadIntervalTimeout) : -1;
  const uint64_t start = monoMs();
  while (got < n) {
    int64_t wait = -1;
    // What is left of the total, held at 0 once it is used up, because a negative value would make
    // waitFd wait without limit.
    if (total >= 0) wait = std::max<int64_t>(0, total - int64_t(monoMs() - start));
    // The interval counts only after the first byte, so it does not limit the wait for a sender to
    // start. With a total of 300 ms, 50 ms gone, an interval of 20 and some bytes received, the
    // wait is min(250, 20) = 20 ms.
    if (got > 0 && interval >= 0) wait = wait < 0 ? interval : std::min(wait, interval);
    int w = waitFd(p->fd, POLLIN, wait);
    if (w < 0) return fail();
    if (w == 0) break;  // a time-out ends the read successfully
    // Remembered to notice a pass that makes no progress; otherwise a line that polls readable but
    // delivers nothing would keep this loop spinning.
    DWORD before = got;
    if (readSome() < 0) return fail();
    if (got == before) {
      // Readable but nothing read: the other side has gone.
      errno = EIO;
      return fail();
    }
    if (anyByteEnds) break;
  }
  if (done) *done = got;
  return TRUE;
}

// Writes first and waits only when the driver takes no more. Unlike a file write, a call cut short
// by its time-out returns TRUE, so the caller has to compare done with n.
BOOL commWrite(CommPort* p, const void* buf, DWORD n, DWORD* done) {
  const auto* in = static_cast<const uint8_t*>(buf);
  if (n && !buf) {
    SetLastError(ERROR_NOACCESS);
    return FALSE;
  }
  const COMMTIMEOUTS& to = p->timeouts;
  // Example: multiplier 2, 100 bytes and constant 50 allow 250 ms for the whole call. With both
  // settings at 0 there is no limit.
  int64_t total = (to.WriteTotalTimeoutMultiplier || to.WriteTotalTimeoutConstant)
                      ? int64_t(to.WriteTotalTimeoutMultiplier) * n + to.WriteTotalTimeoutConstant
                      : -1;
  const uint64_t start = monoMs();
  DWORD put = 0;
  while (put < n) {
    ssize_t r = write(p->fd, in + put, n - put);
    if (r > 0) {
      put += DWORD(r);
      continue;
    }
    // EAGAIN means the output buffer is full, so it leads to the wait below rather than to a
    // failure.
    if (r < 0 && errno != EAGAIN && errno != EINTR) {
      setErrnoError(errno);
      if (GetLastError() == ERROR_GEN_FAILURE) SetLastError(ERROR_WRITE_FAULT);
      if (done) *done = put;
      return FALSE;
    }
    int64_t wait = total < 0 ? -1 : std::max<int64_t>(0, total - int64_t(monoMs() - start));
    int w = waitFd(p->fd, POLLOUT, wait);
    if (w < 0) {
      // A failed wait may leave no errno, for instance after a hang-up, so the code is set
      // directly.
      SetLastError(ERROR_WRITE_FAULT);
      if (done) *done = put;
      return FALSE;
    }
    if (w == 0) break;  // time-out: the bytes written so far count
  }
  if (done) *done = put;
  return TRUE;
}

}  // namespace kernel

using kernel::CommPort;

// Sets the last error itself, so callers can simply return FALSE on null. A handle of another
// kind, such as a file, is refused the same way.
static CommPort* portOf(HANDLE h) {
  auto* p = layer::handleAs<CommPort>(h, layer::HKind::Comm);
  if (!p) SetLastError(ERROR_INVALID_HANDLE);
  return p;
}

// The port of h with its terminal attributes, for a call given a DCB; null,
// with the last error set, when the handle, the DCB or the device fails.
static CommPort* stateOf(HANDLE h, const DCB* dcb, termios* t) {
  CommPort* p = portOf(h);
  if (!p) return nullptr;
  if (!dcb) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (tcgetattr(p->fd, t) != 0) {
    kernel::setErrnoError(errno);
    return nullptr;
  }
  return p;
}

// Starts from the DCB kept in extra and overwrites whatever the device can report, so the caller
// sees the live line settings together with the remembered limits and special characters.
BOOL WINAPI GetCommState(HANDLE h, LPDCB dcb) {
  termios t{};
  CommPort* p = stateOf(h, dcb, &t);
  if (!p) return FALSE;
  *dcb = p->extra;
  dcb->DCBlength = sizeof(DCB);
  dcb->BaudRate = kernel::baudOf(cfgetospeed(&t));
  dcb->fBinary = 1;
  dcb->fParity = (t.c_iflag & INPCK) ? 1 : 0;
  dcb->fOutxCtsFlow = (t.c_cflag & CRTSCTS) ? 1 : 0;
  dcb->fOutxDsrFlow = 0;
  // Stays 0 if the query fails, and DTR and RTS are then reported as disabled.
  int bits = 0;
  ioctl(p->fd, TIOCMGET, &bits);
  dcb->fDtrControl = (bits & TIOCM_DTR) ? DTR_CONTROL_ENABLE : DTR_CONTROL_DISABLE;
  // Hardware flow control takes precedence over the line's level, since the driver switches RTS by
  // itself in that mode.
  dcb->fRtsControl = (t.c_cflag & CRTSCTS) ? RTS_CONTROL_HANDSHAKE
                     : (bits & TIOCM_RTS)  ? RTS_CONTROL_ENABLE : RTS_CONTROL_DISABLE;
  dcb->fDsrSensitivity = 0;
  dcb->fOutX = (t.c_iflag & IXON) ? 1 : 0;
  dcb->fInX = (t.c_iflag & IXOFF) ? 1 : 0;
  switch (t.c_cflag & CSIZE) {
    case CS5: dcb->ByteSize = 5; break;
    case CS6: dcb->ByteSize = 6; break;
    case CS7: dcb->ByteSize = 7; break;
    // CS8 is the one size left.
    default: dcb->ByteSize = 8; break;
  }
  if (!(t.c_cflag & PARENB)) dcb->Parity = NOPARITY;
  else if (t.c_cflag & CMSPAR) dcb->Parity = (t.c_cflag & PARODD) ? MARKPARITY : SPACEPARITY;
  else dcb->Parity = (t.c_cflag & PARODD) ? ODDPARITY : EVENPARITY;
  // termios has a single flag for more than one stop bit. With 5 data bits it means one and a
  // half, otherwise two; SetCommState accepts just these pairings.
  dcb->StopBits = (t.c_cflag & CSTOPB) ? (dcb->ByteSize == 5 ? ONE5STOPBITS : TWOSTOPBITS) : ONESTOPBIT;
  dcb->XonChar = char(t.c_cc[VSTART]);
  dcb->XoffChar = char(t.c_cc[VSTOP]);
  return TRUE;
}

BOOL WINAPI SetCommState(HANDLE h, LPDCB dcb) {
  termios t{};
  CommPort* p = stateOf(h, dcb, &t);
  if (!p) return FALSE;
  speed_t speed;
  // Everything is checked before t is changed, so a refused DCB leaves the port as it was. The
  // ByteSize range also guards the index into kSizes below.
  if (!kernel::speedOf(dcb->BaudRate, &speed) || dcb->ByteSize < 5 || dcb->ByteSize > 8 ||
      dcb->Parity > SPACEPARITY || dcb->StopBits > TWOSTOPBITS ||
      (dcb->StopBits == ONE5STOPBITS && dcb->ByteSize != 5) ||
      (dcb->StopBits == TWOSTOPBITS && dcb->ByteSize == 5)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Starting from raw mode drops settings the DCB does not mention. It also selects 8 data bits,
  // which is one reason the size field must be cleared before the new value is added.
  cfmakeraw(&t);
  t.c_cflag |= CLOCAL | CREAD;
  t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  static const tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
  // ByteSize 7 gives index 2, which is CS7.
  t.c_cflag |= kSizes[dcb->ByteSize - 5];
  switch (dcb->Parity) {
    case ODDPARITY: t.c_cflag |= PARENB | PARODD; break;
    case EVENPARITY: t.c_cflag |= PARENB; break;
    // With CMSPAR the parity bit is constant: PARODD then selects mark, and its absence selects
    // space.
    case MARKPARITY: t.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case SPACEPARITY: t.c_cflag |= PARENB | CMSPAR; break;
    default: break;
  }
  // The parity bit is sent whenever a parity is chosen; received parity is checked only if fParity
  // asks for it too.
  if (dcb->Parity != NOPARITY && dcb->fParity) t.c_iflag |= INPCK;
  if (dcb->StopBits != ONESTOPBIT) t.c_cflag |= CSTOPB;
  // termios switches both directions with one flag, so either request turns on RTS and CTS flow
  // control together, and GetCommState then reports both.
  if (dcb->fOutxCtsFlow || dcb->fRtsControl == RTS_CONTROL_HANDSHAKE) t.c_cflag |= CRTSCTS;
  t.c_iflag &= ~(IXON | IXOFF | IXANY);
  if (dcb->fOutX) t.c_iflag |= IXON;
  if (dcb->fInX) t.c_iflag |= IXOFF;
  t.c_cc[VSTART] = cc_t(dcb->XonChar);
  t.c_cc[VSTOP] = cc_t(dcb->XoffChar);
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  cfsetispeed(&t, speed);
  cfsetospeed(&t, speed);
  if (tcsetattr(p->fd, TCSANOW, &t) != 0) {
    kernel::setErrnoError(errno);
    return FALSE;
  }
  int dtr = TIOCM_DTR, rts = TIOCM_RTS;
  // Anything but DISABLE raises DTR, the handshake setting included.
  ioctl(p->fd, dcb->fDtrControl == DTR_CONTROL_DISABLE ? TIOCMBIC : TIOCMBIS, &dtr);
  // Under handshake the driver controls RTS, so the line is not forced here.
  if (dcb->fRtsControl != RTS_CONTROL_HANDSHAKE)
    ioctl(p->fd, dcb->fRtsControl == RTS_CONTROL_DISABLE ? TIOCMBIC : TIOCMBIS, &rts);
  // Stored only after the device has accepted the settings, so a failure leaves the earlier values
  // for GetCommState.
  p->extra = *dcb;
  return TRUE;
}

// "baud=19200 parity=N data=8 stop=1" or the older "19200,n,8,1", with an
// optional leading "COMn:".
BOOL WINAPI BuildCommDCBA(LPCSTR def, LPDCB dcb) {
  if (!def || !dcb) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Parsing works on a copy, so a bad string leaves the caller's DCB untouched, and settings the
  // string does not mention keep their values. No port is involved; the result takes effect
  // through SetCommState.
  DCB d = *dcb;
  std::string s(def);
  // The comparisons below can then use lower case alone.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  size_t colon = s.find(':');
  // "com1:9600,n,8,1" becomes "9600,n,8,1". The port number itself is not used.
  if (colon != std::string::npos && s.compare(0, 3, "com") == 0) s.erase(0, colon + 1);
  auto bad = [] {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  };
  auto parseBaud = [&](const std::string& v, bool old) -> bool {
    char* end = nullptr;
    long b = std::strtol(v.c_str(), &end, 10);
    // Empty text, trailing characters and rates of 0 or less are refused. Whether the port
    // supports the rate is left to SetCommState.
    if (v.empty() || *end || b <= 0) return false;
    if (old) {  // the two-digit forms of the old syntax
      static const long kShort[][2] = {{11, 110}, {15, 150}, {30, 300}, {60, 600}, {12, 1200},
                                       {24, 2400}, {48, 4800}, {96, 9600}, {19, 19200}};
      // A replaced value has at least three digits, so it cannot match a later entry: 96 becomes
      // 9600 and stays so.
      for (auto& k : kShort)
        if (b == k[0]) b = k[1];
    }
    d.BaudRate = DWORD(b);
    return true;
  };
  auto parseParity = [&](const std::string& v) -> bool {
    if (v.size() != 1) return false;
    const char* kP = "noems";
    // The letters stand in the order of the parity constants, so the position is the value: "e" is
    // at index 2, which is EVENPARITY.
    const char* f = std::strchr(kP, v[0]);
    // strchr also finds the terminating zero, so a zero character has to be refused separately.
    if (!f || !v[0]) return false;
    d.Parity = BYTE(f - kP);
    d.fParity = d.Parity != NOPARITY;
    return true;
  };
  auto parseData = [&](const std::string& v) -> bool {
    if (v.size() != 1 || v[0] < '5' || v[0] > '8') return false;
    d.ByteSize = BYTE(v[0] - '0');
    return true;
  };
  auto parseStop = [&](const std::string& v) -> bool {
    if (v == "1") d.StopBits = ONESTOPBIT;
    else if (v == "1.5") d.StopBits = ONE5STOPBITS;
    else if (v == "2") d.StopBits = TWOSTOPBITS;
    else return false;
    return true;
  };
  auto onOff = [](const std::string& v, bool* out) {
    if (v == "on") *out = true;
    else if (v == "off") *out = false;
    else return false;
    return true;
  };
  // Trim.
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.erase(s.begin());
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  if (s.empty()) return bad();
  // An equals sign anywhere selects the keyword form; without one the string is read as the
  // positional form.
  if (s.find('=') == std::string::npos) {
    std::string parts[4];
    int count = 0;
    size_t i = 0;
    for (; count < 4; ++count) {
      size_t e = s.find(',', i);
      parts[count] = s.substr(i, e == std::string::npos ? std::string::npos : e - i);
      for (auto* q : {&parts[count]}) {
        while (!q->empty() && q->front() == ' ') q->erase(q->begin());
        while (!q->empty() && q->back() == ' ') q->pop_back();
      }
      if (e == std::string::npos) {
        // Counts the last field, since break skips the loop's own increment. "9600,,7" gives a
        // count of 3 with an empty second field.
        ++count;
        break;
      }
      i = e + 1;
    }
    if (!parseBaud(parts[0], true)) return bad();
    // Empty or absent fields keep the value from the caller's DCB; the baud rate is the one field
    // that must be present.
    if (count > 1 && !parts[1].empty() && !parseParity(parts[1])) return bad();
    if (count > 2 && !parts[2].empty() && !parseData(parts[2])) return bad();
    if (count > 3 && !parts[3].empty() && !parseStop(parts[3])) return bad();
  } else {
    size_t i = 0;
    while (i < s.size()) {
      while (i < s.size() && s[i] == ' ') ++i;
      if (i >= s.size()) break;
      size_t e = s.find(' ', i);
      std::string item = s.substr(i, e == std::string::npos ? std::string::npos : e - i);
      i = e == std::string::npos ? s.size() : e;
      size_t eq = item.find('=');
      // Items are separated by blanks, so a blank around an equals sign splits a setting in two
      // and makes the string fail.
      if (eq == std::string::npos) return bad();
      std::string k = item.substr(0, eq), v = item.substr(eq + 1);
      bool on = false;
      if (k == "baud") { if (!parseBaud(v, false)) return bad(); }
      else if (k == "parity") { if (!parseParity(v)) return bad(); }
      else if (k == "data") { if (!parseData(v)) return bad(); }
      else if (k == "stop") { if (!parseStop(v)) return bad(); }
      else if (k == "xon") { if (!onOff(v, &on)) return bad(); d.fOutX = d.fInX = on; }
      else if (k == "octs") { if (!onOff(v, &on)) return bad(); d.fOutxCtsFlow = on; }
      else if (k == "odsr") { if (!onOff(v, &on)) return bad(); d.fOutxDsrFlow = on; }
      else if (k == "idsr") { if (!onOff(v, &on)) return bad(); d.fDsrSensitivity = on; }
      else if (k == "to") { if (!onOff(v, &on)) return bad(); }
      else if (k == "dtr") {
        if (v == "on") d.fDtrControl = DTR_CONTROL_ENABLE;
        else if (v == "off") d.fDtrControl = DTR_CONTROL_DISABLE;
        else if (v == "hs") d.fDtrControl = DTR_CONTROL_HANDSHAKE;
        else return bad();
      } else if (k == "rts") {
        if (v == "on") d.fRtsControl = RTS_CONTROL_ENABLE;
        else if (v == "off") d.fRtsControl = RTS_CONTROL_DISABLE;
        else if (v == "hs") d.fRtsControl = RTS_CONTROL_HANDSHAKE;
        else if (v == "tg") d.fRtsControl = RTS_CONTROL_TOGGLE;
        else return bad();
      } else return bad();
    }
  }
  d.fBinary = 1;
  // Gives a zeroed DCB a usable size: "baud=9600" alone then yields 8 data bits and one stop bit.
  // A size set earlier is kept.
  if (d.StopBits == ONESTOPBIT && d.ByteSize == 0) d.ByteSize = 8;
  *dcb = d;
  return TRUE;
}

BOOL WINAPI GetCommTimeouts(HANDLE h, LPCOMMTIMEOUTS to) {
  CommPort* p = portOf(h);
  if (!p) return FALSE;
  if (!to) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *to = p->timeouts;
  return TRUE;
}

BOOL WINAPI SetCommTimeouts(HANDLE h, LPCOMMTIMEOUTS to) {
  CommPort* p = portOf(h);
  if (!p) return FALSE;
  // commRead has no mode for this combination, so it is refused here and the earlier time-outs
  // stay in force.
  if (!to || (to->ReadIntervalTimeout == MAXDWORD && to->ReadTotalTimeoutMultiplier == MAXDWORD &&
              to->ReadTotalTimeoutConstant == MAXDWORD)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  p->timeouts = *to;
  return TRUE;
}

BOOL WINAPI PurgeComm(HANDLE h, DWORD flags) {
  CommPort* p = portOf(h);
  if (!p) return FALSE;
  // Unknown bits are refused before anything is discarded.
  if (flags & ~DWORD(PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const bool rx = flags & PURGE_RXCLEAR, tx = flags & PURGE_TXCLEAR;
  // tcflush takes one selector, so clearing both directions needs the combined one. With no clear
  // flag set nothing is flushed, and the call still succeeds.
  if (rx || tx) tcflush(p->fd, rx && tx ? TCIOFLUSH : rx ? TCIFLUSH : TCOFLUSH);
  return TRUE;
}
