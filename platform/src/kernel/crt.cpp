// _fsopen and the text mode of the programs' platform: "\n" is written as
// "\r\n" and "\r\n" reads as "\n", so files are the same bytes everywhere.
#include <share.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct TextStream {
  FILE* raw;
};

ssize_t textRead(void* cookie, char* buf, size_t size) {
  FILE* f = static_cast<TextStream*>(cookie)->raw;
  size_t n = 0;
  while (n < size) {
    int c = getc(f);
    if (c == EOF) break;
    if (c == '\r') {
      int next = getc(f);
      if (next == '\n') {
        c = '\n';
      } else if (next != EOF) {
        ungetc(next, f);
      }
    }
    buf[n++] = char(c);
  }
  if (n == 0 && ferror(f)) return -1;
  return ssize_t(n);
}

ssize_t textWrite(void* cookie, const char* buf, size_t size) {
  FILE* f = static_cast<TextStream*>(cookie)->raw;
  for (size_t i = 0; i < size; ++i) {
    if (buf[i] == '\n' && putc('\r', f) == EOF) return i ? ssize_t(i) : -1;
    if (putc(buf[i], f) == EOF) return i ? ssize_t(i) : -1;
  }
  // The translated stream is unbuffered, so fflush on it never reaches the
  // file underneath: what one call wrote goes to the file at once, as
  // fflush would have put it there on the programs' platform.
  if (fflush(f) == EOF) return -1;
  return ssize_t(size);
}

int textSeek(void* cookie, off64_t* offset, int whence) {
  FILE* f = static_cast<TextStream*>(cookie)->raw;
  if (fseeko(f, *offset, whence) != 0) return -1;
  *offset = ftello(f);
  return 0;
}

int textClose(void* cookie) {
  auto* s = static_cast<TextStream*>(cookie);
  int r = fclose(s->raw);
  delete s;
  return r;
}

}  // namespace

FILE* _fsopen(const char* filename, const char* mode, int shflag) {
  if (!filename || !mode) {
    errno = EINVAL;
    return nullptr;
  }
  if (shflag != _SH_DENYNO && shflag != _SH_DENYRW && shflag != _SH_DENYWR && shflag != _SH_DENYRD &&
      shflag != _SH_SECURE) {
    errno = EINVAL;
    return nullptr;
  }
  // The mode without 't' and 'b'; binary is asked for with 'b' only.
  std::string base;
  bool binary = false;
  for (const char* m = mode; *m; ++m) {
    if (*m == 'b') binary = true;
    else if (*m == 't') continue;
    else if (*m == ',') break;  // ",ccs=..." is not supported here
    else base += *m;
  }
  if (base.empty() || !std::strchr("rwa", base[0])) {
    errno = EINVAL;
    return nullptr;
  }
  std::string hostName(filename);
  for (char& c : hostName)
    if (c == '\\') c = '/';
  FILE* raw = std::fopen(hostName.c_str(), (base + "b").c_str());
  if (!raw || binary) return raw;
  auto* s = new TextStream{raw};
  cookie_io_functions_t io{textRead, textWrite, textSeek, textClose};
  FILE* f = fopencookie(s, base.c_str(), io);
  if (!f) {
    int e = errno;
    fclose(raw);
    delete s;
    errno = e;
    return nullptr;
  }
  // The translated stream holds no buffer of its own (the file underneath
  // buffers), so ftell is the file offset just past what was read or
  // written, as on the programs' platform, and fseek goes back there.
  setvbuf(f, nullptr, _IONBF, 0);
  return f;
}
