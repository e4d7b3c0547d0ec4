// The launcher's program buttons and chapter headings. The texts stand as the
// suite has always shown them, spelling included; "&&" shows as "&" on a
// button and as two characters in a painted heading.
#include "launcher.h"

// Holds the fixed data from which the launcher builds its window: credit texts, program buttons
// and chapter headings. The launcher walks the button table to create, place and look up buttons,
// and the heading table to paint. Columns 0 and 1 form the left half and 2 and 3 the right; rows
// start at 1 because row 0 carries the part titles. Including launcher.h matters, as its extern
// declarations give these constants external linkage.
const char kSuiteCreditLine[] = "Biomedical Engineering Teaching Suite, Edition 4";
const char kSuiteEditionLines[] =
    "Biomedical Engineering Teaching Suite\nEdition 4, companion programs of the course book";
// ShowAbout joins this and the edition lines in a 256-byte buffer; longer texts would be cut off.
const char kSuiteAuthorLines[] = "Written by the authors of the teaching suite";

// Ids must be unique, since a click starts the first entry with a matching id. At 800 by 500 a
// cell is 200 by 100 and a slot 20 high, so 20042 (column 1, row 2, slot 2) lands at x = 4 + 200 +
// 12 = 216, y = 240. Slot 0 ignores the row and gives y = 425.
const ProgramButton ProgramButtons[kProgramButtonCount] = {
    {20011, "Measurement && Noise", "Talvaro4_01a_NoiseRec.exe", 0, 1, 1},
    {20012, "ECG Measurement Model", "Talvaro4_01b_HeartAxis.exe", 0, 1, 2},
    {20021, "Convolution", "Talvaro4_02a_KernelSum.exe", 1, 1, 1},
    {20022, "Fourier Series", "Talvaro4_02b_HarmonicSyn.exe", 1, 1, 2},
    {20031, "Linear Filters", "Talvaro4_03a_LinearTune.exe", 0, 2, 1},
    {20032, "Feedback Control", "Talvaro4_03b_LoopGain.exe", 0, 2, 2},
    {20041, "Sampling && Quantization", "Talvaro4_04a_GridStep.exe", 1, 2, 1},
    {20042, "Audio Digitization", "Talvaro4_04b_SoundGrab.exe", 1, 2, 2},
    {20043, "Digital Measurement", "Talvaro4_04c_AliasView.exe", 1, 2, 3},
    {20051, "Short-Time Fourier-Trans", "Talvaro4_05a_SpectroMap.exe", 0, 3, 1},
    {20052, "Wavelet Analysis", "Talvaro4_05b_ScaleBank.exe", 0, 3, 2},
    {20061, "Cost Minimizing: Filter", "Talvaro4_06a_ErrorTrim.exe", 1, 3, 1},
    {20062, "Learning Neuron", "Talvaro4_06b_TanhUnit.exe", 1, 3, 2},
    {20071, "Gait Animation 3D", "Talvaro4_07a_StrideSpin.exe", 0, 4, 1},
    {20072, "3D Vector Cardiogram", "Talvaro4_07b_HeartVector.exe", 0, 4, 2},
    {20073, "Gait Visualization", "Talvaro4_07c_StrideView.exe", 0, 4, 3},
    {20081, "System Identification", "Talvaro4_08a_BlackBox.exe", 1, 4, 0},
    {20091, "Action Potential", "Talvaro4_09a_SpikeGate.exe", 2, 1, 2},
    {20101, "Nerve Firing", "Talvaro4_10a_PulseTrain.exe", 3, 1, 2},
    {20111, "Nerve Stimulation", "Talvaro4_11a_FieldShock.exe", 2, 2, 2},
    {20121, "Muscle Force", "Talvaro4_12a_TwitchSum.exe", 3, 2, 2},
    {20131, "Electromyography", "Talvaro4_13a_UnitChorus.exe", 2, 3, 2},
    {20141, "Spinal Reflex", "Talvaro4_14a_ReflexArc.exe", 3, 3, 2},
    {20151, "Blood Flow", "Talvaro4_15b_PumpBeat.exe", 2, 4, 1},
    {20152, "Pressure Measure", "Talvaro4_15c_CuffPress.exe", 2, 4, 2},
    {20153, "Blood Circulation", "Talvaro4_15a_FlowLoop.exe", 2, 4, 3},
    {20161, "Infectious Diseases", "Talvaro4_16a_ContagionRun.exe", 3, 4, 1},
};

// Painted in this order, so a later heading covers the overrun of an earlier one. PaintGrid copies
// each text into 64 bytes, which keeps at most 63 characters.
const ChapterHeading ChapterHeadings[kChapterHeadingCount] = {
    {1, "Chapter 1: Measurement && Analysis", 0, 1},
    {2, "Chapter 2: Systems and Signals", 1, 1},
    {3, "Chapter 3: Filters && Sytem Control", 0, 2},
    {4, "Chapter 4: Digitization", 1, 2},
    {5, "Chapter 5: Discrete Signal Processing", 0, 3},
    {6, "Chapter 6: Aritifical Neuron Learning", 1, 3},
    {7, "Chapter 7: Graphics and Haptics", 0, 4},
    {8, "Chapter 8: Model Based System Analysis", 1, 4},
    {9, "Chapter 9: Neural Comm. I- Action Pot.", 2, 1},
    {10, "Chapter 10: Neural Comm. II- Firing", 3, 1},
    {11, "Chapter 11: Stimulation of Nerves", 2, 2},
    {12, "Chapter 12: Muscle Contraction", 3, 2},
    {13, "Chapter 13: The Electromyogram", 2, 3},
    {14, "Chapter 14: Neuromuscular Control", 3, 3},
    {15, "Chapter 15: Cardiovascular System", 2, 4},
    {16, "Chapter 16: Infectious Diseases", 3, 4},
};
