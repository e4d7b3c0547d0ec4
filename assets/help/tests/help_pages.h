// Which help file and page describe each program, and small readers of the
// help sources shared by the help tests.
#pragma once

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace helptest {

struct ProgramPage {
  const char* program;   // deliverable
  const char* helpFile;  // folder under assets/help and name of the .chm
  const char* page;      // page inside it
};

inline const std::vector<ProgramPage>& programPages() {
  static const std::vector<ProgramPage> pages = {
      {"Talvaro4_MAIN", "Talvaro4_HELP", "Talvaro4_MAIN.html"},
      {"Talvaro4_01a_NoiseRec", "Talvaro3_HELP", "Talvaro4_01a_NoiseRec.html"},
      {"Talvaro3_01a_NoiseRec", "Talvaro3_HELP", "Talvaro4_01a_NoiseRec.html"},
      {"Talvaro4_01b_HeartAxis", "Talvaro3_HELP", "Talvaro4_01b_HeartAxis.html"},
      {"Talvaro4_02a_KernelSum", "Talvaro3_HELP", "Talvaro4_02a_KernelSum.html"},
      {"Talvaro4_02b_HarmonicSyn", "Talvaro3_HELP", "Talvaro4_02b_HarmonicSyn.html"},
      {"Talvaro4_03a_LinearTune", "Talvaro3_HELP", "Talvaro4_03a_LinearTune.html"},
      {"Talvaro4_03b_LoopGain", "Kestrune_LoopGain", "Talvaro4_03b_LoopGain.html"},
      {"Talvaro4_04a_GridStep", "Talvaro3_HELP", "Talvaro4_04a_GridStep.html"},
      {"Talvaro4_04b_SoundGrab", "Talvaro3_HELP", "Talvaro4_04b_SoundGrab.html"},
      {"Talvaro4_05a_SpectroMap", "Talvaro3_HELP", "Talvaro4_05a_SpectroMap.html"},
      {"Talvaro4_05b_ScaleBank", "Talvaro3_HELP", "Talvaro4_05b_ScaleBank.html"},
      {"Talvaro4_06a_ErrorTrim", "Talvaro3_HELP", "Talvaro4_06a_ErrorTrim.html"},
      {"Talvaro4_06b_TanhUnit", "Talvaro3_HELP", "Talvaro4_06b_TanhUnit.html"},
      {"Talvaro4_07a_StrideSpin", "Talvaro3_HELP", "Talvaro4_07a_StrideSpin.html"},
      {"Talvaro4_07b_HeartVector", "Talvaro3_HELP", "Talvaro4_07b_HeartVector.html"},
      {"Talvaro4_07c_StrideView", "Talvaro3_HELP", "Talvaro4_07c_StrideView.html"},
      {"Talvaro4_08a_BlackBox", "Talvaro3_HELP", "Talvaro4_08a_BlackBox.html"},
      {"Talvaro4_09a_SpikeGate", "Talvaro3_HELP", "Talvaro4_09a_SpikeGate.html"},
      {"Talvaro4_10a_PulseTrain", "Talvaro3_HELP", "Talvaro4_10a_PulseTrain.html"},
      {"Talvaro4_11a_FieldShock", "Talvaro3_HELP", "Talvaro4_11a_FieldShock.html"},
      {"Talvaro4_12a_TwitchSum", "Talvaro3_HELP", "Talvaro4_12a_TwitchSum.html"},
      {"Talvaro4_13a_UnitChorus", "Talvaro3_HELP", "Talvaro4_13a_UnitChorus.html"},
      {"Talvaro4_14a_ReflexArc", "Talvaro3_HELP", "Talvaro4_14a_ReflexArc.html"},
      {"Talvaro4_15a_FlowLoop", "Talvaro3_HELP", "Talvaro4_15a_FlowLoop.html"},
      {"Talvaro4_15b_PumpBeat", "Quenlor2019_HELP", "Talvaro4_15b_PumpBeat.html"},
      {"Talvaro4_15c_CuffPress", "Quenlor2019_HELP", "Talvaro4_15c_CuffPress.html"},
      {"Talvaro4_16a_ContagionRun", "Talvaro3_HELP", "Talvaro4_16a_ContagionRun.html"},
  };
  return pages;
}

inline std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Decodes the few entities the pages use in names and folds runs of white
// space, so that "Run\nCalc" on a button and "Run Calc" on a page compare equal.
inline std::string normalise(std::string text) {
  static const std::pair<const char*, const char*> entities[] = {
      {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&nbsp;", " "}};
  for (const auto& [from, to] : entities)
    for (size_t at; (at = text.find(from)) != std::string::npos;)
      text.replace(at, std::string(from).size(), to);
  std::string out;
  bool space = false;
  for (char c : text) {
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

// The texts of the page's elements of one class ("ctl" for a control's label,
// "win" for a window's title), normalised.
inline std::vector<std::string> markedNames(const std::string& html, const std::string& cls) {
  std::vector<std::string> names;
  const std::regex span("<span class=\"" + cls + "\">([^<]*)</span>");
  for (std::sregex_iterator it(html.begin(), html.end(), span), end; it != end; ++it)
    names.push_back(normalise((*it)[1]));
  return names;
}

}  // namespace helptest
