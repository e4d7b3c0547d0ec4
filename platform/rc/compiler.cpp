// suite_rc: the suite's resource compiler.
//
//   suite_rc <script.rc> -o <out.cpp> [-I <dir>]... [-D NAME[=value]]... [--depfile <file>]
//            [--table-header <path>] [--anchor <C identifier>]
//
// --table-header names the layer's resources.h for the generated #include
// (default "mdi/resources.h"); --anchor adds an extern "C" function of that
// name, so that a link can insist on the generated object (its registration
// runs at static initialisation, which nothing else references).
//
// Reads a resource script in the standard form, for the subset the programs
// use, and writes a C++ source whose static initialiser registers the
// resources with the layer's resource table:
//   name-or-id MENU     BEGIN POPUP/MENUITEM/MENUITEM SEPARATOR ... END
//   name-or-id ICON     "file.ico"
//   name-or-id DIALOG   x, y, cx, cy   (and DIALOGEX) with STYLE, EXSTYLE,
//                       CAPTION, FONT, MENU, CLASS and the control statements
//   LANGUAGE a, b       (accepted and ignored)
// A name that a #define gives a number is that id; any other name is a
// resource name, matched without regard to case. Errors are reported as
// "file:line: error: ..." and the output is not written.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "builtins.h"
#include "preprocessor.h"

namespace fs = std::filesystem;
using rc::Error;
using rc::Token;

namespace {

// Style bits the control statements use for their defaults (documented values).
constexpr uint32_t WS_CHILD = 0x40000000, WS_VISIBLE = 0x10000000, WS_TABSTOP = 0x00010000,
                   WS_GROUP = 0x00020000, WS_BORDER = 0x00800000, WS_POPUP = 0x80000000,
                   WS_SYSMENU = 0x00080000, WS_VSCROLL = 0x00200000;
constexpr uint32_t MF_GRAYED = 0x1, MF_DISABLED = 0x2, MF_CHECKED = 0x8, MF_POPUP = 0x10,
                   MF_MENUBARBREAK = 0x20, MF_MENUBREAK = 0x40, MF_SEPARATOR = 0x800, MF_HELP = 0x4000;

struct MenuItem { int level; uint32_t flags; uint32_t id; std::string text; };
struct Control {
  std::string cls, text;
  uint32_t id = 0, style = 0, exStyle = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
};
struct Resource {
  int type = 0;  // 4 menu, 5 dialog, 14 icon group
  bool named = false;
  uint32_t id = 0;
  std::string name;
  std::string where;
  std::vector<MenuItem> menu;
  std::vector<unsigned char> icon;
  // dialog
  uint32_t style = WS_POPUP | WS_BORDER | WS_SYSMENU, exStyle = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  bool hasCaption = false, hasFont = false, hasMenu = false, hasClass = false;
  std::string caption, font, menuName, cls;
  int pointSize = 0;
  std::vector<Control> controls;
};

class Parser {
 public:
  Parser(std::vector<Token> toks, rc::Preprocessor& pp, std::string scriptDir)
      : t_(std::move(toks)), pp_(pp), dir_(std::move(scriptDir)) {}

  std::vector<Resource> parse() {
    std::vector<Resource> out;
    while (peek().kind != Token::End) {
      if (isWord("LANGUAGE")) {
        ++pos_;
        number();
        expect(",");
        number();
        continue;
      }
      Resource r;
      const Token& nameTok = next();
      r.where = nameTok.where();
      if (nameTok.kind == Token::Number) {
        if (nameTok.value < 0 || nameTok.value > 0xFFFF) fail(nameTok, "resource id out of range");
        r.id = uint32_t(nameTok.value);
      } else if (nameTok.kind == Token::Ident || nameTok.kind == Token::String) {
        r.named = true;
        r.name = nameTok.text;
        if (r.name.empty()) fail(nameTok, "empty resource name");
      } else {
        fail(nameTok, "expected a resource name or id, found '" + nameTok.text + "'");
      }
      const Token& type = next();
      std::string ty = type.kind == Token::Ident ? type.text : std::string();
      if (ty == "MENU") { r.type = 4; skipMemoryOptions(); parseMenu(r); }
      else if (ty == "ICON") { r.type = 14; skipMemoryOptions(); parseIcon(r); }
      else if (ty == "DIALOG" || ty == "DIALOGEX") { r.type = 5; skipMemoryOptions(); parseDialog(r, ty == "DIALOGEX"); }
      else fail(type, "unsupported resource type '" + type.text + "' (this compiler reads MENU, ICON, DIALOG and DIALOGEX)");
      for (const Resource& o : out)
        if (o.type == r.type && o.named == r.named && (r.named ? rc::lower(o.name) == rc::lower(r.name) : o.id == r.id))
          fail(nameTok, "duplicate resource '" + (r.named ? r.name : std::to_string(r.id)) + "' (first at " + o.where + ")");
      out.push_back(std::move(r));
    }
    return out;
  }

 private:
  [[noreturn]] void fail(const Token& at, const std::string& msg) { throw Error(at.where() + ": error: " + msg); }
  const Token& peek(size_t k = 0) const { return t_[std::min(pos_ + k, t_.size() - 1)]; }
  const Token& next() {
    const Token& x = peek();
    if (pos_ < t_.size() - 1) ++pos_;
    return x;
  }
  bool isWord(const char* w, size_t k = 0) const { return peek(k).kind == Token::Ident && peek(k).text == w; }
  bool isPunct(const char* p) const { return peek().kind == Token::Punct && peek().text == p; }
  void expect(const char* p) {
    if (!isPunct(p)) fail(peek(), std::string("expected '") + p + "', found '" + describe(peek()) + "'");
    ++pos_;
  }
  static std::string describe(const Token& x) { return x.kind == Token::End ? "end of file" : x.text; }
  bool optComma() {
    if (isPunct(",")) { ++pos_; return true; }
    return false;
  }
  bool isBegin() const { return isWord("BEGIN") || isPunct("{"); }
  bool isEnd() const { return isWord("END") || isPunct("}"); }
  void expectBegin() {
    if (!isBegin()) fail(peek(), "expected BEGIN, found '" + describe(peek()) + "'");
    ++pos_;
  }
  void skipMemoryOptions() {
    static const char* opts[] = {"DISCARDABLE", "PRELOAD", "LOADONCALL", "MOVEABLE", "FIXED", "PURE", "IMPURE", "SHARED", "NONSHARED"};
    while (peek().kind == Token::Ident && std::any_of(std::begin(opts), std::end(opts), [&](const char* o) { return peek().text == o; }))
      ++pos_;
  }
  long long number() {
    rc::ExprParser e(t_, pos_, false);
    long long v = e.parse();
    pos_ = e.pos;
    return v;
  }
  int16_t coord() {
    const Token& at = peek();
    long long v = number();
    if (v < -32768 || v > 32767) fail(at, "coordinate out of range");
    return int16_t(v);
  }
  // A style expression: terms joined by '|', each may be NOT term (clears the
  // bits from the default). Returns the default combined with the terms.
  uint32_t style(uint32_t base) {
    uint32_t v = base;
    for (;;) {
      bool neg = false;
      if (isWord("NOT")) { neg = true; ++pos_; }
      // One term: stop at '|' so that NOT binds to its own term.
      uint32_t term = uint32_t(termValue());
      if (neg) v &= ~term;
      else v |= term;
      if (!isPunct("|")) return v;
      ++pos_;
    }
  }
  long long termValue() {
    // An additive expression (no '|'); NOT inside parentheses is allowed.
    long long v = termUnary();
    while (isPunct("+") || isPunct("-") || isPunct("&")) {
      std::string op = next().text;
      long long r = termUnary();
      v = op == "+" ? v + r : op == "-" ? v - r : (v & r);
    }
    return v;
  }
  long long termUnary() {
    if (isPunct("~")) { ++pos_; return ~termUnary(); }
    if (isPunct("-")) { ++pos_; return -termUnary(); }
    if (isPunct("(") ) {
      rc::ExprParser e(t_, pos_, true);
      long long v = e.parse();
      pos_ = e.pos;
      return v;
    }
    const Token& x = peek();
    if (x.kind == Token::Number) { ++pos_; return x.value; }
    fail(x, "expected a style value, found '" + describe(x) + "'" + (x.kind == Token::Ident ? " (an undefined name)" : ""));
  }
  std::string string() {
    const Token& x = next();
    if (x.kind != Token::String) fail(x, "expected a string, found '" + describe(x) + "'");
    std::string s = x.text;
    while (peek().kind == Token::String) s += next().text;  // adjacent literals join
    return s;
  }

  static constexpr int kMaxMenuNesting = 64;   // popup levels of one menu
  void parseMenu(Resource& r) {
    while (isWord("CHARACTERISTICS") || isWord("VERSION")) { ++pos_; number(); }
    expectBegin();
    parseMenuItems(r, 0);
    if (r.menu.empty()) fail(peek(), "empty menu");
  }
  void parseMenuItems(Resource& r, int level) {
    for (;;) {
      if (isEnd()) { ++pos_; return; }
      const Token& kw = next();
      if (kw.kind == Token::End) fail(kw, "missing END of menu");
      MenuItem m{level, 0, 0, {}};
      if (kw.kind == Token::Ident && kw.text == "POPUP") {
        if (level + 1 >= kMaxMenuNesting) fail(kw, "menu nested too deeply");
        m.text = string();
        m.flags = MF_POPUP | menuOptions();
        r.menu.push_back(m);
        expectBegin();
        size_t at = r.menu.size();
        parseMenuItems(r, level + 1);
        (void)at;
      } else if (kw.kind == Token::Ident && kw.text == "MENUITEM") {
        if (isWord("SEPARATOR")) {
          ++pos_;
          m.flags = MF_SEPARATOR;
        } else {
          m.text = string();
          expect(",");
          const Token& at = peek();
          long long id = number();
          if (id < 0 || id > 0xFFFF) fail(at, "menu id out of range");
          m.id = uint32_t(id);
          m.flags = menuOptions();
        }
        r.menu.push_back(m);
      } else {
        fail(kw, "expected POPUP, MENUITEM or END in menu, found '" + describe(kw) + "'");
      }
    }
  }
  uint32_t menuOptions() {
    uint32_t f = 0;
    for (;;) {
      optComma();
      if (isWord("CHECKED")) f |= MF_CHECKED;
      else if (isWord("GRAYED")) f |= MF_GRAYED;
      else if (isWord("INACTIVE")) f |= MF_DISABLED;
      else if (isWord("MENUBARBREAK")) f |= MF_MENUBARBREAK;
      else if (isWord("MENUBREAK")) f |= MF_MENUBREAK;
      else if (isWord("HELP")) f |= MF_HELP;
      else return f;
      ++pos_;
    }
  }

  void parseIcon(Resource& r) {
    const Token& f = next();
    if (f.kind != Token::String && f.kind != Token::Ident) fail(f, "expected an icon file name");
    std::string name = f.text;
    // A bare file name like icon.ico arrives as several tokens.
    if (f.kind == Token::Ident)
      while (peek().line == f.line && peek().file == f.file && peek().kind != Token::End &&
             (isPunct(".") || isPunct("/") || isPunct("\\") || isPunct("-") || peek().kind == Token::Ident || peek().kind == Token::Number))
        name += next().text;
    std::string path = pp_.findFile(name, fs::path(f.file).parent_path().string(), false);
    if (path.empty()) path = pp_.findFile(name, dir_, false);
    if (path.empty()) fail(f, "cannot find icon file '" + name + "'");
    iconFiles.push_back(fs::weakly_canonical(path).string());
    std::ifstream in(path, std::ios::binary);
    r.icon.assign(std::istreambuf_iterator<char>(in), {});
    checkIco(f, r.icon, name);
  }
  void checkIco(const Token& at, const std::vector<unsigned char>& d, const std::string& name) {
    auto u16 = [&](size_t o) { return unsigned(d[o] | d[o + 1] << 8); };
    auto u32 = [&](size_t o) { return uint32_t(d[o] | d[o + 1] << 8 | d[o + 2] << 16 | uint32_t(d[o + 3]) << 24); };
    if (d.size() < 6 || u16(0) != 0 || u16(2) != 1 || u16(4) == 0) fail(at, "'" + name + "' is not an icon file");
    unsigned n = u16(4);
    if (d.size() < 6 + 16 * size_t(n)) fail(at, "'" + name + "' is truncated");
    for (unsigned i = 0; i < n; ++i) {
      size_t e = 6 + 16 * size_t(i);
      uint64_t size = u32(e + 8), off = u32(e + 12);
      if (size == 0 || off + size > d.size()) fail(at, "'" + name + "': image " + std::to_string(i + 1) + " lies outside the file");
    }
  }

  void parseDialog(Resource& r, bool ex) {
    r.x = coord(); expect(",");
    r.y = coord(); expect(",");
    r.cx = coord(); expect(",");
    r.cy = coord();
    if (ex && optComma()) number();  // help id
    for (;;) {
      if (isWord("STYLE")) { ++pos_; r.style = style(0); }
      else if (isWord("EXSTYLE")) { ++pos_; r.exStyle = style(0); }
      else if (isWord("CAPTION")) { ++pos_; r.hasCaption = true; r.caption = string(); }
      else if (isWord("FONT")) {
        ++pos_;
        r.hasFont = true;
        r.pointSize = int(number());
        expect(",");
        r.font = string();
        while (optComma()) number();  // weight, italic, charset (DIALOGEX)
      } else if (isWord("MENU")) {
        ++pos_;
        r.hasMenu = true;
        const Token& m = next();
        r.menuName = m.kind == Token::Number ? "#" + std::to_string(m.value) : m.text;
      } else if (isWord("CLASS")) {
        ++pos_;
        r.hasClass = true;
        r.cls = string();
      } else if (isWord("LANGUAGE")) { ++pos_; number(); expect(","); number(); }
      else if (isWord("CHARACTERISTICS") || isWord("VERSION")) { ++pos_; number(); }
      else break;
    }
    // A caption implies the caption bar, as the real compiler does.
    if (r.hasCaption) r.style |= 0x00C00000;  // WS_CAPTION
    expectBegin();
    while (!isEnd()) {
      if (peek().kind == Token::End) fail(peek(), "missing END of dialog");
      r.controls.push_back(control(ex));
    }
    ++pos_;
  }

  Control control(bool ex) {
    const Token& kw = next();
    if (kw.kind != Token::Ident) fail(kw, "expected a control statement, found '" + describe(kw) + "'");
    const std::string k = kw.text;
    Control c;
    const uint32_t base = WS_CHILD | WS_VISIBLE;
    struct Kind { const char* word; const char* cls; uint32_t style; bool text; };
    static const Kind kinds[] = {
        {"LTEXT", "STATIC", 0x0 | WS_GROUP, true},
        {"RTEXT", "STATIC", 0x2 | WS_GROUP, true},
        {"CTEXT", "STATIC", 0x1 | WS_GROUP, true},
        {"PUSHBUTTON", "BUTTON", 0x0 | WS_TABSTOP, true},
        {"DEFPUSHBUTTON", "BUTTON", 0x1 | WS_TABSTOP, true},
        {"CHECKBOX", "BUTTON", 0x2 | WS_TABSTOP, true},
        {"AUTOCHECKBOX", "BUTTON", 0x3 | WS_TABSTOP, true},
        {"RADIOBUTTON", "BUTTON", 0x4 | WS_TABSTOP, true},
        {"STATE3", "BUTTON", 0x5 | WS_TABSTOP, true},
        {"AUTO3STATE", "BUTTON", 0x6 | WS_TABSTOP, true},
        {"GROUPBOX", "BUTTON", 0x7, true},
        {"AUTORADIOBUTTON", "BUTTON", 0x9 | WS_TABSTOP, true},
        {"PUSHBOX", "BUTTON", 0xA | WS_TABSTOP, true},
        {"EDITTEXT", "EDIT", 0x0 | WS_BORDER | WS_TABSTOP, false},
        {"COMBOBOX", "COMBOBOX", 0x1 | WS_TABSTOP, false},
        {"LISTBOX", "LISTBOX", 0x1 | WS_BORDER | WS_VSCROLL, false},
        {"SCROLLBAR", "SCROLLBAR", 0x0, false},
    };
    if (k == "CONTROL") {
      c.text = textOrId();
      expect(",");
      c.id = id();
      expect(",");
      const Token& cl = next();
      if (cl.kind == Token::String) c.cls = cl.text;
      else if (cl.kind == Token::Ident) c.cls = rc::lower(cl.text) == "button" || rc::lower(cl.text) == "edit" || rc::lower(cl.text) == "static" ||
                                                       rc::lower(cl.text) == "listbox" || rc::lower(cl.text) == "scrollbar" || rc::lower(cl.text) == "combobox"
                                                   ? upper(cl.text) : cl.text;
      else fail(cl, "expected a control class");
      expect(",");
      c.style = style(base);
      expect(",");
      rect(c);
      if (optComma()) c.exStyle = style(0);
      if (ex && optComma()) number();
      return c;
    }
    if (k == "ICON") {
      c.cls = "STATIC";
      c.text = textOrId();
      expect(",");
      c.id = id();
      expect(",");
      c.x = coord(); expect(",");
      c.y = coord();
      c.style = base | 0x3;  // SS_ICON
      if (optComma()) { c.cx = coord(); expect(","); c.cy = coord(); }
      if (optComma()) c.style = style(c.style);
      if (optComma()) c.exStyle = style(0);
      return c;
    }
    for (const Kind& kd : kinds) {
      if (k != kd.word) continue;
      c.cls = kd.cls;
      if (kd.text) {
        c.text = textOrId();
        expect(",");
      }
      c.id = id();
      expect(",");
      rect(c);
      c.style = base | kd.style;
      if (optComma()) c.style = style(c.style);
      if (optComma()) c.exStyle = style(0);
      if (ex && optComma()) number();
      return c;
    }
    fail(kw, "unsupported control statement '" + k + "'");
  }
  static std::string upper(std::string s) {
    for (char& ch : s) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return s;
  }
  std::string textOrId() {
    if (peek().kind == Token::String) return string();
    if (peek().kind == Token::Number) return "#" + std::to_string(next().value);
    if (peek().kind == Token::Ident) return next().text;
    fail(peek(), "expected the control's text");
  }
  uint32_t id() {
    const Token& at = peek();
    long long v = number();
    if (v < -1 || v > 0xFFFF) fail(at, "control id out of range");
    return uint32_t(v) & 0xFFFF;
  }
  void rect(Control& c) {
    c.x = coord(); expect(",");
    c.y = coord(); expect(",");
    c.cx = coord(); expect(",");
    c.cy = coord();
  }

 public:
  std::vector<std::string> iconFiles;

 private:
  std::vector<Token> t_;
  size_t pos_ = 0;
  rc::Preprocessor& pp_;
  std::string dir_;
};

std::string cstr(const std::string& s) {
  std::string o = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') { o += '\\'; o += char(c); }
    else if (c >= 32 && c < 127 && c != '?') o += char(c);
    else {
      char b[8];
      std::snprintf(b, sizeof b, "\\%03o", c);
      o += b;
    }
  }
  return o + "\"";
}

std::string emit(const std::vector<Resource>& res, const std::string& script, const std::string& header,
                 const std::string& anchor) {
  std::ostringstream o;
  o << "// Generated by suite_rc from " << fs::path(script).filename().string() << "; do not edit.\n"
    << "#include " << cstr(header) << "\n\n";
  if (!anchor.empty()) o << "extern \"C\" void " << anchor << "(void) {}\n\n";
  o << "namespace {\n\n";
  for (size_t i = 0; i < res.size(); ++i) {
    const Resource& r = res[i];
    if (r.type == 4) {
      o << "const layer::rc::MenuItem menu" << i << "[] = {\n";
      for (const MenuItem& m : r.menu)
        o << "    {" << m.level << ", 0x" << std::hex << m.flags << std::dec << ", " << m.id << ", " << cstr(m.text) << "},\n";
      o << "};\n\n";
    } else if (r.type == 14) {
      o << "const unsigned char icon" << i << "[] = {";
      for (size_t b = 0; b < r.icon.size(); ++b) {
        if (b % 20 == 0) o << "\n   ";
        o << ' ' << unsigned(r.icon[b]) << ',';
      }
      o << "\n};\n\n";
    } else {
      if (!r.controls.empty()) {
        o << "const layer::rc::DialogItem items" << i << "[] = {\n";
        for (const Control& c : r.controls)
          o << "    {" << cstr(c.cls) << ", " << cstr(c.text) << ", " << c.id << ", 0x" << std::hex << c.style << ", 0x" << c.exStyle
            << std::dec << ", " << c.x << ", " << c.y << ", " << c.cx << ", " << c.cy << "},\n";
        o << "};\n";
      }
      o << "const layer::rc::Dialog dialog" << i << " = {0x" << std::hex << r.style << ", 0x" << r.exStyle << std::dec << ", " << r.x
        << ", " << r.y << ", " << r.cx << ", " << r.cy << ", " << (r.hasCaption ? cstr(r.caption) : "nullptr") << ", "
        << (r.hasFont ? cstr(r.font) : "nullptr") << ", " << r.pointSize << ", " << (r.hasMenu ? cstr(r.menuName) : "nullptr")
        << ", " << (r.hasClass ? cstr(r.cls) : "nullptr") << ", "
        << (r.controls.empty() ? std::string("nullptr") : "items" + std::to_string(i)) << ", " << r.controls.size() << "};\n\n";
    }
  }
  o << "const layer::rc::Entry entries[] = {\n";
  for (size_t i = 0; i < res.size(); ++i) {
    const Resource& r = res[i];
    o << "    {" << r.type << ", " << (r.named ? 0 : r.id) << ", " << (r.named ? cstr(r.name) : "nullptr") << ", ";
    if (r.type == 4) o << "menu" << i << ", " << r.menu.size();
    else if (r.type == 14) o << "icon" << i << ", " << r.icon.size();
    else o << "&dialog" << i << ", 1";
    o << "},\n";
  }
  if (res.empty()) o << "    {0, 0, nullptr, nullptr, 0},\n";
  o << "};\n\nconst layer::rc::Registrar registrar(entries, " << res.size() << ", " << cstr(fs::path(script).filename().string())
    << ");\n\n}  // namespace\n";
  return o.str();
}

std::string depEscape(const std::string& p) {
  std::string o;
  for (char c : p) {
    if (c == ' ' || c == '#') o += '\\';
    if (c == '$') o += '$';
    o += c;
  }
  return o;
}

int usage() {
  std::cerr << "usage: suite_rc <script.rc> -o <out.cpp> [-I <dir>]... [-D NAME[=value]]... [--depfile <file>]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string script, out, depfile, header = "mdi/resources.h", anchor;
  std::vector<std::string> dirs;
  std::vector<std::pair<std::string, std::string>> defines;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](size_t skip) -> std::string {
      if (a.size() > skip) return a.substr(skip);
      if (i + 1 >= argc) throw Error("suite_rc: error: " + a + " needs a value");
      return argv[++i];
    };
    try {
      if (a == "-o") out = value(2);
      else if (a.rfind("-I", 0) == 0) dirs.push_back(value(2));
      else if (a.rfind("-D", 0) == 0) {
        std::string d = value(2);
        size_t eq = d.find('=');
        defines.emplace_back(d.substr(0, eq), eq == std::string::npos ? "1" : d.substr(eq + 1));
      } else if (a == "--depfile") depfile = value(a.size());
      else if (a == "--table-header") header = value(a.size());
      else if (a == "--anchor") {
        anchor = value(a.size());
        bool ok = !anchor.empty() && !std::isdigit(static_cast<unsigned char>(anchor[0]));
        for (char c : anchor) ok = ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
        if (!ok) throw Error("suite_rc: error: --anchor needs a C identifier");
      }
      else if (!a.empty() && a[0] == '-') return usage();
      else if (script.empty()) script = a;
      else return usage();
    } catch (const Error& e) {
      std::cerr << e.what() << "\n";
      return 2;
    }
  }
  if (script.empty() || out.empty()) return usage();
  try {
    std::error_code ec;
    if (!fs::exists(script, ec)) throw Error(script + ": error: no such file");
    std::string dir = fs::path(script).parent_path().string();
    rc::Preprocessor pp(dirs);
    pp.define("RC_INVOKED", "1");
    for (auto& [n, v] : rc::builtinDefines()) pp.define(n, v);
    for (auto& [n, v] : defines) pp.define(n, v);
    Parser parser(pp.run(script), pp, dir.empty() ? "." : dir);
    std::vector<Resource> res = parser.parse();
    std::string text = emit(res, script, header, anchor);
    // Write only when changed, so an unchanged script rebuilds nothing.
    std::ifstream old(out, std::ios::binary);
    std::string prev((std::istreambuf_iterator<char>(old)), {});
    if (prev != text) {
      std::ofstream o(out, std::ios::binary | std::ios::trunc);
      o << text;
      if (!o) throw Error(out + ": error: cannot write");
    }
    if (!depfile.empty()) {
      std::ofstream d(depfile, std::ios::trunc);
      d << depEscape(out) << ":";
      for (const auto& f : pp.filesRead()) d << " \\\n  " << depEscape(f);
      for (const auto& f : parser.iconFiles) d << " \\\n  " << depEscape(f);
      d << "\n";
    }
  } catch (const Error& e) {
    std::cerr << e.what() << "\n";
    std::remove(out.c_str());
    return 1;
  } catch (const std::exception& e) {
    // Not a fault of the script's text (memory, a file that cannot be read).
    std::cerr << script << ": error: " << e.what() << "\n";
    std::remove(out.c_str());
    return 1;
  }
  return 0;
}
