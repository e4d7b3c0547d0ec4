// The credit lines of frame captions and About texts, the same throughout
// the suite; only the edition differs between the two builds of a program.
//
// How a program uses it
// ---------------------
//     static char caption[256], about[512];
//     MakeCaption(caption, sizeof caption, SuiteEditionCurrent,
//                 "[Chapter 1]: Program 1a- Measurement and Noise");
//     MakeAboutText(about, sizeof about, SuiteEditionCurrent,
//                   "Program 1a- Measurement and Noise");
// before ShellWinMain, and point ShellProgram::caption / aboutText at them.
// A build of the earlier edition passes SuiteEditionEarlier.
#pragma once

#include <stddef.h>

enum SuiteEdition { SuiteEditionEarlier = 3, SuiteEditionCurrent = 4 };

// "<credit line> <program part>"; with an empty program part, the credit
// line alone.
void MakeCaption(char* out, size_t size, SuiteEdition edition, const char* programPart);
// "<edition lines>\n\n<program part>\n\n<author lines>"; with an empty
// program part, the credit lines alone: "<edition lines>\n\n<author lines>".
void MakeAboutText(char* out, size_t size, SuiteEdition edition, const char* programPart);

// The credit line alone (a caption without a program-specific part).
void MakeCreditCaption(char* out, size_t size, SuiteEdition edition);
// "<lab line>\n\n<program part>\n\n<edition lines>\n<author lines>": the
// About text of a program that names its laboratory first.
void MakeLabAboutText(char* out, size_t size, SuiteEdition edition, const char* labLine, const char* programPart);
