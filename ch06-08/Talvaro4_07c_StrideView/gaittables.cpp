// The gait phases, joint movements and muscle activity of every frame.
#include "strideview.h"

// Supplies the constant tables behind the gait window, with the frame number as the column.
// GaitTexts has a row per GaitTextKind in enum order, so left and right alternate; MuscleActivity
// has two rows per muscle, left before right. WriteGaitReadouts copies one text column to the
// read-outs, and GaitPaint turns one activity column into brushes, so a frame has to lie in 0 to
// 21. For frame 1 the first two rows give "Pre-Swing" for the left leg and "LoadingRespons" for
// the right. The phase rows repeat after 11 frames but the knee rows do not, so both halves are
// needed.
const char* const GaitTexts[GaitTextKinds][GaitFrameCount] = {
    // left phase
    {"TerminalStance", "Pre-Swing", "Initial-Swing", "Swing-Phase", "Swing-Phase", "InitialContact",
     "LoadingRespons", "Foot-Flat", "Mid-stance", "Mid-stance", "TerminalStance", "TerminalStance", "Pre-Swing",
     "Initial-Swing", "Swing-Phase", "Swing-Phase", "InitialContact", "LoadingRespons", "Foot-Flat", "Mid-stance",
     "Mid-stance", "TerminalStance"},
    // right phase
    {"InitialContact", "LoadingRespons", "Foot-Flat", "Mid-stance", "Mid-stance", "TerminalStance",
     "TerminalStance", "Pre-Swing", "Initial-Swing", "Swing-Phase", "Swing-Phase", "InitialContact",
     "LoadingRespons", "Foot-Flat", "Mid-stance", "Mid-stance", "TerminalStance", "TerminalStance", "Pre-Swing",
     "Initial-Swing", "Swing-Phase", "Swing-Phase"},
    // left hip
    {"Flexing", "Flexing", "Flexing", "Flexing", "Flex/Add", "Adducting", "Adducting", "Extending", "Extending",
     "Extending", "Abducting", "Flexing", "Flexing", "Flexing", "Flexing", "Flex/Add", "Adducting", "Adducting",
     "Extending", "Extending", "Extending", "Abducting"},
    // right hip
    {"Adducting", "Adducting", "Extending", "Extending", "Extending", "Abducting", "Flexing", "Flexing", "Flexing",
     "Flexing", "Flex/Add", "Adducting", "Adducting", "Extending", "Extending", "Extending", "Abducting", "Flexing",
     "Flexing", "Flexing", "Flexing", "Flex/Add"},
    // left knee
    {"Isometric", "Flexing", "Flexing", "Isometric", "Flexing", "Flexing", "Flexing", "Flexing", "Flexing",
     "Flexing", "Flexing", "Isometric", "Isometric", "Flexing", "Flexing", "Isometric", "Flexing", "Flexing",
     "Flexing", "Flexing", "Flexing", "Flexing"},
    // right knee
    {"Flexing", "Flexing", "Flexing", "Flexing", "Flexing", "Flexing", "Isometric", "Isometric", "Flexing",
     "Flexing", "Isometric", "Flexing", "Flexing", "Flexing", "Flexing", "Flexing", "Flexing", "Isometric",
     "Flexing", "Flexing", "Isometric", "Flexing"},
    // left ankle
    {"Plant.Flex", "Plant.Flex", "Isometric", "Isometric", "Plant.Flex", "Plant.Flex", "Isometric", "Dorsi.Flex",
     "Dorsi.Flex", "Plant.Flex", "Plant.Flex", "Plant.Flex", "Plant.Flex", "Isometric", "Isometric", "Plant.Flex",
     "Plant.Flex", "Isometric", "Dorsi.Flex", "Dorsi.Flex", "Plant.Flex", "Plant.Flex"},
    // right ankle
    {"Plant.Flex", "Isometric", "Dorsi.Flex", "Dorsi.Flex", "Plant.Flex", "Plant.Flex", "Plant.Flex", "Plant.Flex",
     "Isometric", "Isometric", "Plant.Flex", "Plant.Flex", "Isometric", "Dorsi.Flex", "Dorsi.Flex", "Plant.Flex",
     "Plant.Flex", "Plant.Flex", "Plant.Flex", "Isometric", "Isometric", "Plant.Flex"},
};

// The position of a name is the muscle number m, which ties several places together: rows 2m and
// 2m + 1 of MuscleActivity and the m-th box height in GaitPaint's muscleTop. m.Hamstrings is 4, so
// its rows are 8 (left) and 9 (right), and at frame 1 they hold 1 and 0, which lights the left box
// alone. A reordered or added muscle therefore needs its two rows, its height and MuscleCount
// changed together. GaitPaint writes the names from literals of its own, so a new spelling here
// does not reach the window's labels.
const char* const MuscleNames[MuscleCount] = {"m.Iliopsoas", "m.Glut.Max", "m.Glut.Med", "m.Quadriceps",
                                              "m.Hamstrings", "m.Gastro-Sol", "m.Tib.Ant+"};

// Frames 0 .. 21 of each muscle and side.
const int MuscleActivity[2 * MuscleCount][GaitFrameCount] = {
    // m.Iliopsoas left: 0-3, 11-14
    {1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0},
    // m.Iliopsoas right: 6-9, 17-20
    {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0},
    // m.Glut.Max left: 4, 7-9, 15, 18-20
    {0, 0, 0, 0, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1, 1, 0},
    // m.Glut.Max right: 2-4, 10, 13-15, 21
    {0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 1},
    // m.Glut.Med left: 4-6, 10, 15-17, 21
    {0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1},
    // m.Glut.Med right: 0-1, 5, 10-12, 16, 21
    {1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1},
    // m.Quadriceps left: 4-10, 15-21
    {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1},
    // m.Quadriceps right: 0-5, 10-16, 21
    {1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1},
    // m.Hamstrings left: 1-2, 12-13
    {0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0},
    // m.Hamstrings right: 7-8, 18-19
    {0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0},
    // m.Gastro-Sol left: 0-1, 7-12, 18-21
    {1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1},
    // m.Gastro-Sol right: 2-7, 13-18
    {0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0},
    // m.Tib.Ant+ left: 4-5, 15-16
    {0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0},
    // m.Tib.Ant+ right: 0, 10-11, 21
    {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
};
