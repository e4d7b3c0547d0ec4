// Infectious diseases: four compartment models of an epidemic (SI, SIS, SIR,
// SEIR) in a closed population of 1000, integrated by forward Euler at 25
// steps per day, 30 days per timer tick, up to 1800 days. Model state and
// the three child windows of the program.
#pragma once

#include <windows.h>

// ------------------------------------------------------------------ sizes
constexpr int Population = 1000;
constexpr int StepsPerDay = 25;
constexpr int StepsPerTick = 750;        // 30 days
constexpr int StepsPerRun = 45000;       // 1800 days
// The last step of a run writes index 45000: the arrays hold that value too,
// while the plot and the cursor read 0 .. 44999.
constexpr int CompartmentLength = StepsPerRun + 1;

enum { ModelSI = 0, ModelSIS = 1, ModelSIR = 2, ModelSEIR = 3 };

// ------------------------------------------------------------------ settings (in file order)
extern int EpidemicModel;          // 0 SI, 1 SIS, 2 SIR, 3 SEIR; any other value computes nothing
extern int ContactsPosition;       // contacts per day, 0 .. 200
extern int TransmissionPosition;   // per cent, 0 .. 100
extern int DurationPosition;       // illness duration, 1 .. 100
extern int CarriedValue;           // kept from file to file, used nowhere else

// ------------------------------------------------------------------ model state
extern double Susceptible[CompartmentLength];
extern double Infected[CompartmentLength];
extern double Recovered[CompartmentLength];
extern double Exposed[CompartmentLength];
extern int StepCount;              // steps computed so far, 0 .. 45000
extern int BlockCount;             // ticks computed since the last restart
extern double ContactRate;         // c, contacts per day
extern double TransmissionProb;    // β
extern double RecoveryRate;        // γ, per day
extern double IncubationRate;      // σ, per day
extern int IncubationPosition;     // 1 .. 100, not saved
extern int ReinfectionPosition;    // 0 .. 100, not saved, used by no model

// γ and σ of a duration or incubation bar position: 100/(25·position) per day.
double RateForPosition(int position);

// One infected person among 1000 susceptible, nothing computed yet.
void EpidemicRestart();
// One block of 750 steps; then the plot is invalidated.
void EpidemicTick();
// The tick's model step: nothing once the run is complete.
void EpidemicModelStep();

// ------------------------------------------------------------------ windows
extern HFONT VerticalTimes16;
extern HPEN RedPen1, RedPen2, GreenPen2, BluePen2;

LRESULT CALLBACK MdiEpidemicModelChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiEpidemicParametersChildProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiEpidemicCurvesChildProc(HWND, UINT, WPARAM, LPARAM);

// The step under the plot's cursor (for tests).
int CursorStep();

// The elapsed time of n steps as the plot writes it.
struct ElapsedLabels {
    char days[64], months[64], years[64];
};
ElapsedLabels ElapsedLabelsOf(int n);

enum {
    IdRestart = 5002,
    IdSIRadio = 2000,
    IdSISRadio = 2001,
    IdSIRRadio = 2002,
    IdSEIRRadio = 2010,
    IdSpeedBar = 2081,
    IdContactsLabel = 2030,
    IdContactsBar = 2031,
    IdTransmissionLabel = 2040,
    IdTransmissionBar = 2041,
    IdDurationLabel = 2050,
    IdDurationBar = 2051,
    IdIncubationLabel = 2060,
    IdIncubationBar = 2061,
    IdReinfectionLabel = 2070,
    IdReinfectionBar = 2071,
};

extern const int EpidemicSpeedTable[7];
extern HWND SpeedReadout, ContactsReadout, TransmissionReadout, DurationReadout, IncubationReadout,
    ReinfectionReadout;
