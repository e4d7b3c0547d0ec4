// The epidemic compartment models, forward Euler at 1/25 day.
#include "contagionrun.h"

#include "shell.h"

// Integrates the chosen compartment model in blocks of 750 Euler steps over fixed arrays with one
// slot per step. EpidemicRestart puts the starting state in slot 0; EpidemicModelStep then lets
// EpidemicTick continue from the last slot written until StepCount reaches 45000. The rates are
// globals, so a changed rate acts on later steps and leaves earlier slots as they are.
int EpidemicModel, ContactsPosition, TransmissionPosition, DurationPosition = 1, CarriedValue;

double Susceptible[CompartmentLength];
double Infected[CompartmentLength];
double Recovered[CompartmentLength];
double Exposed[CompartmentLength];
int StepCount, BlockCount;
double ContactRate, TransmissionProb, RecoveryRate, IncubationRate;
int IncubationPosition = 5;
int ReinfectionPosition;

// The position is a divisor and must not be 0; position 5 gives 100/125 = 0.8 per day.
double RateForPosition(int position)
{
    return 100.0 / (25.0 * position);
}

void EpidemicRestart()
{
    StepCount = 0;
    // Each model writes only its own compartments, so values left from a SEIR run would otherwise
    // show up in a later SI run.
    for (int j = 0; j < CompartmentLength; ++j)
        Susceptible[j] = Infected[j] = Recovered[j] = Exposed[j] = 0;
    Susceptible[0] = Population;
    Infected[0] = 1;
    BlockCount = 0;
}

void EpidemicTick()
{
    // With BlockCount 2 the block starts at slot 1500, which the previous block filled as its last
    // j + 1.
    const int b = StepsPerTick * BlockCount;
    StepCount = b + StepsPerTick;
    for (int j = b; j < b + StepsPerTick; ++j) {
        const double S = Susceptible[j], I = Infected[j], E = Exposed[j], R = Recovered[j];
        // The rates are read afresh at every step.
        const double k = ContactRate * TransmissionProb * S * I / Population;
        const double g = RecoveryRate, s = IncubationRate;
        switch (EpidemicModel) {
        case ModelSI:
            Susceptible[j + 1] = S - k / StepsPerDay;
            Infected[j + 1] = I + k / StepsPerDay;
            break;
        case ModelSIS:
            Susceptible[j + 1] = S + (g * I - k) / StepsPerDay;
            Infected[j + 1] = I + (k - g * I) / StepsPerDay;
            break;
        case ModelSIR:
            Susceptible[j + 1] = S - k / StepsPerDay;
            Infected[j + 1] = I + (k - g * I) / StepsPerDay;
            Recovered[j + 1] = R + g * I / StepsPerDay;
            break;
        case ModelSEIR:
            Susceptible[j + 1] = S - k / StepsPerDay;
            Exposed[j + 1] = E + (k - s * E) / StepsPerDay;
            Infected[j + 1] = I + (s * E - g * I) / StepsPerDay;
            Recovered[j + 1] = R + g * I / StepsPerDay;
            break;
        // The slots stay zero here, yet the step and block counts still advance.
        default:
            break;
        }
    }
    if (HWND plot = ChildWindow(2))
        InvalidateRect(plot, nullptr, FALSE);
    ++BlockCount;
}

void EpidemicModelStep()
{
    if (StepCount < StepsPerRun)
        EpidemicTick();
}
