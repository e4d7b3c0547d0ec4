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
    char caption[256], about[512], other[256];
    MakeCaption(caption, sizeof caption, edition, "[Chapter 1]: Program 1a- Measurement and Noise");
    MakeAboutText(about, sizeof about, edition, "Program 1a- Measurement and Noise");
    MakeCaption(other, sizeof other, edition == SuiteEditionEarlier ? SuiteEditionCurrent : SuiteEditionEarlier,
                "[Chapter 1]: Program 1a- Measurement and Noise");
    ASSERT_STRNE(caption, other);

    harness::EnterFreshDirectory(true);
    harness::RunProgram([&] {
        // The MDI client may append a maximised child's title to the caption.
        EXPECT_EQ(driver::textOf(FrameWindow).rfind(caption, 0), 0u) << driver::textOf(FrameWindow) << " | " << caption;
        harness::Send(FrameWindow, WM_COMMAND, 114);
        const auto boxes = harness::Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "MDIDemo");
        EXPECT_EQ(boxes[0].text, about);
    });
}
