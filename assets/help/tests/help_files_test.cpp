// The help sources hang together, and the compiled help files in the suite
// folder open on their contents page and hold one page per program.
#include "help_pages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

namespace fs = std::filesystem;
using namespace helptest;

namespace {

const char* const kHelpFiles[] = {"Talvaro4_HELP", "Talvaro3_HELP", "Kestrune_LoopGain", "Quenlor2019_HELP"};

struct Project {
  std::map<std::string, std::string> options;
  std::vector<std::string> files;
};

Project readProject(const fs::path& hhp) {
  Project p;
  std::istringstream in(readText(hhp.string()));
  std::string line, section;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      section = line;
      continue;
    }
    if (section == "[OPTIONS]") {
      size_t eq = line.find('=');
      if (eq != std::string::npos) p.options[line.substr(0, eq)] = line.substr(eq + 1);
    } else if (section == "[FILES]") {
      p.files.push_back(line);
    }
  }
  return p;
}

std::vector<std::string> matches(const std::string& text, const std::regex& re) {
  std::vector<std::string> out;
  for (std::sregex_iterator it(text.begin(), text.end(), re), end; it != end; ++it)
    out.push_back((*it)[1]);
  return out;
}

std::string run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

}  // namespace

// Every file the project lists exists, every page of the folder is listed, and
// the contents tree and every link lead to listed pages.
TEST(HelpSources, ProjectsListEveryPageAndEveryLinkResolves) {
  for (const char* name : kHelpFiles) {
    SCOPED_TRACE(name);
    const fs::path dir = fs::path(HELP_SOURCE_DIR) / name;
    const Project p = readProject(dir / (std::string(name) + ".hhp"));
    EXPECT_EQ(p.options.at("Default topic"), "index.html");
    EXPECT_EQ(p.options.at("Compiled file"), std::string(name) + ".chm");
    const std::set<std::string> listed(p.files.begin(), p.files.end());
    EXPECT_TRUE(listed.count("index.html"));
    for (const auto& f : p.files) EXPECT_TRUE(fs::exists(dir / f)) << f;
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.path().extension() == ".html") {
        EXPECT_TRUE(listed.count(entry.path().filename().string())) << entry.path();
      }

    const std::regex local("<param name=\"Local\" value=\"([^\"]+)\">");
    for (const auto& target : matches(readText((dir / p.options.at("Contents file")).string()), local))
      EXPECT_TRUE(listed.count(target)) << "contents entry " << target;

    const std::regex href("href=\"([^\"#:]+)[\"#]");
    for (const auto& f : p.files)
      for (const auto& target : matches(readText((dir / f).string()), href))
        EXPECT_TRUE(listed.count(target)) << f << " links to " << target;
  }
}

// The compiler's own lister shows the contents page as the default topic and
// the page of every program that uses the file.
TEST(HelpFiles, CompiledFilesOpenOnContentsAndHoldEveryProgramPage) {
  for (const char* name : kHelpFiles) {
    SCOPED_TRACE(name);
    const std::string chm = std::string(name) + ".chm";
    ASSERT_TRUE(fs::exists(chm)) << "not in the suite folder " << fs::current_path();
    const std::string system = run("chmls printsystem " + chm + " 2>/dev/null");
    EXPECT_TRUE(std::regex_search(system, std::regex("Default topic from \\[options\\] *:index\\.html")))
        << system;
    const std::string list = run("chmls -n list " + chm + " 2>/dev/null");
    EXPECT_NE(list.find("/index.html"), std::string::npos) << list;
    for (const auto& pp : programPages())
      if (std::string(pp.helpFile) == name) {
        EXPECT_NE(list.find(std::string("/") + pp.page), std::string::npos) << pp.page << "\n" << list;
      }
  }
}
