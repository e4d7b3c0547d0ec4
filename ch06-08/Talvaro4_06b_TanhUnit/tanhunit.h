// The learning-neuron program's own part: a single neuron that weighs the
// last L input samples, passes the sum through tanh and, while learning,
// corrects its weights after every sample by gradient descent on the squared
// difference from the clean signal; and its panel in window 1.
#pragma once

#include <windows.h>

#include "errortrim.h"

constexpr int MaxWeights = 256;

extern int InputLayerPosition;   // L, 1 .. 256 (0 from a settings file)
extern int RatePosition;         // η·10000, 1 .. 10000
extern double NeuronWeights[MaxWeights];
extern int InputLayerSize;       // L
extern double LearningRate;      // η
extern int LearningMode;         // 0 learning, 1 using
// The output error history is the one window 4 draws.
extern double (&OutputErrorHistory)[HistoryCapacity];
extern double InputErrorHistory[HistoryCapacity];

// tanh(s) by (e^s - e^-s)/(e^s + e^-s); sign(s) for |s| >= 700, where the
// exponentials overflow.
double NeuronOutput(double s);
// The weight step factor g = η·2e·4/(e^2s + 2 + e^-2s) (the last factor is
// the slope of tanh at s); 0 for |s| >= 700, where the slope is 0.
double NeuronGradient(double eta, double e, double s);

// One tick after the pause test: noise, signal, the 32 neuron outputs (and
// weight steps while learning), then the output and input errors.
void NeuronModelStep();
void SetInputLayerSize(int position);
void SetLearningRate(int position);

LRESULT CALLBACK MdiNeuronChildProc(HWND, UINT, WPARAM, LPARAM);

enum {
    IdLayerLabel = 2040,
    IdLayerBar = 2041,
    IdLearningButton = 5001,
    IdUsingButton = 5002,
    IdRateLabel = 2050,
    IdRateBar = 2051,
};

extern HWND LayerReadout, RateReadout;
