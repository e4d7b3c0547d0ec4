// The settings file of a chapter program: a text file in the current
// directory holding a fixed, ordered list of integers, one "%d\n" line each
// (or "%d\t%d\n" pairs).
//
// How a program uses it
// ---------------------
// List its values in order in a `SettingValue` table (the variable, its value
// when the file is missing, and the range it is clamped to right after
// reading when the value indexes a table or sizes something), wrap the table
// in a `SettingsFile` with the file name, and point ShellProgram::settings at
// it. The frame then runs LoadSettings in its WM_CREATE and SaveSettings on
// the Save Settings command. Programs with other lines (a file-name line)
// read with OpenSettingsForReading/SettingsReadInt/SettingsReadLine and
// write with SaveSettingsWith.
//
// Reading: a missing file gives every value its default; numbers are read as
// "%d" does (white space including CR and LF skipped, optional sign), but
// saturate to INT_MIN/INT_MAX, and reading stops at the first token that is
// not a number, so the values not yet read keep what they had.
// A path that is not a regular file (a directory, a pipe) reads as missing.
// Writing: the lines go into a temporary file beside the real one, named for
// the process and created new, which then replaces it, so a failed save never
// destroys the previous settings and two programs saving at once each put a
// whole file in place (the last one wins); a read-only settings file is left
// as it is. Failures are silent.
#pragma once

#include <stdio.h>

struct SettingValue {
    int* variable;
    int fallback = 0;        // the value when the file is missing
    bool clamped = false;    // clamp to lo .. hi (widened to include fallback)
    int lo = 0, hi = 0;
    char separator = '\n';   // written after the value: '\n', or '\t' inside a pair
};

struct SettingsFile {
    const char* name;        // "Talvaro3_01a_NoiseRec.cfg"
    const SettingValue* values;
    int count;
};

// Reads the file's values into their variables (defaults when it is missing),
// then clamps the values marked `clamped`.
void LoadSettings(const SettingsFile& file);

// Writes every value in order; silent on failure.
void SaveSettings(const SettingsFile& file);

// Clamps the values marked `clamped` to their ranges.
void ClampSettings(const SettingsFile& file);

// The file opened for reading in text mode, shared ("rt", _SH_DENYNO), or NULL.
FILE* OpenSettingsForReading(const char* name);

// One integer as "%d" reads it, saturated to the int range. Returns false
// (and leaves *out alone) at the end of the file or at a token that is not a
// number.
bool SettingsReadInt(FILE* f, int* out);

// A text line after the numbers (a file name): skips the rest of the current
// line (through its '\n'), then reads the next line whole, spaces included,
// at most size - 1 characters (the rest of a longer line is skipped), with
// its line end ("\n" or "\r\n") stripped. Returns false, leaving out alone,
// when there is no such line or it is empty.
bool SettingsReadLine(FILE* f, char* out, int size);

// Writes a settings file through write(f, context) into a temporary file and
// puts it in place of `name`. Returns whether the file was replaced.
bool SaveSettingsWith(const char* name, void (*write)(FILE* f, void* context), void* context);
