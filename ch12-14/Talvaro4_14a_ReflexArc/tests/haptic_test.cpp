// The haptic elbow device on a serial port, simulated on a pseudo-terminal:
// the port list, 19200 8N1, the three modes' bytes and forces, a silent
// device, and a port that fails to open after another one was open.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "program_testing.h"
#include "reflexarc.h"
#include "shell.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int);

using progtest::Ui;

namespace {

// The device: records every angle byte and answers each with `answer`
// (unless silent).
class ElbowDevice {
 public:
    ElbowDevice()
    {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        EXPECT_GE(master_, 0);
        grantpt(master_);
        unlockpt(master_);
        path_ = ptsname(master_);
        holder_ = open(path_.c_str(), O_RDWR | O_NOCTTY);
        thread_ = std::thread([this] { Run(); });
    }
    ~ElbowDevice()
    {
        quit_ = true;
        thread_.join();
        close(holder_);
        close(master_);
    }
    const std::string& path() const { return path_; }
    int holder() const { return holder_; }
    std::vector<unsigned char> received()
    {
        std::lock_guard<std::mutex> g(lock_);
        return received_;
    }
    std::atomic<int> answer{128};
    std::atomic<bool> silent{false};

 private:
    void Run()
    {
        while (!quit_) {
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, 5) <= 0 || !(p.revents & POLLIN))
                continue;
            unsigned char b;
            if (read(master_, &b, 1) != 1)
                continue;
            {
                std::lock_guard<std::mutex> g(lock_);
                received_.push_back(b);
            }
            if (silent)
                continue;
            const unsigned char reply = static_cast<unsigned char>(answer.load());
            (void)!write(master_, &reply, 1);
        }
    }
    int master_ = -1, holder_ = -1;
    std::string path_;
    std::thread thread_;
    std::atomic<bool> quit_{false};
    std::mutex lock_;
    std::vector<unsigned char> received_;
};

HWND Child(int i) { return driver::onUi<HWND>([i] { return ChildWindows[i]; }); }
HWND VolitionControl(int id) { return progtest::Control(Child(1), id); }

void SelectPort(int index)
{
    driver::onUi([index] {
        SendMessageA(PortCombo, CB_SETCURSEL, index, 0);
        SendMessageA(VolitionPanel, WM_COMMAND, MAKEWPARAM(IdPortCombo, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(PortCombo));
    });
    driver::pump();
}

unsigned char LastReceived(ElbowDevice& d)
{
    const auto r = d.received();
    return r.empty() ? 0 : r.back();
}

// Every probed port is mapped: COM2 and COM3 to devices, the others to a
// path that does not exist, so the list does not depend on the machine.
void MapPorts(const std::string& com2, const std::string& com3)
{
    for (int n = 1; n <= 15; ++n) {
        const std::string name = "WINLAYER_COM" + std::to_string(n);
        const std::string path = n == 2 ? com2 : n == 3 ? com3 : "/dev/no-such-port-" + std::to_string(n);
        setenv(name.c_str(), path.c_str(), 1);
    }
}

}  // namespace

TEST(ReflexHapticDevice, ModesExchangeTheirBytesAndAFailedOpenAfterAnOpenPortReportsEveryTick)
{
    ElbowDevice device, other;
    MapPorts(device.path(), other.path());
    progtest::FreshDirectory();
    progtest::Run(&WinMain, [&] {
        ASSERT_EQ(Ui(PortCount), 3);
        EXPECT_EQ(driver::onUi<std::string>([] { return std::string(PortNameList[1]); }), "COM2");
        EXPECT_EQ(driver::onUi<std::string>([] { return std::string(PortNameList[2]); }), "COM3");
        EXPECT_EQ(driver::onUi<int>([] { return int(SendMessageA(PortCombo, CB_GETCOUNT, 0, 0)); }), 3);

        SelectPort(1);
        ASSERT_TRUE(Ui(HapticPortOpen));
        EXPECT_EQ(driver::textOf(Ui(LoadReadout)), "--");
        EXPECT_FALSE(progtest::Enabled(Ui(LoadBar)));
        for (int id : {IdHapticsRun, IdTestLoadCell, IdTestServo})
            EXPECT_TRUE(progtest::Enabled(VolitionControl(id)));
        termios t{};
        ASSERT_EQ(tcgetattr(device.holder(), &t), 0);
        EXPECT_EQ(cfgetospeed(&t), speed_t(B19200));
        EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
        EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB), tcflag_t(0));

        // Mode 0: the filtered angle of the last tick goes out, the force comes in.
        struct ForceCase {
            int answer;
            const char* readout;
        };
        for (const ForceCase c : {ForceCase{128, "0.000"}, ForceCase{0, "-1.000"}, ForceCase{255, "0.992"}}) {
            device.answer = c.answer;
            const int expected = static_cast<int>(Ui(AngleBlock[0]) * 180) & 0xFF;
            driver::runTicks(1);
            EXPECT_EQ(driver::textOf(Ui(LoadReadout)), c.readout) << c.answer;
            EXPECT_EQ(LastReceived(device), expected) << c.answer;
        }

        // A silent device: the read times out, which is no error, and the last byte stays.
        const std::string caption = driver::textOf(Ui(FrameWindow));
        device.silent = true;
        driver::runTicks(1);
        EXPECT_EQ(driver::textOf(Ui(FrameWindow)), caption);
        EXPECT_EQ(driver::textOf(Ui(LoadReadout)), "0.992");
        device.silent = false;

        // Mode 1 holds the joint at a right angle and sends 90.
        progtest::ClickCentre(VolitionControl(IdTestLoadCell));
        EXPECT_EQ(Ui(HapticMode), 1);
        EXPECT_EQ(progtest::Focus(), Ui(TimeResolutionLabel));
        device.answer = 128;
        driver::runTicks(2);
        EXPECT_EQ(LastReceived(device), 90);
        EXPECT_EQ(Ui(JointAngle), 1.5707963265);

        // Mode 2: the load bar sets the servo angle; no force acts.
        progtest::ClickCentre(VolitionControl(IdTestServo));
        EXPECT_EQ(driver::textOf(VolitionControl(IdLoadBox)), "Elbow");
        EXPECT_TRUE(progtest::Enabled(Ui(LoadBar)));
        device.answer = 0;
        struct ServoCase {
            int position, degrees;
        };
        for (const ServoCase c : {ServoCase{0, 0}, ServoCase{125, 90}, ServoCase{250, 180}}) {
            progtest::Scroll(Ui(LoadBar), SB_THUMBPOSITION, c.position);
            driver::runTicks(1);
            EXPECT_EQ(LastReceived(device), c.degrees) << c.position;
            EXPECT_EQ(driver::textOf(Ui(LoadReadout)), "0.000") << c.position;
        }

        // Any notification of the box reopens the port in mode 0.
        driver::onUi([] {
            SendMessageA(VolitionPanel, WM_COMMAND, MAKEWPARAM(IdPortCombo, CBN_SETFOCUS),
                         reinterpret_cast<LPARAM>(PortCombo));
        });
        driver::pump();
        EXPECT_EQ(Ui(HapticMode), 0);
        EXPECT_TRUE(progtest::Checked(VolitionControl(IdHapticsRun)));
        EXPECT_EQ(driver::textOf(VolitionControl(IdLoadBox)), "Load");
        EXPECT_TRUE(Ui(HapticPortOpen));

        // COM3 now taken by someone else: its open fails after COM2 was open.
        const int lock = open(other.path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(lock, 0);
        ASSERT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);
        SelectPort(2);
        EXPECT_EQ(driver::textOf(Child(1)), "COMport Failed:COM3");
        EXPECT_TRUE(Ui(HapticPortOpen));
        EXPECT_EQ(progtest::Focus(), Ui(TimeResolutionLabel));
        const size_t sent = device.received().size();
        driver::runTicks(1);
        EXPECT_EQ(driver::textOf(Ui(FrameWindow)), "Error reading");
        driver::onUi([] { SetWindowTextA(FrameWindow, "x"); });
        driver::runTicks(1);
        EXPECT_EQ(driver::textOf(Ui(FrameWindow)), "Error reading");
        EXPECT_EQ(device.received().size(), sent);
        EXPECT_TRUE(other.received().empty());
        close(lock);

        SelectPort(0);
        EXPECT_FALSE(Ui(HapticPortOpen));
        EXPECT_TRUE(progtest::Enabled(Ui(LoadBar)));
        EXPECT_FALSE(progtest::Enabled(VolitionControl(IdTestServo)));
    });
}

TEST(ReflexHapticDevice, WithoutAnAnswerTheLoadCheckedMeansFullForceDown)
{
    ElbowDevice device, other;
    MapPorts(device.path(), "/dev/no-such-port-3");
    progtest::FreshDirectory();
    progtest::Run(&WinMain, [&] {
        ASSERT_EQ(Ui(PortCount), 2);
        device.silent = true;
        progtest::ClickCentre(VolitionControl(IdLoadBox));
        EXPECT_TRUE(Ui(LoadApplied));
        SelectPort(1);
        driver::runTicks(1);
        EXPECT_EQ(Ui(ExternalForce), -1.0);
        EXPECT_EQ(driver::textOf(Ui(LoadReadout)), "-1.000");
        EXPECT_LT(Ui(JointLoad), 0.0);
    });
}
