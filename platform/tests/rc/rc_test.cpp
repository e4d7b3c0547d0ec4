// The resource compiler: the fixture script compiled into this test, and the
// compiler's errors on bad scripts.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "mdi/resources.h"

namespace fs = std::filesystem;
using layer::rc::find;

namespace {

// Finds a menu by name or id and returns its flat item array. For a menu the entry's size counts
// items, whereas for an icon it counts bytes. A missing menu gives nullptr and leaves the count
// untouched, so callers start it at 0 and assert on the pointer before they index.
const layer::rc::MenuItem* menuItems(const char* name, uint32_t* count) {
  const layer::rc::Entry* e = find(layer::rc::kMenu, name);
  if (!e) return nullptr;
  *count = e->size;
  return static_cast<const layer::rc::MenuItem*>(e->data);
}

}  // namespace

// The menu tree is stored as a flat list in script order, with the depth in level. "&More" at
// level 1 owns the level 2 item after it, and the return to level 0 at "&Help" closes both open
// popups. Popups and separators carry id 0.
TEST(ResourceScript, MenuKeepsNestingTextsIdsAndOptions) {
  uint32_t n = 0;
  const auto* m = menuItems("mdimenuinit", &n);  // names match without regard to case
  ASSERT_NE(m, nullptr);
  struct Want { int level; uint32_t flags; uint32_t id; const char* text; };
  const Want want[] = {
      {0, MF_POPUP, 0, "&File"},
      {1, 0, 133, "E&xit"},
      {0, MF_POPUP, 0, "&Window"},
      {1, MF_CHECKED, 4011, "&Tile Windows\tShift+F4"},
      {1, MF_SEPARATOR, 0, ""},
      {1, MF_POPUP, 0, "&More"},
      {2, MF_GRAYED, 2001, "Deep \"quoted\""},
      {0, 0, 114, "&Help"},
  };
  // This has to stop the test: the loop indexes both arrays with the same i, so a count mismatch
  // would read past the shorter one.
  ASSERT_EQ(n, std::size(want));
  for (size_t i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(m[i].level, want[i].level);
    EXPECT_EQ(m[i].flags, want[i].flags);
    EXPECT_EQ(m[i].id, want[i].id);
    EXPECT_STREQ(m[i].text, want[i].text);
  }
}

// Menu 200 must hold exactly one item and menu 201 must not exist at all, so a dropped branch may
// leave neither items nor whole resources behind. MAKEINTRESOURCEA packs the integer into the
// pointer value, so the lookup has to tell ids from strings.
TEST(ResourceScript, ConditionalsChooseTheLiveBranch) {
  uint32_t n = 0;
  const auto* m = menuItems(MAKEINTRESOURCEA(200), &n);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(n, 1u);
  EXPECT_STREQ(m[0].text, "kept");
  EXPECT_EQ(find(layer::rc::kMenu, MAKEINTRESOURCEA(201)), nullptr);
}

TEST(ResourceScript, IconsByIdByNameAndAbsentOnes) {
  const layer::rc::Entry* big = find(layer::rc::kGroupIcon, MAKEINTRESOURCEA(117));
  ASSERT_NE(big, nullptr);
  // The icon is read from beside this source file, so the test needs the source tree at the path
  // it was compiled from. Binary mode keeps the bytes exact.
  std::ifstream f(fs::path(__FILE__).parent_path() / "fixture.ico", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(f)), {});
  // The sizes are checked first. If the icon file could not be opened, bytes is empty and the test
  // stops here.
  ASSERT_EQ(big->size, bytes.size());
  EXPECT_EQ(std::string(static_cast<const char*>(big->data), big->size), bytes);
  // "#117" is the Win32 string spelling of integer id 117. Comparing pointers demands the very
  // same entry, not merely an equal one.
  EXPECT_EQ(find(layer::rc::kGroupIcon, "#117"), big);
  EXPECT_NE(find(layer::rc::kGroupIcon, "NAMED_ICON"), nullptr);
  // Absent ids stay absent: several frames rely on a NULL icon.
  EXPECT_EQ(find(layer::rc::kGroupIcon, MAKEINTRESOURCEA(119)), nullptr);
  EXPECT_EQ(find(layer::rc::kGroupIcon, "IDI_BIG"), nullptr);  // the #define made it an id
  EXPECT_EQ(find(layer::rc::kMenu, MAKEINTRESOURCEA(117)), nullptr);  // type matters
}

// Styles are compared as whole words, because the button type in the low bits is a number rather
// than a set of flags. Testing single bits could accept the wrong type or miss an extra style.
TEST(ResourceScript, DialogTemplatesWithDefaultAndExplicitStyles) {
  const layer::rc::Entry* e = find(layer::rc::kDialog, "AudioIn");
  ASSERT_NE(e, nullptr);
  const auto* d = static_cast<const layer::rc::Dialog*>(e->data);
  EXPECT_EQ(d->style, DWORD(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU));
  EXPECT_EQ(d->x, 1); EXPECT_EQ(d->y, 0); EXPECT_EQ(d->cx, 64); EXPECT_EQ(d->cy, 20);
  EXPECT_STREQ(d->caption, "Audio Input");
  EXPECT_EQ(d->font, nullptr);
  // Fatal on a mismatch, since items 0 and 1 are read below.
  ASSERT_EQ(d->count, 2);
  const layer::rc::DialogItem& rec = d->items[0];
  EXPECT_STREQ(rec.cls, "BUTTON");
  EXPECT_STREQ(rec.text, "Record");
  // 373 is IDC_RECORD from fixture_ids.h.
  EXPECT_EQ(rec.id, 373u);
  EXPECT_EQ(rec.style, DWORD(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON | BS_PUSHLIKE));
  EXPECT_EQ(rec.x, 4); EXPECT_EQ(rec.y, 4); EXPECT_EQ(rec.cx, 28); EXPECT_EQ(rec.cy, 12);
  const layer::rc::DialogItem& done = d->items[1];
  // 1 is IDOK in the Windows headers.
  EXPECT_EQ(done.id, 1u);
  EXPECT_EQ(done.style, DWORD(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON));

  e = find(layer::rc::kDialog, "EXDLG");
  ASSERT_NE(e, nullptr);
  d = static_cast<const layer::rc::Dialog*>(e->data);
  EXPECT_EQ(d->style, DWORD(DS_MODALFRAME | WS_POPUP));
  EXPECT_EQ(d->exStyle, DWORD(WS_EX_TOOLWINDOW));
  EXPECT_STREQ(d->font, "MS Shell Dlg");
  EXPECT_EQ(d->pointSize, 8);
  ASSERT_EQ(d->count, 3);
  // Only the low 16 bits of the id are kept, so -1 becomes 65535.
  EXPECT_EQ(d->items[0].id, 0xFFFFu);  // IDC_STATIC (-1)
  // SS_LEFT is 0: it names the alignment but adds no bit to the expected value.
  EXPECT_EQ(d->items[0].style, DWORD(WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT));
  EXPECT_STRCASEEQ(d->items[1].cls, "BUTTON");  // class names ignore case
  EXPECT_EQ(d->items[1].style, DWORD(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX));
  EXPECT_STREQ(d->items[2].cls, "EDIT");
  EXPECT_EQ(d->items[2].style, DWORD(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL));  // NOT removed the border
}

// ---------------------------------------------------------------- compiler errors

namespace {

// The outcome of one compiler run: its exit status, or -1 when it did not exit normally, all it
// wrote to stderr, and whether the output file existed afterwards.
struct CompileRun { int status; std::string err; bool wroteOutput; };

// Runs the real suite_rc program on a script in a scratch directory and collects the result before
// deleting that directory. The process id in the name keeps parallel test processes apart; within
// one process the calls must follow one another, as they share the name. An empty header means
// ids.h is not written.
CompileRun compile(const std::string& script, const std::string& header = "") {
  fs::path dir = fs::temp_directory_path() / ("suite_rc_test_" + std::to_string(getpid()));
  fs::create_directories(dir);
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before the compiler opens it.
  std::ofstream(dir / "t.rc") << script;
  if (!header.empty()) std::ofstream(dir / "ids.h") << header;
  fs::copy_file(fs::path(__FILE__).parent_path() / "fixture.ico", dir / "good.ico", fs::copy_options::overwrite_existing);
  std::ofstream(dir / "bad.ico") << "not an icon";
  fs::path out = dir / "t.cpp";
  // A t.cpp left by an interrupted run with the same process id would otherwise count as output of
  // this one. Removing a file that does not exist is no error.
  fs::remove(out);
  // The compiler is expected in the directory of the test binary, whatever the working directory
  // is. /proc/self/exe ties this to Linux.
  std::string exe = (fs::read_symlink("/proc/self/exe").parent_path() / "suite_rc").string();
  std::string cmd = exe + " " + (dir / "t.rc").string() + " -o " + out.string() + " 2>" + (dir / "err.txt").string();
  int st = std::system(cmd.c_str());
  std::ifstream e(dir / "err.txt");
  // A crash shows up as -1 or, when the shell reports it, as 128 plus the signal number, such as
  // 139 for a segmentation fault. Neither can be mistaken for the 1 of a reported error. Braced
  // initializers run in order, and all of them must finish before the directory goes.
  CompileRun r{WIFEXITED(st) ? WEXITSTATUS(st) : -1, std::string((std::istreambuf_iterator<char>(e)), {}), fs::exists(out)};
  fs::remove_all(dir);
  return r;
}

}  // namespace

// Each case names a script, the contents of ids.h, and two fragments that stderr must contain: the
// location and the message. An error inside the header is reported against ids.h with its own line
// number, and the missing END case leaves the line open.
TEST(ResourceCompiler, ReportsBadScriptsWithFileAndLine) {
  struct Case { const char* script; const char* header; const char* where; const char* what; };
  // The arithmetic cases sit at the edge of 64-bit signed integers. 3037000500 squared is
  // 9223372037000250000, just above the maximum 9223372036854775807. The minimum divided by -1 is
  // one above it, and the remainder by -1 is undefined in C++ too, although its mathematical value
  // is 0.
  const Case cases[] = {
      {"A DIALOG 0,0,10,10\nSTYLE WS_POPUP | WS_BOGUS\nBEGIN\nEND\n", "", "t.rc:2:", "WS_BOGUS"},
      {"1 STRINGTABLE\nBEGIN\nEND\n", "", "t.rc:1:", "unsupported resource type"},
      {"\n1 ICON \"missing.ico\"\n", "", "t.rc:2:", "cannot find icon file"},
      {"1 ICON \"bad.ico\"\n", "", "t.rc:1:", "not an icon file"},
      {"M MENU\nBEGIN\n  MENUITEM \"x\", 1\n", "", "t.rc:", "missing END"},
      {"M MENU\nBEGIN\n  MENUITEM \"x\" 1\nEND\n", "", "t.rc:3:", "expected ','"},
      {"1 ICON \"good.ico\"\n#include \"ids.h\"\nONE ICON \"good.ico\"\n", "#define ONE 1\n", "t.rc:3:", "duplicate resource '1'"},
      {"#include \"nothere.h\"\n", "", "t.rc:1:", "cannot find include file"},
      {"#if 1\nM MENU BEGIN MENUITEM \"x\", 1 END\n", "", "t.rc:1:", "#if without #endif"},
      {"#include \"ids.h\"\n", "#ifndef X\n#error no X here\n#endif\n", "ids.h:2:", "no X here"},
      {"M MENU\nBEGIN\n  MENUITEM \"x\", 70000\nEND\n", "", "t.rc:3:", "out of range"},
      // Hostile scripts end with an error, never a crash or a hang.
      {"1 ICON \".\"\n", "", "t.rc:1:", "cannot find icon file"},
      {"#include \".\"\n", "", "t.rc:1:", "cannot find include file"},
      {"#if (-9223372036854775807-1) / -1\n#endif\n", "", "t.rc:1:", "integer overflow"},
      {"#if (-9223372036854775807-1) % -1\n#endif\n", "", "t.rc:1:", "integer overflow"},
      {"\n#if 9223372036854775807 + 1\n#endif\n", "", "t.rc:2:", "integer overflow"},
      {"#if 3037000500 * 3037000500\n#endif\n", "", "t.rc:1:", "integer overflow"},
      {"M MENU\nBEGIN\n  MENUITEM \"x\", -(-9223372036854775807 - 1)\nEND\n", "", "t.rc:3:", "integer overflow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    CompileRun r = compile(c.script, c.header);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.where), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.what), std::string::npos) << r.err;
    // A failed run must leave no output file, or a build could go on with a stale or partial one.
    EXPECT_FALSE(r.wroteOutput);
  }
}

// Generates scripts that would exhaust the stack or memory of a compiler without limits, and
// expects an ordinary error for each.
TEST(ResourceCompiler, BoundsNestingAndMacroExpansionOfHostileScripts) {
  auto repeat = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  std::string doubling = "#define A0 1\n";
  // Each macro names the one before it twice, so 41 short definitions make A40 expand to 2^40
  // ones, about a trillion tokens. This calls for a limit on the size of an expansion, not just
  // its depth.
  for (int i = 1; i <= 40; ++i) doubling += "#define A" + std::to_string(i) + " A" + std::to_string(i - 1) + " A" + std::to_string(i - 1) + "\n";
  doubling += "M MENU\nBEGIN\n  MENUITEM \"x\", A40\nEND\n";   // line 44
  std::string chain = "#define B0 1\n";
  // Here the expansion stays a single 1, but reaching it takes 50000 nested steps, so a size limit
  // alone would not catch it.
  for (int i = 1; i <= 50000; ++i) chain += "#define B" + std::to_string(i) + " B" + std::to_string(i - 1) + "\n";
  chain += "#if B50000\n#endif\n";   // line 50002
  struct Case { std::string script; const char* where; const char* what; };
  // Parentheses, unary operators and conditionals each get a case, as each can recurse in its own
  // way. The menu needs 50001 ENDs: one per popup and one for the menu itself.
  const Case cases[] = {
      {"#if " + repeat("(", 1000) + "1" + repeat(")", 1000) + "\n#endif\n", "t.rc:1:", "nested too deeply"},
      {"#if " + repeat("~", 100000) + "1\n#endif\n", "t.rc:1:", "nested too deeply"},
      {"#if " + repeat("1 ? ", 100000) + "1" + repeat(" : 0", 100000) + "\n#endif\n", "t.rc:1:", "nested too deeply"},
      {"M MENU\nBEGIN\n" + repeat("POPUP \"p\"\nBEGIN\n", 50000) + "MENUITEM \"x\", 1\n" + repeat("END\n", 50001),
       "t.rc:", "menu nested too deeply"},
      {doubling, "t.rc:44:", "macro expansion too large"},
      {chain, "t.rc:50002:", "macros nested too deeply"},
  };
  for (const Case& c : cases) {
    // The scripts run to many thousands of characters, so only the start goes into a failure
    // message.
    SCOPED_TRACE(c.script.substr(0, 60));
    CompileRun r = compile(c.script);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.where), std::string::npos) << r.err.substr(0, 200);
    EXPECT_NE(r.err.find(c.what), std::string::npos) << r.err.substr(0, 200);
    EXPECT_FALSE(r.wroteOutput);
  }
  // Deep but honest nesting still compiles.
  CompileRun ok = compile("M MENU\nBEGIN\n" + repeat("POPUP \"p\"\nBEGIN\n", 20) + "MENUITEM \"x\", " +
                          repeat("(", 100) + "1" + repeat(")", 100) + "\n" + repeat("END\n", 21));
  // Together with the cases above this brackets the limits: 100 parentheses must pass and 1000
  // fail, 20 nested popups must pass and 50000 fail.
  EXPECT_EQ(ok.status, 0) << ok.err;
}

TEST(ResourceCompiler, AcceptsHeadersWithDeclarationsAndMacros) {
  // A C header counts only for its directives; function-like macros expand.
  CompileRun r = compile(
      "#include \"ids.h\"\nM MENU\nBEGIN\n  MENUITEM \"x\", PLUS(BASE, 1)\nEND\nN ICON good.ico\n",
      "#pragma once\nint declared(void);\nstruct s { int a; };\n#define BASE 4000\n#define PLUS(a, b) ((a) + (b))\n");
  // PLUS(BASE, 1) expands to ((4000) + (1)), which is 4001. The test checks that this compiles,
  // not the id that results.
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.wroteOutput);
}
