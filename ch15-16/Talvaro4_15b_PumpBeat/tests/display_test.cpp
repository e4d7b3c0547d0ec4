// What the program shows: the traces within their bands, hidden traces, the
// paused cursor and its read-outs, the setup picture with its mark, and a
// missing picture.
#include <gtest/gtest.h>

#include <QImage>

#include <string>

#include "pumpbeat_testing.h"
#include "tracecolours.h"

using pbtest::Child;
using pbtest::DisplayControl;
using pbtest::PanelControl;
using progtest::Ui;

namespace {

// Layout of a 1000 × 800 display.
constexpr int W = 1000, H = 800, S = (36 * H) / 200, X0 = W / 12, Pw = (17 * W) / 20;
constexpr int BaseSound = (13 * H) / 200, BaseEcg = (44 * H) / 200, BaseAorta = (106 * H) / 200;

// The topmost row in x0 .. x0 + pw, between rows from and to, holding colour c; -1 if none.
int TopRowOf(const QImage& img, QRgb c, int from, int to)
{
    for (int y = from; y < to; ++y)
        for (int x = X0 + 1; x < X0 + Pw; ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF))
                return y;
    return -1;
}

bool AnyOf(const QImage& img, QRgb c, int x0, int y0, int x1, int y1)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF))
                return true;
    return false;
}

bool AllWhite(const QImage& img, int x0, int y0, int x1, int y1)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                return false;
    return true;
}

// Anything but white in the 18 × 60 box of a vertical read-out written upward from (x, y).
bool ReadoutInk(const QImage& img, int x, int y)
{
    return !AllWhite(img, x, y - 60, x + 18, y);
}

constexpr QRgb Red = 0xFF0000, Green = 0x00FF00, Blue = 0x0000FF;   // as QRgb (RRGGBB)

void SelectColour(int comboId, int choice)
{
    HWND combo = DisplayControl(comboId);
    driver::onUi([combo, comboId, choice] {
        SendMessageA(combo, CB_SETCURSEL, choice, 0);
        SendMessageA(GetParent(combo), WM_COMMAND, MAKEWPARAM(comboId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    });
}

}  // namespace

TEST(PumpBeatDisplay, TracesStayInTheirBandsAndHiddenTracesKeepTheirAxes)
{
    // 240 / 140 mmHg at 60 bpm; the default colours.
    pbtest::FreshDirectoryWithPicture("4\n90\n55\n200\n33\n45\n350\n6\n120\n1\n2\n3\n4\n5\n6\n");
    progtest::Run(&WinMain, [] {
        HWND plot = Child(2);
        progtest::SetClientSize(plot, W, H);
        driver::runTicks(20);
        QImage img = progtest::ClientImage(plot);
        driver::saveOnFailure(plot, "pumpbeat_waveforms");

        // Aorta (blue): the peak 0.998 of Ps reaches 0.96 of the band.
        const int peak = (36 * H / 200) * (100 * 0.995832 + 140) / 250;
        const int top = TopRowOf(img, Blue, BaseAorta - S - 5, BaseAorta + 2);
        EXPECT_GE(top, BaseAorta - peak - 2);
        EXPECT_LE(top, BaseAorta - peak + 1);
        EXPECT_NEAR(static_cast<double>(BaseAorta - top) / S, 0.96, 0.02);
        // ECG (green): the R wave just below half a trace height.
        const int r = TopRowOf(img, Green, BaseEcg - S, BaseEcg);
        EXPECT_GE(r, BaseEcg - S / 2 - 1);
        EXPECT_LE(r, BaseEcg - S / 2 + 2);
        EXPECT_TRUE(AnyOf(img, Red, X0 + 1, BaseSound - S / 4, X0 + Pw, BaseSound + S / 4));

        // "None": no trace, its axes and name stay.
        SelectColour(IdSoundCombo, 0);
        driver::runTicks(1);
        img = progtest::ClientImage(plot);
        EXPECT_FALSE(AnyOf(img, Red, X0 + 1, BaseSound - S / 4, X0 + Pw, BaseSound + S / 4));
        EXPECT_EQ(img.pixel(X0 + Pw / 2, BaseSound) & 0xFFFFFF, 0u);
        EXPECT_FALSE(AllWhite(img, X0 - 32, BaseSound - 50, X0 - 16, BaseSound));

        // Text typed into a combo box leaves its choice alone.
        driver::onUi([] {
            HWND combo = GetDlgItem(ChildWindows[2], IdEcgCombo);
            SetWindowTextA(combo, "x");
            SendMessageA(ChildWindows[2], WM_COMMAND, MAKEWPARAM(IdEcgCombo, CBN_EDITCHANGE),
                         reinterpret_cast<LPARAM>(combo));
        });
        EXPECT_EQ(Ui(TraceColour[TraceEcg]), 2);

        driver::savePng(Ui(FrameWindow), "/tmp/pumpbeat_frame_ticks.png");
        progtest::Command(Ui(FrameWindow), 4011);
        driver::runTicks(2);
        driver::savePng(Ui(FrameWindow), "/tmp/pumpbeat_frame_tiled.png");
        progtest::ExpectPaintedWhole(Ui(FrameWindow), {Child(0), Child(1), Child(2)});
    });
}

TEST(PumpBeatDisplay, PausedCursorReadsOutUnderTheMouseAndHidesWhatIsSetToNone)
{
    pbtest::FreshDirectoryWithPicture("4\n30\n20\n200\n33\n45\n350\n6\n120\n1\n0\n3\n4\n5\n6\n");
    progtest::Run(&WinMain, [] {
        HWND plot = Child(2);
        progtest::SetClientSize(plot, W, H);
        driver::runTicks(1);
        driver::keyPress(VK_SPACE);
        EXPECT_TRUE(Ui(Paused));

        // Left of the traces on the first tick: the index wraps, no values shown.
        driver::mouseMove(plot, 2, 265);
        driver::pump();
        CursorState c = driver::onUi<CursorState>([] { return WaveformCursor(); });
        EXPECT_EQ(c.rel, (2 - X0) * 4000 / Pw);
        EXPECT_EQ(c.idx, ((c.rel + 250) % 4000 + 4000) % 4000);

        // Over the traces: a black cursor line, the ECG value (set to "None") in white.
        const int mx = X0 + 400;
        driver::mouseMove(plot, mx, 265);
        driver::pump();
        c = driver::onUi<CursorState>([] { return WaveformCursor(); });
        EXPECT_EQ(c.rel, 400 * 4000 / Pw);
        EXPECT_EQ(c.F, 250);
        QImage img = progtest::ClientImage(plot);
        driver::saveOnFailure(plot, "pumpbeat_cursor");
        EXPECT_EQ(img.pixel(mx, 265) & 0xFFFFFF, 0u);
        const int ch = 16, x = W - (3 * ch) / 2;
        const int yEcg = (62 * H) / 200 - S / 4;
        const int yAorta = BaseAorta - S / 4;
        EXPECT_FALSE(ReadoutInk(img, x, yEcg));
        EXPECT_TRUE(ReadoutInk(img, x, yAorta));

        // Cursor colour "None": no line, the values still shown.
        SelectColour(IdCursorCombo, 0);
        driver::mouseMove(plot, mx, 266);
        driver::pump();
        img = progtest::ClientImage(plot);
        EXPECT_EQ(img.pixel(mx, 265) & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_TRUE(ReadoutInk(img, x, yAorta));

        // A one-pixel display: moves and paints change nothing and do not fail.
        progtest::SetClientSize(plot, 1, 1);
        driver::mouseMove(plot, 0, 0);
        driver::pump();
    });
}

TEST(PumpBeatDisplay, SetupPictureCarriesTheMarkAlongTheArtery)
{
    pbtest::FreshDirectoryWithPicture();
    progtest::Run(&WinMain, [] {
        HWND picture = Child(1);
        progtest::SetClientSize(picture, 800, 500);   // scale 1
        driver::runTicks(1);
        driver::saveOnFailure(picture, "pumpbeat_setup");
        EXPECT_EQ(progtest::ClientPixel(picture, 340, 45), 0xAEC8FFu);
        EXPECT_EQ(progtest::ClientPixel(picture, 240, 45), 0xAEC8FFu);
        EXPECT_NE(progtest::ClientPixel(picture, 340, 60), 0xAEC8FFu);
    });
}

TEST(PumpBeatDisplay, MissingPictureShowsOneErrorAndTheProgramRuns)
{
    progtest::FreshDirectory();
    driver::clearModalLog();
    progtest::Run(&WinMain, [] {
        driver::runTicks(3);
        EXPECT_EQ(Ui(TickCount), 3);
        EXPECT_EQ(progtest::ClientPixel(Child(1), 50, 50), 0xFFFFFFu);
    });
    int errors = 0;
    for (const auto& m : driver::modalLog())
        errors += m.text == "Image Error" && m.caption == "Debug";
    EXPECT_EQ(errors, 1);
}
