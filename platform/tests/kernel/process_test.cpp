// Process start and HTML Help with stand-in programs that record how they
// were started.
#include "kernel_fixture.h"

#include <htmlhelp.h>
#include <signal.h>
#include <sys/wait.h>

#include <sstream>

namespace {

// Records: pid, process group, argument count, arguments, working directory,
// an inherited variable.
const char* kStandIn =
    "#!/bin/sh\n"
    "echo \"$$ $(cut -d' ' -f5 /proc/$$/stat) $# [$*] $(pwd) ${KERNEL_TEST_MARK}\" >> \"$START_LOG\"\n";

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

bool isGone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

class Processes : public kt::ScratchDir {
 protected:
  void SetUp() override {
    kt::ScratchDir::SetUp();
    log_ = path("starts.log");
    setenv("START_LOG", log_.c_str(), 1);
    setenv("KERNEL_TEST_MARK", "inherited", 1);
  }
  std::string log_;
};

TEST_F(Processes, StartsTheProgramBesideInItsOwnGroupWithNoArguments) {
  kt::writeAll("Talvaro4_01a_NoiseRec", kStandIn, true);  // the ".exe" name maps to this file
  char cmd[] = "Talvaro4_01a_NoiseRec.exe";
  for (int click = 0; click < 2; ++click) {
    STARTUPINFOA si{};
    si.cb = 68;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessA("Talvaro4_01a_NoiseRec.exe", cmd, nullptr, nullptr, FALSE,
                               CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &si, &pi));
    EXPECT_NE(pi.hProcess, nullptr);
    EXPECT_NE(pi.hThread, nullptr);
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 10000), DWORD(WAIT_OBJECT_0));
    DWORD code = 1;
    EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(code, 0u);
    // Reaped: no zombie is left behind.
    EXPECT_TRUE(kt::eventually([&] { return isGone(pid_t(pi.dwProcessId)); }));
    EXPECT_TRUE(CloseHandle(pi.hProcess));
    EXPECT_TRUE(CloseHandle(pi.hThread));
    EXPECT_FALSE(CloseHandle(pi.hProcess));
  }
  auto started = lines(kt::readAll(log_));
  ASSERT_EQ(started.size(), 2u);  // once per call
  for (const auto& l : started) {
    std::istringstream in(l);
    std::string pid, pgid, argc, args, dir, mark;
    in >> pid >> pgid >> argc >> args >> dir >> mark;
    EXPECT_EQ(pid, pgid) << l;  // leads its own process group
    EXPECT_EQ(argc, "0") << l;
    EXPECT_EQ(dir, dir_) << l;
    EXPECT_EQ(mark, "inherited") << l;
  }
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);  // nothing left for anyone to reap
}

TEST_F(Processes, ClosedHandlesLeaveTheChildRunningAndItIsStillReaped) {
  kt::writeAll("Sleeper", "#!/bin/sh\nsleep 0.3\necho done >> \"$START_LOG\"\n", true);
  PROCESS_INFORMATION pi{};
  STARTUPINFOA si{};
  si.cb = sizeof si;
  ASSERT_TRUE(CreateProcessA("Sleeper", nullptr, nullptr, nullptr, FALSE, CREATE_NEW_PROCESS_GROUP, nullptr,
                             nullptr, &si, &pi));
  pid_t pid = pid_t(pi.dwProcessId);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  EXPECT_TRUE(kt::eventually([&] { return kt::readAll(log_) == "done\n"; }));
  EXPECT_TRUE(kt::eventually([&] { return isGone(pid); }));
}

TEST_F(Processes, OnlyTheCurrentDirectoryIsSearched) {
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // Missing here (even though "sh" is on the search path): fails quietly.
  EXPECT_FALSE(CreateProcessA("sh", nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  EXPECT_FALSE(CreateProcessA("Talvaro4_02a_Missing.exe", nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &si, &pi));
  // A program in another folder does not start from here.
  mkdir("suite", 0755);
  kt::writeAll("suite/Talvaro4_03a_X", kStandIn, true);
  EXPECT_FALSE(CreateProcessA("Talvaro4_03a_X.exe", nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                              &pi));
  // Not executable: fails as well.
  kt::writeAll("Plain.exe", "text");
  EXPECT_FALSE(CreateProcessA("Plain.exe", nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  EXPECT_EQ(kt::readAll(log_), "");
  // No shell: a name with shell syntax is a file name, nothing else.
  EXPECT_FALSE(CreateProcessA("x;touch pwned", nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  EXPECT_NE(access("pwned", F_OK), 0);
}

TEST_F(Processes, HelpStartsTheViewerWithTheFileAsItsOneArgument) {
  kt::writeAll("viewer", "#!/bin/sh\necho \"$#|$1\" >> \"$START_LOG\"\n", true);
  kt::writeAll("Talvaro3_HELP.chm", "ITSF");
  kt::writeAll("odd; name $(x).chm", "ITSF");
  {
    kt::ScopedEnv viewer("WINLAYER_HELP_VIEWER", path("viewer"));
    HtmlHelpA(nullptr, "Talvaro3_HELP.chm", HH_DISPLAY_TOPIC, 0);
    EXPECT_TRUE(kt::eventually([&] { return kt::readAll(log_) == "1|Talvaro3_HELP.chm\n"; }));
    HtmlHelpA(nullptr, "odd; name $(x).chm", HH_DISPLAY_TOPIC, 0);
    EXPECT_TRUE(kt::eventually([&] { return lines(kt::readAll(log_)).size() == 2; }));
    EXPECT_EQ(lines(kt::readAll(log_)).back(), "1|odd; name $(x).chm");
    // A missing help file shows nothing.
    EXPECT_EQ(HtmlHelpA(nullptr, "Kestrune_LoopGain.chm", HH_DISPLAY_TOPIC, 0), nullptr);
  }
  {
    // A missing viewer shows nothing and does not fail the caller.
    kt::ScopedEnv viewer("WINLAYER_HELP_VIEWER", path("no-viewer"));
    EXPECT_EQ(HtmlHelpA(nullptr, "Talvaro3_HELP.chm", HH_DISPLAY_TOPIC, 0), nullptr);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(lines(kt::readAll(log_)).size(), 2u);
}
