// The results log (one row per request, from "Save Values" and the preset
// runner) and the preset runner, which steps the catheter through a list of
// natural frequencies and dampings read from a text file.
#include "cuffpress.h"

#include <share.h>
#include <stdlib.h>

#include <cmath>

#include "panel.h"
#include "settings.h"
#include "shell.h"

FILE* ResultsLog;
int RowNumber;
double PresetFrequency[PresetCapacity], PresetDamping[PresetCapacity];
int PresetCount = 1;   // one entry (0, 0) until a list is loaded
int PresetIndex, PresetTicks;
bool PresetRunning;

namespace {

const char* const LogName = "QuenlorCuffPress_SavedValues.txt";

const char* const HeaderLine1 =
    "::Number::\tHeart-Rate\t::Systole:\t:Diastole:\t:Rise-Rate\tSyst_Nat.F\tSyst_Dampg\tFilterFreq\t"
    "FilterDamp\tTime-Shift\tMean-Error\tSystoleErr\tDiastleErr\n";
const char* const HeaderLine2 =
    "----------\t----------\t----------\t----------\t----------\t----------\t----------\t----------\t"
    "----------\t----------\t----------\t----------\t----------\n";

// One number of a preset pair as "%lf" reads it, from a token of at most 63
// characters; false at the end of the file or when the token is no number.
bool ReadDouble(FILE* f, double* out)
{
    int c;
    do
        c = fgetc(f);
    while (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f');
    char token[64];
    int n = 0;
    while (c != EOF && c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') {
        if (n < static_cast<int>(sizeof token) - 1)
            token[n++] = static_cast<char>(c);
        c = fgetc(f);
    }
    token[n] = 0;
    if (n == 0)
        return false;
    char* end = nullptr;
    const double v = strtod(token, &end);
    if (end == token || *end != 0)
        return false;
    *out = v;
    return true;
}

}  // namespace

void ResultsLogOpen()
{
    ResultsLog = _fsopen(LogName, "wt", _SH_DENYNO);
    if (!ResultsLog)
        return;
    fputs(HeaderLine1, ResultsLog);
    fputs(HeaderLine2, ResultsLog);
    fflush(ResultsLog);
}

void ResultsLogClose()
{
    if (ResultsLog)
        fclose(ResultsLog);
    ResultsLog = nullptr;
}

void WriteResultsRow()
{
    ++RowNumber;
    SetReadout(RowReadout, "#% 3d", RowNumber);
    if (!ResultsLog)
        return;
    fprintf(ResultsLog,
            "  % 4d      \t% 4.0f      \t% 4.0f      \t% 4.0f      \t% 7.1f   \t% 5.1f     \t% 5.2f     \t% 5.1f     "
            "\t% 5.1f     \t% 4d      \t% 7.3f   \t% 5.1f     \t% 5.1f\n",
            RowNumber, HeartRate, Systole, Diastole, (Systole - Diastole) * HeartRate / 8.88, CatheterHz,
            CatheterDamping, FilterOn ? FilterHz : -1.0, FilterOn ? FilterDamping : -1.0, Shift, MeanError,
            SystolicError, DiastolicError);
    // Flushed at once: the log stays open all run and may be read meanwhile.
    fflush(ResultsLog);
}

bool PresetListLoad(const char* name)
{
    FILE* f = _fsopen(name, "rt", _SH_DENYNO);
    if (!f)
        return false;
    int count = 0;
    if (!SettingsReadInt(f, &count))
        count = 0;
    int kept = 0;
    for (int read = 0; read < count && kept < PresetCapacity; ++read) {
        double frequency = 0, damping = 0;
        if (!ReadDouble(f, &frequency) || !ReadDouble(f, &damping))
            break;
        // A frequency or damping that is not above 0 (or not finite) puts
        // the catheter's poles on or outside the unit circle.
        if (!(frequency > 0 && damping > 0 && std::isfinite(frequency) && std::isfinite(damping)))
            continue;
        PresetFrequency[kept] = frequency;
        PresetDamping[kept] = damping;
        ++kept;
    }
    fclose(f);
    PresetCount = kept;
    return true;
}

void PresetRunner()
{
    PresetTicks = (PresetTicks + 1) % 32;
    if (!PresetRunning)
        return;
    if (PresetTicks == 0) {
        ++PresetIndex;
        if (PresetIndex >= PresetCount) {
            PresetRunning = false;
            SendMessageA(PresetBox, BM_SETCHECK, BST_UNCHECKED, 0);
            PresetIndex = 0;
        }
        CatheterHz = PresetFrequency[PresetIndex];
        CatheterOmega = CatheterHz * 2 * 3.141592653;
        CatheterDamping = PresetDamping[PresetIndex];
        ShowCatheterOnBars();
    } else if (PresetTicks == 30) {
        WriteResultsRow();
    }
}
