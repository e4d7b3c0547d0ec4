// Serial ports on a pseudo-terminal with a small simulated haptic device on
// the other side: it answers every angle byte with one force byte.
#include "kernel_fixture.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>

#include <atomic>

namespace {

class HapticDevice {
 public:
  HapticDevice() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master_, 0);
    grantpt(master_);
    unlockpt(master_);
    slave_ = ptsname(master_);
    // Keep the slave side open once, so the link stays up until the device ends.
    holder_ = open(slave_.c_str(), O_RDWR | O_NOCTTY);
    thread_ = std::thread([this] { run(); });
  }
  ~HapticDevice() {
    stop();
  }
  void stop() {
    if (!thread_.joinable()) return;
    quit_ = true;
    thread_.join();
    close(holder_);
    close(master_);
  }
  const std::string& path() const { return slave_; }
  int master() const { return master_; }
  std::vector<unsigned char> received() {
    std::lock_guard<std::mutex> g(lock_);
    return received_;
  }
  std::atomic<bool> silent{false};  // stops answering (a device that hangs)

 private:
  void run() {
    while (!quit_) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 10) <= 0 || !(p.revents & POLLIN)) continue;
      unsigned char b;
      if (read(master_, &b, 1) != 1) continue;
      {
        std::lock_guard<std::mutex> g(lock_);
        received_.push_back(b);
      }
      if (silent) continue;
      unsigned char force = static_cast<unsigned char>(255 - b);  // the load cell's reply
      (void)!write(master_, &force, 1);
    }
  }
  int master_ = -1, holder_ = -1;
  std::string slave_;
  std::thread thread_;
  std::atomic<bool> quit_{false};
  std::mutex lock_;
  std::vector<unsigned char> received_;
};

HANDLE openPort(const char* name) {
  return CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

void configure(HANDLE h) {
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  ASSERT_TRUE(GetCommState(h, &dcb));
  dcb.BaudRate = CBR_19200;
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = ONESTOPBIT;
  ASSERT_TRUE(SetCommState(h, &dcb));
  COMMTIMEOUTS to{500, 10, 500, 10, 50};
  ASSERT_TRUE(SetCommTimeouts(h, &to));
}

}  // namespace

TEST(Serial, RoundTripAt19200EightNoneOne) {
  HapticDevice dev;
  kt::ScopedEnv port("WINLAYER_COM3", dev.path());
  HANDLE h = openPort("COM3");
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << GetLastError();
  configure(h);

  // The line is raw 19200 8N1 without flow control, as the device needs.
  termios t{};
  ASSERT_EQ(tcgetattr(dev.master(), &t), 0);
  EXPECT_EQ(cfgetospeed(&t), speed_t(B19200));
  EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
  EXPECT_FALSE(t.c_cflag & (PARENB | CSTOPB | CRTSCTS));
  EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG));
  EXPECT_FALSE(t.c_iflag & (IXON | IXOFF | ICRNL));
  EXPECT_FALSE(t.c_oflag & OPOST);
  DCB back{};
  ASSERT_TRUE(GetCommState(h, &back));
  EXPECT_EQ(back.DCBlength, sizeof(DCB));
  EXPECT_EQ(back.BaudRate, DWORD(CBR_19200));
  EXPECT_EQ(back.ByteSize, 8);
  EXPECT_EQ(back.Parity, NOPARITY);
  EXPECT_EQ(back.StopBits, ONESTOPBIT);
  EXPECT_EQ(back.fBinary, 1u);
  EXPECT_EQ(back.fOutxCtsFlow | back.fOutX | back.fInX, 0u);

  // One byte written and one read per call, bytes that a cooked line would
  // change ('\n', '\r', Ctrl-C, XON/XOFF) included.
  const unsigned char angles[] = {90, '\n', '\r', 3, 0x11, 0x13, 0, 255, 'Z'};
  for (unsigned char a : angles) {
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(h, &a, 1, &n, nullptr));
    EXPECT_EQ(n, 1u);
    unsigned char f = 0;
    ASSERT_TRUE(ReadFile(h, &f, 1, &n, nullptr));
    ASSERT_EQ(n, 1u) << int(a);
    EXPECT_EQ(f, 255 - a);
  }
  EXPECT_EQ(dev.received(), std::vector<unsigned char>(std::begin(angles), std::end(angles)));

  // A device that does not answer: the read ends by its time-out with no byte,
  // which is no failure.
  dev.silent = true;
  unsigned char a = 45, f = 7;
  DWORD n = 9;
  ASSERT_TRUE(WriteFile(h, &a, 1, &n, nullptr));
  EXPECT_TRUE(ReadFile(h, &f, 1, &n, nullptr));
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(f, 7);

  // The port is exclusive; after CloseHandle the handle is dead.
  EXPECT_EQ(openPort("\\\\.\\COM3"), INVALID_HANDLE_VALUE);
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_FALSE(WriteFile(h, &a, 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(GetCommState(h, &back));
  HANDLE again = openPort("\\\\.\\COM3");
  EXPECT_NE(again, INVALID_HANDLE_VALUE);
  CloseHandle(again);
}

TEST(Serial, DeviceGoneFailsReadsAndMissingPortsFailTheOpen) {
  auto dev = std::make_unique<HapticDevice>();
  kt::ScopedEnv port("WINLAYER_COM4", dev->path());
  HANDLE h = openPort("COM4");
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  configure(h);
  dev->stop();  // unplugged
  unsigned char b = 0;
  DWORD n = 0;
  EXPECT_FALSE(ReadFile(h, &b, 1, &n, nullptr));
  CloseHandle(h);

  kt::ScopedEnv gone("WINLAYER_COM5", "/dev/no-such-port");
  EXPECT_EQ(openPort("COM5"), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
  kt::ScopedEnv notTty("WINLAYER_COM6", "/dev/null");
  EXPECT_EQ(openPort("COM6"), INVALID_HANDLE_VALUE);
  // Without a setting COMn is /dev/ttyS(n-1), which here has no port behind it.
  EXPECT_EQ(openPort("COM15"), INVALID_HANDLE_VALUE);
}

TEST(Serial, BuildCommDcbParsesBothForms) {
  struct Case {
    const char* def;
    bool ok;
    DWORD baud;
    BYTE size, parity, stop;
  };
  const Case cases[] = {
      {"19200,n,8,1", true, 19200, 8, NOPARITY, ONESTOPBIT},
      {"96,e,7,2", true, 9600, 7, EVENPARITY, TWOSTOPBITS},
      {"COM3: baud=19200 parity=N data=8 stop=1", true, 19200, 8, NOPARITY, ONESTOPBIT},
      {"baud=1200 parity=o data=5 stop=1.5", true, 1200, 5, ODDPARITY, ONE5STOPBITS},
      {"baud=19200 parity=q", false, 0, 0, 0, 0},
      {"", false, 0, 0, 0, 0},
      {"fast", false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.def);
    DCB d{};
    EXPECT_EQ(BuildCommDCBA(c.def, &d) != FALSE, c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(d.BaudRate, c.baud);
    EXPECT_EQ(d.ByteSize, c.size);
    EXPECT_EQ(d.Parity, c.parity);
    EXPECT_EQ(d.StopBits, c.stop);
    EXPECT_EQ(d.fBinary, 1u);
  }
}
