// The resource compiler's preprocessor (see preprocessor.h).
#include "preprocessor.h"

#include <algorithm>
#include <cstring>
#include <cctype>
#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace rc {

// Turns a script into one flat list of macro-expanded tokens, and evaluates integer expressions
// over such tokens. The path of the data is readLines, tokenizeLine, expandLine, then out_, with
// processFile driving it line by line and calling itself for #include. Macros, the files marked
// once and the list of files read are shared by all nested files and are not reset by run, so
// definitions must be made before it. ExprParser is separate: it reads a finished token list that
// ends in an End token, and evalCondition uses it for #if. Errors leave as exceptions carrying
// file and line.
std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

namespace {

// Both forms of fail are noreturn, so callers go on after the check without a return of their own.
// This one takes the position from a token, the other is for places that have no token yet, such
// as the tokenizer.
[[noreturn]] void fail(const Token& at, const std::string& msg) { throw Error(at.where() + ": error: " + msg); }
[[noreturn]] void fail(const std::string& file, int line, const std::string& msg) {
  throw Error(file + ":" + std::to_string(line) + ": error: " + msg);
}

// The extension decides whether a file's ordinary lines count: processFile keeps only the
// directives of a file for which this is true. The comparison ignores case, so "RES.H" is a header
// too.
bool isHeaderFile(const std::string& path) {
  std::string ext = lower(fs::path(path).extension().string());
  return ext == ".h" || ext == ".hpp" || ext == ".hh" || ext == ".c" || ext == ".cpp";
}

// Reads the logical lines of a file: backslash-newline joined, comments removed
// (block comments may span lines; each logical line keeps its first line number).
std::vector<std::pair<int, std::string>> readLines(const std::string& path) {
  // Binary mode leaves line ends as they are in the file, and the scan below drops the '\r'
  // itself. A file that cannot be opened yields no lines, just as an empty one does.
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string src = ss.str();
  std::vector<std::pair<int, std::string>> lines;
  std::string cur;
  int line = 1, startLine = 1;
  bool inBlock = false;
  for (size_t i = 0; i < src.size(); ++i) {
    char c = src[i];
    if (inBlock) {
      // A comment becomes one space when it opens and another when it closes, so the words on both
      // sides never join. Newlines inside it are counted but do not end the logical line.
      if (c == '*' && i + 1 < src.size() && src[i + 1] == '/') { inBlock = false; ++i; cur += ' '; }
      else if (c == '\n') ++line;
      continue;
    }
    if (c == '\r') continue;
    // The joined newline leaves nothing in cur, so a word split by it becomes whole again. Both
    // "\n" and "\r\n" endings are accepted after the backslash.
    if (c == '\\' && i + 1 < src.size() && (src[i + 1] == '\n' || (src[i + 1] == '\r' && i + 2 < src.size() && src[i + 2] == '\n'))) {
      i += src[i + 1] == '\r' ? 2 : 1;
      ++line;
      continue;
    }
    if (c == '"' || c == '\'') {  // copy a literal verbatim
      char q = c;
      cur += c;
      for (++i; i < src.size() && src[i] != '\n'; ++i) {
        cur += src[i];
        if (src[i] == '\\' && i + 1 < src.size() && src[i + 1] != '\n') { cur += src[++i]; continue; }
        if (src[i] == q) {
          if (q == '"' && i + 1 < src.size() && src[i + 1] == '"') { cur += src[++i]; continue; }  // rc's "" escape
          break;
        }
      }
      // A literal left open stops at the end of its line. Stepping back makes the outer loop see
      // the newline, which ends the logical line and keeps the count right.
      if (i < src.size() && src[i] == '\n') --i;
      continue;
    }
    if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
      while (i < src.size() && src[i] != '\n') ++i;
      // Steps back so that the outer loop's increment lands on the newline, which still has to end
      // the logical line.
      --i;
      continue;
    }
    if (c == '/' && i + 1 < src.size() && src[i + 1] == '*') { inBlock = true; ++i; cur += ' '; continue; }
    if (c == '\n') {
      lines.emplace_back(startLine, cur);
      cur.clear();
      startLine = ++line;
      continue;
    }
    cur += c;
  }
  // The last line may lack a newline. It is kept only when it has text.
  if (!cur.empty()) lines.emplace_back(startLine, cur);
  return lines;
}

}  // namespace

Preprocessor::Preprocessor(std::vector<std::string> includeDirs) : dirs_(std::move(includeDirs)) {}

// Makes an object-like macro, replacing an earlier one of the same name. An empty body is allowed:
// the name then expands to nothing but still counts as defined for #ifdef.
void Preprocessor::define(const std::string& name, const std::string& body) {
  Macro m;
  m.body = tokenizeLine(body, "<command line>", 0);
  macros_[name] = m;
}

// Splits one logical line, already free of comments, into tokens. White space is dropped, so code
// that cares about spacing, such as #define, must look at the raw text again.
std::vector<Token> Preprocessor::tokenizeLine(const std::string& s, const std::string& file, int lineNo) {
  std::vector<Token> toks;
  size_t i = 0;
  auto mk = [&](Token::Kind k, std::string text) {
    Token t;
    t.kind = k;
    t.text = std::move(text);
    t.file = file;
    t.line = lineNo;
    return t;
  };
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (std::isspace(c)) { ++i; continue; }
    if (std::isalpha(c) || c == '_') {
      size_t j = i;
      while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_')) ++j;
      // A wide or narrow string prefix: L"..." is read as a string.
      if (j == i + 1 && (s[i] == 'L' || s[i] == 'l') && j < s.size() && s[j] == '"') { ++i; continue; }
      toks.push_back(mk(Token::Ident, s.substr(i, j - i)));
      i = j;
      continue;
    }
    if (std::isdigit(c)) {
      size_t j = i;
      while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '.')) ++j;
      std::string num = s.substr(i, j - i);
      // The suffix is removed only for the conversion, while the token's text keeps it: "10UL" has
      // the text "10UL" and the value 10.
      std::string digits = num;
      while (!digits.empty() && std::strchr("uUlL", digits.back())) digits.pop_back();
      Token t = mk(Token::Number, num);
      try {
        size_t used = 0;
        unsigned long long v;
        if (digits.size() > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
          v = std::stoull(digits.substr(2), &used, 16), used += 2;
        else if (digits.size() > 1 && digits[0] == '0')
          v = std::stoull(digits, &used, 8);
        else
          v = std::stoull(digits, &used, 10);
        // stoull stops at the first character it can't use, so an incomplete conversion has to be
        // caught here. "08" is read as octal, uses one of its two characters and ends up as an
        // Ident; for hexadecimal, used also counts the two characters of the "0x" prefix.
        if (used != digits.size()) throw std::invalid_argument("x");
        // Values above the signed range wrap to negative ones: 0xFFFFFFFFFFFFFFFF becomes -1.
        t.value = static_cast<long long>(v);
      } catch (const std::exception&) {
        t.kind = Token::Ident;  // a floating or malformed number: an error only where it is used
      }
      toks.push_back(t);
      i = j;
      continue;
    }
    if (c == '"') {
      std::string val;
      size_t j = i + 1;
      for (;;) {
        if (j >= s.size()) fail(file, lineNo, "unterminated string");
        char d = s[j];
        if (d == '"') {
          // A doubled quote stands for one quote and does not end the string, so "a""b" gives a"b.
          if (j + 1 < s.size() && s[j + 1] == '"') { val += '"'; j += 2; continue; }
          ++j;
          break;
        }
        if (d == '\\' && j + 1 < s.size()) {
          char e = s[j + 1];
          j += 2;
          switch (e) {
            case 'n': val += '\n'; break;
            case 't': val += '\t'; break;
            case 'r': val += '\r'; break;
            case 'a': val += '\x08'; break;  // rc: \a is a backspace-aligned right tab; keep as \b
            case '\\': val += '\\'; break;
            case '"': val += '"'; break;
            // Takes up to three octal digits, the first of which is already in e: \101 gives 1*64
            // + 0*8 + 1 = 65, the letter A.
            case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': {
              int v = e - '0', n = 1;
              while (n < 3 && j < s.size() && s[j] >= '0' && s[j] <= '7') v = v * 8 + (s[j++] - '0'), ++n;
              val += char(v);
              break;
            }
            // Takes at most two hex digits, so \x41B is the letter A followed by a plain B.
            case 'x': {
              int v = 0, n = 0;
              while (n < 2 && j < s.size() && std::isxdigit(static_cast<unsigned char>(s[j])))
                v = v * 16 + (std::isdigit(static_cast<unsigned char>(s[j])) ? s[j] - '0' : (std::tolower(s[j]) - 'a' + 10)), ++j, ++n;
              val += char(v);
              break;
            }
            // An unknown escape keeps its backslash, so "\d" stays two characters.
            default: val += '\\'; val += e; break;
          }
          continue;
        }
        val += d;
        ++j;
      }
      toks.push_back(mk(Token::String, val));
      i = j;
      continue;
    }
    if (c == '\'') {  // character constant (only in #if)
      size_t j = i + 1;
      long long v = 0;
      if (j < s.size() && s[j] == '\\' && j + 1 < s.size()) { v = s[j + 1] == 'n' ? '\n' : s[j + 1]; j += 2; }
      else if (j < s.size()) v = static_cast<unsigned char>(s[j++]);
      if (j >= s.size() || s[j] != '\'') fail(file, lineNo, "bad character constant");
      Token t = mk(Token::Number, s.substr(i, j + 1 - i));
      t.value = v;
      toks.push_back(t);
      i = j + 1;
      continue;
    }
    // Two-character operators are tried at each punctuation character and win over the single one;
    // otherwise "<<" would reach the expression parser as two "<" tokens. At the last character
    // compare sees only one character and cannot match.
    static const char* two[] = {"<<", ">>", "&&", "||", "==", "!=", "<=", ">=", "##"};
    std::string p(1, s[i]);
    for (const char* t2 : two)
      if (s.compare(i, 2, t2) == 0) p = t2;
    toks.push_back(mk(Token::Punct, p));
    i += p.size();
  }
  return toks;
}

// Only regular files are found: a directory or a device of that name is not
// a script, header or icon.
std::string Preprocessor::findFile(const std::string& name, const std::string& fromDir, bool angled) const {
  // With an error_code, a path that can't be examined counts as not found instead of throwing.
  std::error_code ec;
  // An absolute name is returned as given and is not looked for in any directory.
  if (fs::path(name).is_absolute()) return fs::is_regular_file(name, ec) ? name : std::string();
  // A quoted name is tried beside the including file first and then, like an angled one, in dirs_
  // in their order. The first match wins, and an empty string means that there was none.
  if (!angled) {
    fs::path p = fs::path(fromDir) / name;
    if (fs::is_regular_file(p, ec)) return p.lexically_normal().string();
  }
  for (const auto& d : dirs_) {
    fs::path p = fs::path(d) / name;
    if (fs::is_regular_file(p, ec)) return p.lexically_normal().string();
  }
  return {};
}

// Bounds of one line's macro expansion: macros expanding inside macros, and
// the tokens that expansions produce on the way (arguments included).
constexpr int kMaxMacroNesting = 200;
// Stops growth that nesting alone would not: with 16 macros that each name the one before twice,
// the last expands through 2 + 4 + ... + 65536 = 131070 tokens at a depth of only 16.
constexpr size_t kMaxExpansionTokens = 100000;

// The step counter starts again for each line, so the size limit applies to one line and not to
// the whole script.
void Preprocessor::expandLine(std::vector<Token>& in, std::vector<Token>& out) {
  std::set<std::string> active;
  expandSteps_ = 0;
  expand(in, out, active, 0);
}

// Copies in to out, replacing macro names and scanning each replacement again through recursion.
// The set active holds the macros being replaced at the moment, so a macro that names itself is
// left as it is: with "#define A A + 1", A becomes A + 1 and stops there.
void Preprocessor::expand(std::vector<Token>& in, std::vector<Token>& out, std::set<std::string>& active, int depth) {
  for (size_t i = 0; i < in.size(); ++i) {
    const Token& t = in[i];
    // The line's own tokens are at depth 0 and are not counted, so a long line without macros
    // never reaches the limit.
    if (depth > 0 && ++expandSteps_ > kMaxExpansionTokens) fail(t, "macro expansion too large");
    auto it = t.kind == Token::Ident ? macros_.find(t.text) : macros_.end();
    if (it == macros_.end() || active.count(t.text)) { out.push_back(t); continue; }
    if (depth >= kMaxMacroNesting) fail(t, "macros nested too deeply in '" + t.text + "'");
    const Macro& m = it->second;
    std::vector<Token> body;
    if (m.function) {
      // The name of a function-like macro without a following '(' is an ordinary word and is
      // passed through.
      if (i + 1 >= in.size() || in[i + 1].text != "(" || in[i + 1].kind != Token::Punct) { out.push_back(t); continue; }
      std::vector<std::vector<Token>> args(1);
      // This depth counts the parentheses inside the call and hides the parameter of the same
      // name. Only commas at 0 separate arguments, so F(G(1,2),3) has two.
      int depth = 0;
      size_t j = i + 2;
      for (; j < in.size(); ++j) {
        const Token& a = in[j];
        if (a.kind == Token::Punct && a.text == "(") ++depth;
        if (a.kind == Token::Punct && a.text == ")") {
          if (depth == 0) break;
          --depth;
        }
        if (a.kind == Token::Punct && a.text == "," && depth == 0) { args.emplace_back(); continue; }
        args.back().push_back(a);
      }
      if (j >= in.size()) fail(t, "unterminated call of macro '" + t.text + "'");
      // An empty pair of parentheses was collected as one empty argument. For a macro without
      // parameters that means no argument, while a macro with one parameter accepts it as empty.
      if (m.params.empty() && args.size() == 1 && args[0].empty()) args.clear();
      if (args.size() != m.params.size()) fail(t, "macro '" + t.text + "' takes " + std::to_string(m.params.size()) + " arguments");
      for (const Token& b : m.body) {
        auto p = std::find(m.params.begin(), m.params.end(), b.text);
        if (b.kind == Token::Ident && p != m.params.end()) {
          std::vector<Token> arg = args[size_t(p - m.params.begin())], ex;
          // Arguments are expanded before the macro itself becomes active, so in F(F(1)) the inner
          // call is expanded as well.
          expand(arg, ex, active, depth + 1);
          body.insert(body.end(), ex.begin(), ex.end());
        } else {
          body.push_back(b);
        }
      }
      i = j;
    } else {
      body = m.body;
    }
    // Tokens from a macro body take the position of the call, so later errors point at the line
    // that used the macro and not at its definition.
    for (Token& b : body) { b.file = t.file; b.line = t.line; }
    // The name is active only while its body is scanned again. Without the erase, a second use on
    // the same line would stay unexpanded.
    active.insert(t.text);
    expand(body, out, active, depth + 1);
    active.erase(t.text);
  }
}

// Gives the value of an #if or #elif expression. The argument at is the directive's own token and
// provides the position for errors where the expression has no usable token.
long long Preprocessor::evalCondition(std::vector<Token> toks, const Token& at) {
  // defined X / defined(X) first, then expansion; identifiers left are 0.
  std::vector<Token> pre;
  // This must come before expansion: if X is defined as 5, "defined X" would otherwise turn into
  // "defined 5" and the name would be lost.
  for (size_t i = 0; i < toks.size(); ++i) {
    if (toks[i].kind == Token::Ident && toks[i].text == "defined") {
      std::string name;
      if (i + 1 < toks.size() && toks[i + 1].text == "(") {
        if (i + 3 >= toks.size() || toks[i + 3].text != ")") fail(at, "bad defined()");
        name = toks[i + 2].text;
        i += 3;
      } else if (i + 1 < toks.size()) {
        name = toks[++i].text;
      } else {
        fail(at, "bad defined");
      }
      Token n = toks[i];
      n.kind = Token::Number;
      n.value = macros_.count(name) ? 1 : 0;
      pre.push_back(n);
      continue;
    }
    pre.push_back(toks[i]);
  }
  std::vector<Token> ex;
  expandLine(pre, ex);
  for (Token& t : ex)
    if (t.kind == Token::Ident) { t.kind = Token::Number; t.value = 0; }
  if (ex.empty()) fail(at, "#if with no expression");
  // ExprParser relies on a last token to stop at, and this End also lets the check below notice
  // tokens left over after a full expression, as in "1 2".
  Token end = at;
  end.kind = Token::End;
  end.text.clear();
  ex.push_back(end);
  ExprParser p(ex, 0, false);
  long long v = p.parse();
  if (p.peek().kind != Token::End) fail(at, "junk in #if expression: '" + p.peek().text + "'");
  return v;
}

// Handles one file and, by recursion, what it includes, appending live script tokens to out_. With
// headerOnly set, the file's directives still act on the shared macros but its other lines give no
// tokens.
void Preprocessor::processFile(const std::string& path, bool headerOnly, int depth) {
  if (depth > 40) throw Error(path + ": error: #include nested too deeply");
  std::string canon = fs::weakly_canonical(path).string();
  if (onceFiles_.count(canon)) return;
  if (std::find(files_.begin(), files_.end(), canon) == files_.end()) files_.push_back(canon);
  std::string dir = fs::path(path).parent_path().string();
  auto lines = readLines(path);

  // One entry per open #if. active tells whether the current branch counts, taken whether a branch
  // was already chosen so that later ones are skipped, and line is reported if the #endif never
  // comes.
  struct Cond { bool active; bool taken; bool sawElse; int line; };
  std::vector<Cond> conds;
  auto live = [&] { return conds.empty() || conds.back().active; };

  for (auto& [lineNo, text] : lines) {
    size_t k = text.find_first_not_of(" \t");
    if (k != std::string::npos && text[k] == '#') {
      // Directives are tokenized in dead branches too, because nested #if and #endif lines there
      // must still be paired.
      auto toks = tokenizeLine(text.substr(k + 1), path, lineNo);
      if (toks.empty()) continue;
      const std::string d = toks[0].text;
      std::vector<Token> rest(toks.begin() + 1, toks.end());
      Token at = toks[0];
      bool parentLive = conds.empty() || conds.back().active;
      if (d == "if" || d == "ifdef" || d == "ifndef") {
        bool parent = live();
        // Inside a dead branch the condition is not evaluated, so an expression that would be an
        // error there does no harm. The entry is pushed all the same, to match its #endif.
        bool v = false;
        if (parent) {
          if (d == "if") v = evalCondition(rest, at) != 0;
          else {
            if (rest.empty() || rest[0].kind != Token::Ident) fail(at, "#" + d + " needs a name");
            v = macros_.count(rest[0].text) != 0;
            if (d == "ifndef") v = !v;
          }
        }
        conds.push_back({parent && v, v, false, lineNo});
        if (!parent) conds.back().taken = true;  // nothing inside a dead branch is taken
        continue;
      }
      if (d == "elif" || d == "else" || d == "endif") {
        if (conds.empty()) fail(at, "#" + d + " without #if");
        Cond& c = conds.back();
        if (d == "endif") { conds.pop_back(); continue; }
        if (c.sawElse) fail(at, "#" + d + " after #else");
        // The entry below the top is the enclosing block. Its state matters here because the top
        // entry's own active flag describes the branch that is just ending.
        bool parent = conds.size() < 2 || conds[conds.size() - 2].active;
        if (d == "else") {
          c.sawElse = true;
          c.active = parent && !c.taken;
          c.taken = true;
        } else {
          // The order of the tests keeps the expression from being evaluated once a branch was
          // taken: after "#if 1", an "#elif 1/0" raises no error.
          bool v = parent && !c.taken && evalCondition(rest, at) != 0;
          c.active = v;
          if (v) c.taken = true;
        }
        continue;
      }
      if (!parentLive) continue;
      if (d == "define") {
        if (rest.empty() || rest[0].kind != Token::Ident) fail(at, "#define needs a name");
        Macro m;
        std::string name = rest[0].text;
        // Function-like only when '(' follows the name without a space.
        size_t after = text.find(name, text.find("define", k) + 6) + name.size();
        size_t bodyStart = 1;
        if (after < text.size() && text[after] == '(' && rest.size() > 1 && rest[1].text == "(") {
          m.function = true;
          size_t j = 2;
          for (; j < rest.size() && rest[j].text != ")"; ++j)
            if (rest[j].kind == Token::Ident) m.params.push_back(rest[j].text);
          if (j >= rest.size()) fail(at, "bad parameter list of macro '" + name + "'");
          bodyStart = j + 1;
        }
        // What follows the name or the parameter list becomes the body, possibly empty. It is
        // stored unexpanded, so macros named in it are looked up when it is used, not now.
        m.body.assign(rest.begin() + long(std::min(bodyStart, rest.size())), rest.end());
        macros_[name] = m;
      } else if (d == "undef") {
        if (!rest.empty()) macros_.erase(rest[0].text);
      } else if (d == "include") {
        std::string name;
        bool angled = false;
        if (!rest.empty() && rest[0].kind == Token::String) {
          name = rest[0].text;
        } else if (!rest.empty() && rest[0].text == "<") {
          angled = true;
          // An angled name is cut from the raw text, since tokenizing has already split something
          // like <sys/types.h> into pieces.
          size_t a = text.find('<', k), b = text.find('>', a);
          if (b == std::string::npos) fail(at, "bad #include");
          name = text.substr(a + 1, b - a - 1);
        } else {
          fail(at, "bad #include");
        }
        std::string found = findFile(name, dir, angled);
        if (found.empty()) {
          // A system header of the C++ library (a header we include for its
          // #defines may include <cstdint>): nothing of it is needed.
          if (angled && headerOnly) continue;
          fail(at, "cannot find include file '" + name + "'");
        }
        // headerOnly is passed down and never cleared, so a script file included from a header
        // gives no tokens either.
        processFile(found, headerOnly || isHeaderFile(found), depth + 1);
      } else if (d == "pragma") {
        // Takes effect the next time the file is included; the current pass goes on to its end.
        if (!rest.empty() && rest[0].text == "once") onceFiles_.insert(canon);
      } else if (d == "error") {
        fail(at, "#error" + (text.size() > k + 6 ? text.substr(k + 6) : std::string()));
      } else if (d == "line" || d == "warning") {
      } else {
        fail(at, "unknown directive #" + d);
      }
      continue;
    }
    // Skipped lines are not even tokenized, so declarations in a C header can't cause errors here.
    if (headerOnly || !live()) continue;
    auto toks = tokenizeLine(text, path, lineNo);
    std::vector<Token> ex;
    // Expansion sees one logical line at a time, so the parentheses of a macro call must close on
    // that line or its continuations.
    expandLine(toks, ex);
    out_.insert(out_.end(), ex.begin(), ex.end());
  }
  if (!conds.empty()) fail(path, conds.back().line, "#if without #endif");
}

// Starts with an empty result and closes it with an End token, which ExprParser's peek needs as
// its last element. The End token takes the line of the last real token, or 1 if there was none.
std::vector<Token> Preprocessor::run(const std::string& path) {
  out_.clear();
  processFile(path, false, 0);
  Token end;
  end.kind = Token::End;
  end.file = path;
  end.line = out_.empty() ? 1 : out_.back().line;
  out_.push_back(end);
  return out_;
}

// ---------------------------------------------------------------- expressions

namespace {

[[noreturn]] void overflow(const Token& at) { fail(at, "integer overflow in expression"); }

// The test comes before the addition because signed overflow is undefined in C++. LLONG_MAX + 1 is
// caught as a > LLONG_MAX - 1.
long long checkedAdd(long long a, long long b, const Token& at) {
  if ((b > 0 && a > LLONG_MAX - b) || (b < 0 && a < LLONG_MIN - b)) overflow(at);
  return a + b;
}

// Not done by adding -b, since negating LLONG_MIN would itself overflow. With b = LLONG_MIN the
// limit is LLONG_MAX + b = -1, so any a from 0 up is refused.
long long checkedSub(long long a, long long b, const Token& at) {
  if ((b < 0 && a > LLONG_MAX + b) || (b > 0 && a < LLONG_MIN + b)) overflow(at);
  return a - b;
}

// Each sign combination is compared with a quotient, chosen so that LLONG_MIN is divided only by
// positive numbers; LLONG_MIN / -1 would overflow in the check itself.
long long checkedMul(long long a, long long b, const Token& at) {
  bool over;
  if (a > 0) over = b > 0 ? a > LLONG_MAX / b : b < LLONG_MIN / a;
  else over = b > 0 ? a < LLONG_MIN / b : a != 0 && b < LLONG_MAX / a;
  if (over) overflow(at);
  return a * b;
}

long long checkedNeg(long long a, const Token& at) {
  if (a == LLONG_MIN) overflow(at);
  return -a;
}

}  // namespace

// The count is taken back before the error because a destructor does not run for an object whose
// constructor threw. Outer Nest objects are unwound normally.
ExprParser::Nest::Nest(ExprParser& parser, const Token& at) : p(parser) {
  if (++p.nesting > kMaxNesting) {
    --p.nesting;
    fail(at, "expression nested too deeply");
  }
}

// Looking past the end gives the last token again, so callers may look ahead freely. The list must
// not be empty.
const Token& ExprParser::peek(size_t k) const {
  size_t i = std::min(pos + k, t.size() - 1);
  return t[i];
}

long long ExprParser::parse() { return ternary(); }

long long ExprParser::ternary() {
  long long c = binary(0);
  if (peek().kind == Token::Punct && peek().text == "?") {
    // The right arm calls ternary again, so a long chain of "a ? b : c ? d : e" recurses without
    // keeping any unary call open. It therefore needs its own count.
    Nest nest(*this, peek());
    ++pos;
    long long a = ternary();
    if (peek().text != ":") throw Error(peek().where() + ": error: expected ':'");
    ++pos;
    long long b = ternary();
    return c ? a : b;
  }
  return c;
}

// Precedence climbing: level 0 binds loosest, and each level reads its operands from the next. For
// 1 + 2 * 3, level 8 reads 1, then gets 6 from level 9 and yields 7. The loop makes equal
// operators group to the left, so 10 - 3 - 2 is 5. Shift counts use their low six bits.
long long ExprParser::binary(int level) {
  static const std::vector<std::vector<std::string>> ops = {
      {"||"}, {"&&"}, {"|"}, {"^"}, {"&"}, {"==", "!="}, {"<", ">", "<=", ">="}, {"<<", ">>"}, {"+", "-"}, {"*", "/", "%"}};
  if (level == int(ops.size())) return unary();
  long long v = binary(level + 1);
  for (;;) {
    const Token& o = peek();
    if (o.kind != Token::Punct || std::find(ops[size_t(level)].begin(), ops[size_t(level)].end(), o.text) == ops[size_t(level)].end())
      return v;
    std::string op = o.text;
    Token at = o;
    ++pos;
    long long r = binary(level + 1);
    if (op == "||") v = v || r;
    else if (op == "&&") v = v && r;
    else if (op == "|") v |= r;
    else if (op == "^") v ^= r;
    else if (op == "&") v &= r;
    else if (op == "==") v = v == r;
    else if (op == "!=") v = v != r;
    else if (op == "<") v = v < r;
    else if (op == ">") v = v > r;
    else if (op == "<=") v = v <= r;
    else if (op == ">=") v = v >= r;
    else if (op == "<<") v = (long long)((unsigned long long)v << (r & 63));
    else if (op == ">>") v >>= (r & 63);
    else if (op == "+") v = checkedAdd(v, r, at);
    else if (op == "-") v = checkedSub(v, r, at);
    else if (op == "*") v = checkedMul(v, r, at);
    else {
      if (r == 0) throw Error(at.where() + ": error: division by zero");
      // The one quotient that does not fit in 64 bits. The remainder is refused as well, because
      // C++ leaves it undefined in the same case.
      if (v == LLONG_MIN && r == -1) overflow(at);
      v = op == "/" ? v / r : v % r;
    }
  }
}

long long ExprParser::unary() {
  const Token& o = peek();
  // Every operand and every parenthesis passes through here, so this count bounds the recursion
  // for input such as a long run of "(" or "-".
  Nest nest(*this, o);
  if (o.kind == Token::Punct) {
    if (o.text == "-") { ++pos; return checkedNeg(unary(), o); }
    if (o.text == "+") { ++pos; return unary(); }
    if (o.text == "~") { ++pos; return ~unary(); }
    if (o.text == "!") { ++pos; return !unary(); }
  }
  // NOT is a word and not punctuation, so it is tested apart, and it counts as an operator only
  // when the caller asked for it.
  if (allowNot && o.kind == Token::Ident && o.text == "NOT") { ++pos; return ~unary(); }
  return primary();
}

long long ExprParser::primary() {
  const Token& o = peek();
  if (o.kind == Token::Number) { ++pos; return o.value; }
  if (o.kind == Token::Punct && o.text == "(") {
    // A cast: '(' identifiers [*] ')' followed by an operand.
    size_t j = pos + 1;
    bool cast = peek(1).kind == Token::Ident;
    while (j < t.size() && (t[j].kind == Token::Ident || (t[j].kind == Token::Punct && t[j].text == "*"))) ++j;
    // The parentheses hold a cast only if an operand follows: (DWORD)5 is 5, while (X) + 3 is read
    // as a sum. The cast has no effect on the value.
    cast = cast && j < t.size() && t[j].text == ")" && j + 1 < t.size() &&
           (t[j + 1].kind == Token::Number || t[j + 1].text == "(" || t[j + 1].kind == Token::Ident ||
            t[j + 1].text == "-" || t[j + 1].text == "~");
    if (cast) {
      pos = j + 1;
      return unary();
    }
    ++pos;
    // Starts again at the loosest level, so parentheses may hold any full expression, "?:"
    // included.
    long long v = parse();
    if (peek().text != ")") throw Error(peek().where() + ": error: expected ')'");
    ++pos;
    return v;
  }
  if (o.kind == Token::End) throw Error(o.where() + ": error: unexpected end of input in expression");
  throw Error(o.where() + ": error: expected a number, found '" + o.text + "'" +
              (o.kind == Token::Ident ? " (an undefined name)" : ""));
}

}  // namespace rc
