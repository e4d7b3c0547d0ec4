// The resource compiler's preprocessor and tokens.
//
// Resource scripts are preprocessed as C is: #include, #define (object-like
// and function-like), #undef, #if/#ifdef/#ifndef/#elif/#else/#endif,
// #pragma (ignored), #error. In an included .h/.c file only the directives
// count; its other lines are skipped, so a C header with declarations can be
// included for its #defines.
#pragma once

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace rc {

struct Error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Token {
  enum Kind { Ident, Number, String, Punct, End } kind = End;
  std::string text;   // identifier, punctuation, or the string's value
  long long value = 0;  // numbers
  std::string file;
  int line = 0;
  std::string where() const { return file + ":" + std::to_string(line); }
};

class Preprocessor {
 public:
  explicit Preprocessor(std::vector<std::string> includeDirs);
  void define(const std::string& name, const std::string& body);
  // Preprocesses a file; returns the macro-expanded tokens of the script's
  // own lines (and of included non-header files).
  std::vector<Token> run(const std::string& path);
  // Every file read (for the build's dependency file).
  const std::vector<std::string>& filesRead() const { return files_; }
  std::string findFile(const std::string& name, const std::string& fromDir, bool angled) const;

 private:
  struct Macro {
    bool function = false;
    std::vector<std::string> params;
    std::vector<Token> body;
  };
  void processFile(const std::string& path, bool headerOnly, int depth);
  std::vector<Token> tokenizeLine(const std::string& line, const std::string& file, int lineNo);
  // Expands the macros of one line (or #if expression); the expansion is
  // bounded in nesting and in size, so hostile scripts end with an error.
  void expandLine(std::vector<Token>& in, std::vector<Token>& out);
  void expand(std::vector<Token>& in, std::vector<Token>& out, std::set<std::string>& active, int depth);
  long long evalCondition(std::vector<Token> toks, const Token& at);

  std::vector<std::string> dirs_;
  std::map<std::string, Macro> macros_;
  std::set<std::string> onceFiles_;
  std::vector<std::string> files_;
  std::vector<Token> out_;
  size_t expandSteps_ = 0;   // tokens produced by the current line's expansion
};

// Integer expressions over tokens: | & ^ + - * / % << >> ~ ! unary -, parentheses,
// C casts (ignored), and rc's NOT. Used by #if and by the script's numbers.
// The arithmetic is 64-bit signed; a result outside that range (and division
// by zero) is an error, and so is nesting deeper than kMaxNesting.
struct ExprParser {
  const std::vector<Token>& t;
  size_t pos;
  bool allowNot;
  ExprParser(const std::vector<Token>& toks, size_t start, bool allowNotOp)
      : t(toks), pos(start), allowNot(allowNotOp) {}
  long long parse();  // the full expression (lowest precedence: ?: and ||)
  const Token& peek(size_t k = 0) const;
  static constexpr int kMaxNesting = 256;

 private:
  int nesting = 0;
  struct Nest {
    ExprParser& p;
    Nest(ExprParser& parser, const Token& at);
    ~Nest() { --p.nesting; }
  };
  long long ternary();
  long long binary(int level);
  long long unary();
  long long primary();
};

std::string lower(std::string s);

}  // namespace rc
