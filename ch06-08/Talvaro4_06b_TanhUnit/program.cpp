// The learning-neuron program: the cost-minimising program's frame with the
// neuron in place of the filter; its settings, picture, caption and entry
// point.
#include "tanhunit.h"

#include "settings.h"
#include "shell.h"

const char* DiagramPictureFile = "Talvaro4_06b_TanhUnit.bmp";

// The input layer size is clamped to the 256 weights (0 stays legal: no
// input, output 0); the learning rate is used as read.
static const SettingValue NeuronSettings[] = {
    {&CostKind},
    {&SignalKind},
    {&ReservedSlot},
    {&ShiftPosition},
    {&InputLayerPosition, 3, true, 0, MaxWeights},
    {&RatePosition, 4},
    {&SinePosition},
};

static const SettingsFile NeuronSettingsFile = {"Talvaro4_06a_WeightTune.cfg", NeuronSettings,
                                                sizeof NeuronSettings / sizeof NeuronSettings[0]};

static void ClearHistories()
{
    ClearErrorHistory();
    for (double& v : InputErrorHistory)
        v = 0;
}

static ShellProgram MakeNeuronProgram()
{
    ShellProgram p;
    MakeErrorTrimFrame(p, &MdiNeuronChildProc, "[Chapter 6]: Program 6b: Learning Neuron");
    p.settings = &NeuronSettingsFile;
    p.modelStep = &NeuronModelStep;
    p.derivedValues = &ClearHistories;
    return p;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showState)
{
    static ShellProgram program = MakeNeuronProgram();
    return ShellWinMain(program, instance, showState);
}
