// Files, _fsopen's text mode, memory blocks, the current directory and time.
#include "kernel_fixture.h"

#include <share.h>

#include <cstring>

using kt::readAll;
using kt::writeAll;

// The tests use plain relative names and check the results with stat, unlink and readAll, so they
// rely on the inherited scratch directory being the current one. CurrentDirectory below confirms
// that by comparing it with dir_.
class Files : public kt::ScratchDir {};

TEST_F(Files, CreationDispositionsFollowWindows) {
  struct Case {
    const char* what;
    bool exists;
    DWORD disposition;
    bool opens;
    // Checked for successful opens as well: ERROR_ALREADY_EXISTS accompanies a valid handle when
    // CREATE_ALWAYS or OPEN_ALWAYS finds the file.
    DWORD error;          // GetLastError after the call
    // An empty string means the file exists with no bytes, which is a different outcome from "-".
    const char* content;  // the file afterwards ("-" when absent)
  };
  const Case cases[] = {
      {"create new, absent", false, CREATE_NEW, true, ERROR_SUCCESS, ""},
      {"create new, present", true, CREATE_NEW, false, ERROR_FILE_EXISTS, "old"},
      {"create always, absent", false, CREATE_ALWAYS, true, ERROR_SUCCESS, ""},
      {"create always, present", true, CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS, ""},
      {"open existing, absent", false, OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND, "-"},
      {"open existing, present", true, OPEN_EXISTING, true, ERROR_SUCCESS, "old"},
      {"open always, absent", false, OPEN_ALWAYS, true, ERROR_SUCCESS, ""},
      {"open always, present", true, OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS, "old"},
      {"truncate existing, absent", false, TRUNCATE_EXISTING, false, ERROR_FILE_NOT_FOUND, "-"},
      {"truncate existing, present", true, TRUNCATE_EXISTING, true, ERROR_SUCCESS, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row starts from a known state, because earlier rows leave f.bin behind with different
    // contents.
    unlink("f.bin");
    if (c.exists) writeAll("f.bin", "old");
    HANDLE h = CreateFileA("./f.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr, c.disposition,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
    // The call must store zero itself on a plain success. The third row expects ERROR_SUCCESS
    // although the row before it ended with ERROR_FILE_EXISTS.
    EXPECT_EQ(GetLastError(), c.error);
    if (h != INVALID_HANDLE_VALUE) EXPECT_TRUE(CloseHandle(h));
    struct stat st {};
    if (std::strcmp(c.content, "-") == 0) EXPECT_NE(stat("f.bin", &st), 0);
    else EXPECT_EQ(readAll("f.bin"), c.content);
  }
}

// The check runs in both directions: the first handle's share mode must admit the second's access,
// and the second's share mode must admit the access the first already holds. In the fifth row the
// reader is let in by FILE_SHARE_READ, yet fails because it does not itself share writing with the
// open writer. Adding FILE_SHARE_WRITE in the sixth row makes it pass.
TEST_F(Files, SharingModesDecideSecondOpens) {
  writeAll("rec.sig", "data");
  struct Case {
    DWORD access1, share1, access2, share2;
    bool second;
  };
  const DWORD R = GENERIC_READ, W = GENERIC_WRITE;
  const Case cases[] = {
      {W, 0, R, FILE_SHARE_READ, false},                   // the recorder's exclusive file
      {R, FILE_SHARE_READ, R, FILE_SHARE_READ, true},      // two readers
      {R, FILE_SHARE_READ, W, FILE_SHARE_READ, false},     // the reader shares no writing
      {R, FILE_SHARE_READ | FILE_SHARE_WRITE, W, FILE_SHARE_READ, true},
      {W, FILE_SHARE_READ, R, FILE_SHARE_READ, false},     // the reader must share writing
      {W, FILE_SHARE_READ, R, FILE_SHARE_READ | FILE_SHARE_WRITE, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.access1 << "/" << c.share1 << " then " << c.access2 << "/" << c.share2);
    // This open must succeed in every row, so both handles of the previous row have to be closed
    // by then.
    HANDLE a = CreateFileA("rec.sig", c.access1, c.share1, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(a, INVALID_HANDLE_VALUE);
    HANDLE b = CreateFileA("rec.sig", c.access2, c.share2, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(b != INVALID_HANDLE_VALUE, c.second);
    if (b == INVALID_HANDLE_VALUE) EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    else CloseHandle(b);
    CloseHandle(a);
  }
  // Once closed, the exclusive file opens again; an exclusive open fails
  // also for another process.
  HANDLE w = CreateFileA("rec.sig", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(w, INVALID_HANDLE_VALUE);
  // flock -n gives up at once with a non-zero status when the lock is held. It runs in a child
  // process, so the exclusive open has to be visible as a lock on the file itself, not just in
  // this process's handle table.
  EXPECT_NE(std::system("flock -n rec.sig true"), 0);
  CloseHandle(w);
  // Closing the handle must release the lock too.
  EXPECT_EQ(std::system("flock -n rec.sig true"), 0);
}

TEST_F(Files, ReadsWritesAndFilePointer) {
  HANDLE w = CreateFileA("./rec.sig", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(w, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  EXPECT_TRUE(WriteFile(w, "0123456789", 10, &n, nullptr));
  EXPECT_EQ(n, 10u);
  // The return value is the new absolute position, whichever origin the move is measured from.
  EXPECT_EQ(SetFilePointer(w, 2, nullptr, FILE_BEGIN), 2u);
  // Overwrites in place without truncating: bytes 2 and 3 of 0123456789 change, giving 01ab456789.
  EXPECT_TRUE(WriteFile(w, "ab", 2, &n, nullptr));
  char c;
  EXPECT_FALSE(ReadFile(w, &c, 1, &n, nullptr));  // opened for writing only
  EXPECT_TRUE(CloseHandle(w));
  EXPECT_EQ(readAll("rec.sig"), "01ab456789");

  HANDLE r = CreateFileA("./rec.sig", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(r, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetFileSize(r, nullptr), 10u);
  char buf[16] = {};
  EXPECT_TRUE(ReadFile(r, buf, 4, &n, nullptr));
  EXPECT_EQ(std::string(buf, n), "01ab");
  // The four bytes just read left the pointer at 4, so moving by 3 gives 7. The 16-byte read that
  // follows then finds only the last three bytes and still succeeds.
  EXPECT_EQ(SetFilePointer(r, 3, nullptr, FILE_CURRENT), 7u);
  EXPECT_TRUE(ReadFile(r, buf, 16, &n, nullptr));
  EXPECT_EQ(std::string(buf, n), "789");
  EXPECT_TRUE(ReadFile(r, buf, 16, &n, nullptr));  // at the end: TRUE with 0 bytes
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(SetFilePointer(r, -3, nullptr, FILE_END), 7u);
  // From 7, a move of -8 would land at -1, before the start of the file.
  EXPECT_EQ(SetFilePointer(r, -8, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_NEGATIVE_SEEK));
  // A zero move from the current position is the way to ask where the pointer is.
  EXPECT_EQ(SetFilePointer(r, 0, nullptr, FILE_CURRENT), 7u);  // unchanged by the failure
  WriteFile(r, "x", 1, &n, nullptr);
  EXPECT_EQ(n, 0u);
  EXPECT_TRUE(CloseHandle(r));

  // A closed handle is dead for every call, and a second close fails.
  EXPECT_FALSE(ReadFile(r, buf, 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
  EXPECT_EQ(GetFileSize(r, nullptr), INVALID_FILE_SIZE);
  EXPECT_EQ(SetFilePointer(r, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  // Nothing has been opened since the first close, so this handle value cannot have been given to
  // another file.
  EXPECT_FALSE(CloseHandle(r));
  EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
  EXPECT_FALSE(CloseHandle(nullptr));
}

TEST_F(Files, BufferedReadsSeeTheFileAsItIs) {
  // Frame by frame reads after seeks and after writes through another handle
  // give the bytes on disk, not a stale read-ahead.
  std::string data;
  // The alphabet repeats every 26 bytes, so a read that is off by a few bytes shows up as wrong
  // letters. Offset 65535, for example, is 15 modulo 26 and must give "pq".
  for (int i = 0; i < 300000; ++i) data += char('a' + i % 26);
  writeAll("big.sig", data);
  // Both opens share reading and writing, since each must admit the access of the other.
  HANDLE r = CreateFileA("big.sig", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  HANDLE w = CreateFileA("big.sig", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  ASSERT_NE(r, INVALID_HANDLE_VALUE);
  ASSERT_NE(w, INVALID_HANDLE_VALUE);
  DWORD n;
  char c2[2];
  // The offsets cover the start, a pair that straddles the 64 KiB boundary, a jump forward, the
  // last two bytes, and a return to near the start.
  for (LONG pos : {0, 65535, 70000, 299998, 12}) {
    SetFilePointer(r, pos, nullptr, FILE_BEGIN);
    ASSERT_TRUE(ReadFile(r, c2, 2, &n, nullptr));
    ASSERT_EQ(n, 2u);
    EXPECT_EQ(std::string(c2, 2), data.substr(size_t(pos), 2)) << pos;
  }
  std::string whole(data.size(), 0);
  SetFilePointer(r, 0, nullptr, FILE_BEGIN);
  ASSERT_TRUE(ReadFile(r, whole.data(), DWORD(whole.size()), &n, nullptr));
  EXPECT_EQ(n, data.size());
  EXPECT_EQ(whole, data);
  CloseHandle(w);
  CloseHandle(r);
}

TEST_F(Files, TextModeWritesCrLfAndReadsItBack) {
  FILE* f = _fsopen("./settings.ini", "wt", _SH_DENYNO);
  ASSERT_NE(f, nullptr);
  // Two characters per line become three on disk, hence 24 bytes for eight lines.
  for (int i = 0; i < 8; ++i) fprintf(f, "%d\n", 0);
  fclose(f);
  EXPECT_EQ(readAll("settings.ini"), std::string("0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n"));
  EXPECT_EQ(readAll("settings.ini").size(), 24u);

  f = _fsopen("./pairs.ini", "wt", _SH_DENYNO);
  ASSERT_NE(f, nullptr);
  for (int i = 0; i < 21; ++i) fprintf(f, "%d\t%d\n", i, -i);
  fclose(f);
  // Ten bytes cover the first row with its line end and the second up to its CR. Negative zero
  // prints as plain 0.
  EXPECT_EQ(readAll("pairs.ini").substr(0, 10), "0\t0\r\n1\t-1\r");

  f = _fsopen("./pairs.ini", "rt", _SH_DENYNO);
  ASSERT_NE(f, nullptr);
  int a = 0, b = 0, rows = 0;
  // The newline in the format matches any run of white space, and at the end of the file fscanf
  // returns EOF, which ends the loop.
  while (fscanf(f, "%d\t%d\n", &a, &b) == 2) {
    EXPECT_EQ(a, rows);
    EXPECT_EQ(b, -rows);
    rows++;
  }
  fclose(f);
  EXPECT_EQ(rows, 21);

  // "r" is text mode too; a lone CR stays; "%259s" reads a name without CR.
  writeAll("names.txt", "Talvaro3_04b_SoundGrab_000.sig\r\nx\ry\r\n");
  f = _fsopen("names.txt", "r", _SH_DENYNO);
  ASSERT_NE(f, nullptr);
  char name[260];
  // The width of 259 leaves room for the terminating null, and the scan stops before the line end,
  // which stays unread.
  ASSERT_EQ(fscanf(f, "%259s", name), 1);
  EXPECT_STREQ(name, "Talvaro3_04b_SoundGrab_000.sig");
  char rest[16] = {};
  // Seven bytes remain on disk, but the two CR LF pairs each read as one newline, leaving five.
  EXPECT_EQ(fread(rest, 1, sizeof rest, f), 5u);
  EXPECT_EQ(std::string(rest, 5), "\nx\ry\n");
  fclose(f);

  // Binary mode leaves bytes alone; a missing file fails.
  f = _fsopen("bin.dat", "wb", _SH_DENYNO);
  ASSERT_NE(f, nullptr);
  fputs("a\nb", f);
  fclose(f);
  EXPECT_EQ(readAll("bin.dat"), "a\nb");
  EXPECT_EQ(_fsopen("missing.ini", "rt", _SH_DENYNO), nullptr);
}

TEST_F(Files, TextModeLinesReachTheFileBeforeItIsClosed) {
  FILE* f = _fsopen("log.txt", "wt", _SH_DENYNO);
  ASSERT_NE(f, nullptr);
  fputs("head\n", f);
  // The flush must push out the converted text, CR included, while the stream stays open.
  fflush(f);
  EXPECT_EQ(readAll("log.txt"), "head\r\n");
  fprintf(f, "%d\t%d\n", 1, 2);
  fflush(f);
  EXPECT_EQ(readAll("log.txt"), "head\r\n1\t2\r\n");
  fclose(f);
  EXPECT_EQ(readAll("log.txt"), "head\r\n1\t2\r\n");
}

TEST_F(Files, TextModePositionsAreFileOffsetsOfWhatWasRead) {
  writeAll("lines.txt", "a\r\nb\r\nc");
  FILE* f = _fsopen("lines.txt", "rt", _SH_DENYNO);
  ASSERT_NE(f, nullptr);
  char line[8];
  ASSERT_NE(fgets(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "a\n");
  // Two characters were returned, but three bytes of the file were used up.
  EXPECT_EQ(ftell(f), 3);
  EXPECT_EQ(fgetc(f), 'b');
  EXPECT_EQ(ftell(f), 4);
  // Seeking back to a told position reads on from there.
  ASSERT_EQ(fseek(f, 3, SEEK_SET), 0);
  EXPECT_EQ(fgetc(f), 'b');
  EXPECT_EQ(fgetc(f), '\n');
  // The b at offset 3 and the CR LF at 4 and 5 have been read, so the next byte is c at 6.
  EXPECT_EQ(ftell(f), 6);
  ASSERT_EQ(fseek(f, -1, SEEK_END), 0);
  EXPECT_EQ(fgetc(f), 'c');
  EXPECT_EQ(fgetc(f), EOF);
  rewind(f);
  EXPECT_EQ(fgetc(f), 'a');
  fclose(f);

  // Writing: the position counts the CR that each line end adds.
  f = _fsopen("out.txt", "wt", _SH_DENYNO);
  ASSERT_NE(f, nullptr);
  fprintf(f, "12\n");
  EXPECT_EQ(ftell(f), 4);
  fprintf(f, "3\n");
  EXPECT_EQ(ftell(f), 7);
  fclose(f);
  EXPECT_EQ(readAll("out.txt"), "12\r\n3\r\n");
}

TEST(Memory, GlobalBlocks) {
  HGLOBAL fixed = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, 4410);
  ASSERT_NE(fixed, nullptr);
  auto* p = static_cast<unsigned char*>(GlobalLock(fixed));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(static_cast<void*>(p), fixed);  // a fixed block's handle is its address
  for (int i = 0; i < 4410; ++i) ASSERT_EQ(p[i], 0);
  EXPECT_EQ(GlobalFree(fixed), nullptr);

  HGLOBAL m = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 220500);
  ASSERT_NE(m, nullptr);
  auto* q = static_cast<unsigned char*>(GlobalLock(m));
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q[0] | q[220499], 0);
  EXPECT_EQ(GlobalLock(m), q);    // stable while locked
  EXPECT_EQ(GlobalSize(m), 220500u);
  // TRUE here means that a lock remains, because the block was locked twice.
  EXPECT_TRUE(GlobalUnlock(m));   // still locked once
  EXPECT_FALSE(GlobalUnlock(m));  // now unlocked
  // FALSE from GlobalUnlock can mean either failure or a lock count of zero; only the last error
  // tells them apart.
  EXPECT_EQ(GetLastError(), DWORD(NO_ERROR));
  EXPECT_EQ(GlobalFree(m), nullptr);
  // A stale handle is tolerated: no crash, the handle comes back.
  EXPECT_EQ(GlobalFree(m), m);
  EXPECT_EQ(GlobalLock(m), nullptr);

  HANDLE heap = GetProcessHeap();
  void* h = HeapAlloc(heap, HEAP_ZERO_MEMORY, 64);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(static_cast<char*>(h)[63], 0);
  EXPECT_TRUE(HeapFree(heap, 0, h));
}

TEST(Memory, InjectedFailuresForTheErrorBoxes) {
  {
    kt::ScopedEnv fail("WINLAYER_FAIL", "GlobalAlloc");
    EXPECT_EQ(GlobalAlloc(GHND, 8000), nullptr);
  }
  // The variable was set only for the inner scope, so allocation works again here.
  HGLOBAL m = GlobalAlloc(GHND, 8000);
  ASSERT_NE(m, nullptr);
  {
    // GlobalLock comes second, after a comma and a space, so the whole list must be searched.
    kt::ScopedEnv fail("WINLAYER_FAIL", "waveOutOpen, GlobalLock");
    EXPECT_EQ(GlobalLock(m), nullptr);
  }
  // The injected failure must leave the block itself usable.
  EXPECT_NE(GlobalLock(m), nullptr);
  GlobalUnlock(m);
  GlobalFree(m);
}

TEST_F(Files, CurrentDirectory) {
  char buf[MAX_PATH];
  DWORD n = GetCurrentDirectoryA(MAX_PATH, buf);
  ASSERT_GT(n, 0u);
  EXPECT_EQ(std::string(buf, n), dir_);
  // On success the count leaves out the terminating null, but the size needed includes it.
  EXPECT_EQ(GetCurrentDirectoryA(3, buf), n + 1);  // too small: the size needed
  mkdir("sub", 0755);
  EXPECT_TRUE(SetCurrentDirectoryA("sub"));
  EXPECT_EQ(std::string(buf, GetCurrentDirectoryA(MAX_PATH, buf)), dir_ + "/sub");
}

TEST(Time, LocalTimeIsTheCalendarsAndTicksFollowTheLayerClock) {
  SYSTEMTIME st{};
  GetLocalTime(&st);
  time_t now = time(nullptr);
  tm t{};
  localtime_r(&now, &t);
  // tm_year counts from 1900 and tm_mon from 0, while SYSTEMTIME holds the calendar numbers.
  EXPECT_EQ(st.wYear, t.tm_year + 1900);
  EXPECT_EQ(st.wMonth, t.tm_mon + 1);
  EXPECT_EQ(st.wDay, t.tm_mday);
  EXPECT_LT(st.wMilliseconds, 1000);
  EXPECT_LE(st.wSecond, 59);
  DWORD a = GetTickCount();
  Sleep(20);
  // Sleep must advance the clock that GetTickCount reads. The unsigned difference stays right even
  // if the tick count wraps.
  EXPECT_GE(GetTickCount() - a, 20u);
}
