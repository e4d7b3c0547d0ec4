// The credit lines of a build: its caption and About text carry the
// edition it is built for, around the same program part.
#include <gtest/gtest.h>

#include "credits.h"
#include "harness.h"
#include "shell.h"

#ifndef EXPECTED_EDITION
#error "EXPECTED_EDITION names the build under test (3 or 4)"
#endif

TEST(NoiseRecEdition, CaptionAndAboutCarryTheBuildsCreditLines)
{
    const SuiteEdition edition = EXPECTED_EDITION == 3 ? SuiteEditionEarlier : SuiteEditionCurrent;
    harness::EnterFreshDirectory(false);
    harness::Start();
    char caption[256], about[512];
    MakeCaption(caption, sizeof caption, edition, "[Chapter 1]: Program 1a- Measurement and Noise");
    MakeAboutText(about, sizeof about, edition, "Program 1a- Measurement and Noise");
    // The layer may append the maximised child's title to the caption.
    EXPECT_EQ(harness::WindowText(FrameWindow).rfind(caption, 0), 0u);
    const size_t before = harness::Boxes().size();   // the "Image Error" box
    SendMessageA(FrameWindow, WM_COMMAND, 114, 0);
    harness::Pump();
    ASSERT_EQ(harness::Boxes().size(), before + 1);
    EXPECT_EQ(harness::Boxes().back().caption, "MDIDemo");
    EXPECT_EQ(harness::Boxes().back().text, about);

    char other[256];
    MakeCaption(other, sizeof other,
                edition == SuiteEditionEarlier ? SuiteEditionCurrent : SuiteEditionEarlier,
                "[Chapter 1]: Program 1a- Measurement and Noise");
    EXPECT_STRNE(caption, other);
}
