// The epidemic models against a direct recursion, step by step, and their
// end states.
#include "contagionrun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct State {
    double S, E, I, R;
};

// One Euler step of 1/25 day written out per model, as the course text has it.
State Next(int model, State x, double c, double beta, double gamma, double sigma)
{
    const double k = c * beta * x.S * x.I / 1000;
    switch (model) {
    case ModelSI: return {x.S - k / 25, 0, x.I + k / 25, 0};
    case ModelSIS: return {x.S + (gamma * x.I - k) / 25, 0, x.I + (k - gamma * x.I) / 25, 0};
    case ModelSIR: return {x.S - k / 25, 0, x.I + (k - gamma * x.I) / 25, x.R + gamma * x.I / 25};
    default:
        return {x.S - k / 25, x.E + (k - sigma * x.E) / 25, x.I + (sigma * x.E - gamma * x.I) / 25,
                x.R + gamma * x.I / 25};
    }
}

void Configure(int model, double c, double beta, double gamma, double sigma)
{
    EpidemicModel = model;
    ContactRate = c;
    TransmissionProb = beta;
    RecoveryRate = gamma;
    IncubationRate = sigma;
    EpidemicRestart();
}

void RunWhole()
{
    for (int t = 0; t < 70; ++t)
        EpidemicModelStep();
}

struct Case {
    const char* name;
    int model;
    double c, beta, gamma, sigma;
};

}  // namespace

TEST(EpidemicModel, EveryModelFollowsTheDirectRecursionForAWholeRun)
{
    const Case cases[] = {
        {"SI", ModelSI, 10, 0.3, 4, 0.8},
        {"SIS", ModelSIS, 20, 0.5, 4, 0.8},
        {"SIR", ModelSIR, 30, 0.2, 1, 0.8},
        {"SEIR", ModelSEIR, 50, 0.1, 0.5, 0.8},
    };
    for (const Case& k : cases) {
        Configure(k.model, k.c, k.beta, k.gamma, k.sigma);
        RunWhole();
        EXPECT_EQ(StepCount, StepsPerRun) << k.name;
        EXPECT_EQ(BlockCount, 60) << k.name;
        State x{1000, 0, 1, 0};
        for (int j = 0; j <= StepsPerRun; ++j) {
            ASSERT_DOUBLE_EQ(Susceptible[j], x.S) << k.name << " step " << j;
            ASSERT_DOUBLE_EQ(Exposed[j], x.E) << k.name << " step " << j;
            ASSERT_DOUBLE_EQ(Infected[j], x.I) << k.name << " step " << j;
            ASSERT_DOUBLE_EQ(Recovered[j], x.R) << k.name << " step " << j;
            x = Next(k.model, x, k.c, k.beta, k.gamma, k.sigma);
        }
    }
}

TEST(EpidemicModel, EndStatesWithoutAndWithTransmission)
{
    // SI with transmission: everybody, all 1001, ends infected.
    Configure(ModelSI, 10, 0.5, 4, 0.8);
    RunWhole();
    EXPECT_NEAR(Infected[StepsPerRun - 1], 1001, 1e-6);
    EXPECT_NEAR(Susceptible[StepsPerRun - 1], 0, 1e-6);

    // No contacts: SI stays flat.
    Configure(ModelSI, 0, 0.5, 4, 0.8);
    RunWhole();
    EXPECT_EQ(Infected[StepsPerRun - 1], 1);
    EXPECT_EQ(Susceptible[StepsPerRun - 1], 1000);

    // SIS and SIR without contacts: the one infected recovers as 0.84^j at γ = 4.
    for (int model : {ModelSIS, ModelSIR}) {
        Configure(model, 0, 0.5, RateForPosition(1), 0.8);
        RunWhole();
        for (int j : {1, 10, 100, 1000, 44999}) {
            EXPECT_NEAR(Infected[j], std::pow(0.84, j), 1e-12 + 1e-12 * std::pow(0.84, j)) << model << " " << j;
            EXPECT_GE(Infected[j], 0) << model << " " << j;
        }
    }
}

TEST(EpidemicModel, RestartHoldsOneInfectedAmongAThousandAndACompleteRunStops)
{
    Configure(ModelSEIR, 50, 1, RateForPosition(1), RateForPosition(5));
    EpidemicModelStep();
    EXPECT_EQ(StepCount, 750);
    for (int j = 0; j <= 750; ++j)
        ASSERT_TRUE(std::isfinite(Infected[j]) && std::isfinite(Exposed[j])) << j;
    RunWhole();
    const double last = Recovered[StepsPerRun];
    EpidemicModelStep();
    EXPECT_EQ(StepCount, StepsPerRun);
    EXPECT_EQ(Recovered[StepsPerRun], last);

    EpidemicRestart();
    EXPECT_EQ(StepCount, 0);
    EXPECT_EQ(BlockCount, 0);
    EXPECT_EQ(Susceptible[0], 1000);
    EXPECT_EQ(Infected[0], 1);
    EXPECT_EQ(Recovered[StepsPerRun], 0);
    EXPECT_EQ(Exposed[1], 0);
}

TEST(EpidemicModel, RatesOfBarPositions)
{
    EXPECT_DOUBLE_EQ(RateForPosition(1), 4.0);
    EXPECT_DOUBLE_EQ(RateForPosition(5), 0.8);
    EXPECT_DOUBLE_EQ(RateForPosition(100), 0.04);
}

TEST(EpidemicModel, ADivergentRunStaysCleanAndAnUnknownModelComputesNothing)
{
    // γ = 100 per day overshoots by a factor −3 a step: the values run off to
    // infinity and NaN; nothing else happens (the plot clamps what it draws).
    Configure(ModelSIR, 0, 0, 100, 0.8);
    RunWhole();
    EXPECT_FALSE(std::isfinite(Infected[StepsPerRun - 1]));

    Configure(7, 50, 1, 4, 0.8);
    RunWhole();
    EXPECT_EQ(StepCount, StepsPerRun);
    EXPECT_EQ(Infected[1], 0);
}
