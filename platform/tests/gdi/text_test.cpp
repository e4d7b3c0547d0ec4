#include "gdi_fixture.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QPainter>

#include <algorithm>
#include <map>
#include <set>

namespace {
TEXTMETRICA metrics(HDC dc, HGDIOBJ font) {
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  return tm;
}
HFONT font(int h, int weight, const char* face, int esc = 0, DWORD pitch = FF_MODERN | VARIABLE_PITCH) {
  return CreateFontA(h, 0, esc, esc, weight, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                     DEFAULT_QUALITY, pitch, face);
}
}  // namespace

TEST(GdiText, StockFontsAndCellHeightsHaveFixedMetrics) {
  Canvas c(4, 4);
  TEXTMETRICA tm = metrics(c.dc, GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(tm.tmHeight, 16);
  EXPECT_EQ(tm.tmAveCharWidth, 7);
  EXPECT_EQ(tm.tmExternalLeading, 0);
  EXPECT_EQ(tm.tmAscent + tm.tmDescent, 16);
  for (int id : {ANSI_FIXED_FONT, ANSI_VAR_FONT}) {
    tm = metrics(c.dc, GetStockObject(id));
    EXPECT_EQ(tm.tmHeight, 13) << id;
    EXPECT_EQ(tm.tmExternalLeading, 0) << id;
  }
  EXPECT_EQ(metrics(c.dc, GetStockObject(ANSI_FIXED_FONT)).tmAveCharWidth, 8);

  // Positive heights are cells, whatever the face, the weight or the case of its name.
  for (const char* face : {"ARIAL", "Arial", "Times New Roman", "Cambria", "No Such Face"}) {
    for (int h : {10, 12, 16, 26, 96}) {
      HFONT f = font(h, FW_BOLD, face);
      tm = metrics(c.dc, f);
      EXPECT_EQ(tm.tmHeight, h) << face;
      EXPECT_EQ(tm.tmAscent + tm.tmDescent, h) << face;
      EXPECT_GT(tm.tmAveCharWidth, 0) << face;
      DeleteObject(f);
    }
  }
  // Negative heights are character (em) heights: the cell is taller.
  HFONT em = font(-16, FW_NORMAL, "Arial");
  tm = metrics(c.dc, em);
  EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 16);
  EXPECT_GT(tm.tmHeight, 16);
  DeleteObject(em);

  // The named face wins over FIXED_PITCH (the vertical fonts).
  HFONT vert = font(12, FW_BOLD, "Times New Roman", 900, FF_MODERN | FIXED_PITCH);
  HFONT horiz = font(12, FW_BOLD, "Times New Roman");
  HGDIOBJ old = SelectObject(c.dc, vert);
  SIZE iv, mv, ih, mh;
  GetTextExtentPoint32A(c.dc, "i", 1, &iv);
  GetTextExtentPoint32A(c.dc, "M", 1, &mv);
  SelectObject(c.dc, horiz);
  GetTextExtentPoint32A(c.dc, "i", 1, &ih);
  GetTextExtentPoint32A(c.dc, "M", 1, &mh);
  SelectObject(c.dc, old);
  EXPECT_LT(iv.cx, mv.cx);
  EXPECT_EQ(iv.cx, ih.cx);
  EXPECT_EQ(mv.cx, mh.cx);
  DeleteObject(vert);
  DeleteObject(horiz);
}

TEST(GdiText, RotatedTextLiesRightOfXAndAboveY) {
  Canvas c(300, 300);
  HFONT f = font(16, FW_BOLD, "ARIAL", 900, FF_MODERN | FIXED_PITCH);
  SelectObject(c.dc, f);
  SetTextColor(c.dc, RGB(255, 0, 0));
  SetBkColor(c.dc, RGB(0, 255, 0));  // shows the opaque cell
  TextOutA(c.dc, 100, 200, "PAUSE", 5);
  SIZE sz;
  GetTextExtentPoint32A(c.dc, "PAUSE", 5, &sz);
  RECT r = c.inked();
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.right, 116);
  EXPECT_EQ(r.bottom, 200);  // rows up to 199: y ≤ 200
  EXPECT_EQ(r.top, 200 - sz.cx);
  // The glyphs: red pixels inside the cell, reading upward (the "P" is at the bottom).
  int red = c.count(RGB(255, 0, 0));
  EXPECT_GT(red, 40);
  EXPECT_EQ(red + c.count(RGB(0, 255, 0)), 16 * sz.cx);  // two colours only: no antialiasing

  // The same without the cell fill: every drawn pixel still lies in the cell.
  Canvas t(300, 300);
  SelectObject(t.dc, f);
  SetBkMode(t.dc, TRANSPARENT);
  TextOutA(t.dc, 100, 200, "PAUSE", 5);
  r = t.inked();
  EXPECT_GE(r.left, 100);
  EXPECT_LE(r.right, 116);
  EXPECT_LE(r.bottom, 200);
  EXPECT_GT(t.count(0), 40);
  SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
  SelectObject(t.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST(GdiText, TextOutDrawsExactlyNBytesInAnOpaqueCell) {
  Canvas c(200, 40, BLACKNESS);
  SIZE three, five, amp, amps;
  GetTextExtentPoint32A(c.dc, "Hello", 3, &three);
  GetTextExtentPoint32A(c.dc, "Hello", 5, &five);
  GetTextExtentPoint32A(c.dc, "&", 1, &amp);
  GetTextExtentPoint32A(c.dc, "&&", 2, &amps);
  EXPECT_LT(three.cx, five.cx);
  EXPECT_EQ(three.cy, 16);
  EXPECT_EQ(amps.cx, 2 * amp.cx);  // no prefix processing

  TextOutA(c.dc, 10, 5, "Hello", 3);
  // The white cell covers [10, 10 + cx) × [5, 21) and nothing else.
  EXPECT_EQ(c.at(10, 5), 0xFFFFFFu);
  EXPECT_EQ(c.at(9, 5), 0u);
  EXPECT_EQ(c.at(10 + three.cx, 10), 0u);
  EXPECT_EQ(c.at(10, 21), 0u);
  EXPECT_EQ(c.at(10 + three.cx - 1, 20), 0xFFFFFFu);
  EXPECT_EQ(c.count(0xFFFFFF) + c.count(0), 200 * 40);

  // Alignment moves the cell: TA_RIGHT | TA_BOTTOM puts it left of and above the point.
  Canvas a(200, 40);
  SetTextAlign(a.dc, TA_RIGHT | TA_BOTTOM);
  SetBkColor(a.dc, RGB(0, 255, 0));
  TextOutA(a.dc, 150, 30, "Hello", 5);
  RECT r = a.inked();
  EXPECT_EQ(r.right, 150);
  EXPECT_EQ(r.bottom, 30);
  EXPECT_EQ(r.left, 150 - five.cx);
  EXPECT_EQ(r.top, 14);
}

TEST(GdiText, DrawTextCentresLinesAndMeasures) {
  Canvas c(200, 80);
  RECT rc{0, 0, 0, 0};
  int h = DrawTextA(c.dc, "Reflex\nArc", -1, &rc, DT_CENTER | DT_CALCRECT);
  SIZE first;
  GetTextExtentPoint32A(c.dc, "Reflex", 6, &first);
  EXPECT_EQ(h, 32);
  EXPECT_EQ(rc.bottom, 32);
  EXPECT_EQ(rc.right, first.cx);
  EXPECT_EQ(c.count(0xFFFFFF), 200 * 80);  // measuring draws nothing

  SetBkMode(c.dc, TRANSPARENT);
  RECT box{0, 0, 200, 80};
  DrawTextA(c.dc, "Reflex\nArc", -1, &box, DT_CENTER);
  SIZE second;
  GetTextExtentPoint32A(c.dc, "Arc", 3, &second);
  // The second line sits in the band [16, 32), centred.
  Canvas band(200, 16);
  BitBlt(band.dc, 0, 0, 200, 16, c.dc, 0, 16, SRCCOPY);
  RECT r = band.inked();
  EXPECT_GE(r.left, (200 - second.cx) / 2);
  EXPECT_LE(r.right, (200 - second.cx) / 2 + second.cx);
  EXPECT_NEAR((r.left + r.right) / 2.0, 100, 3);
}

namespace {

// The picture of one character drawn black on white, as a string of '#'/'.'
// over the canvas, and the number of pixels it inks.
struct Glyph {
  std::string bits;
  int ink = 0;
};

Glyph drawOne(Canvas& c, char ch, bool vertical) {
  PatBlt(c.dc, 0, 0, c.w, c.h, WHITENESS);
  TextOutA(c.dc, vertical ? 8 : 6, vertical ? c.h - 6 : 6, &ch, 1);
  Glyph g;
  const QImage& img = c.image();
  for (int y = 0; y < c.h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
    for (int x = 0; x < c.w; ++x) {
      const bool inked = (row[x] & 0xFFFFFF) != 0xFFFFFF;
      g.bits += inked ? '#' : '.';
      g.ink += inked;
    }
  }
  return g;
}

}  // namespace

TEST(GdiText, SmallTextInksEveryCharacterAndKeepsSignsAndStrokesApart) {
  Canvas c(44, 44);
  SetBkMode(c.dc, TRANSPARENT);
  struct Entry { std::string name; HGDIOBJ font; bool vertical; int size; };
  std::vector<Entry> fonts;
  for (int id : {SYSTEM_FONT, ANSI_VAR_FONT, ANSI_FIXED_FONT, DEFAULT_GUI_FONT, OEM_FIXED_FONT, SYSTEM_FIXED_FONT})
    fonts.push_back({"stock " + std::to_string(id), GetStockObject(id), false, 0});
  for (const char* face : {"Times New Roman", "ARIAL", "Arial", "Cambria"})
    for (int h = 8; h <= 24; ++h)
      for (int weight : {FW_NORMAL, FW_BOLD})
        for (int esc : {0, 900}) {
          const std::string name = std::string(face) + " " + std::to_string(h) + (weight == FW_BOLD ? " bold" : "") +
                                   (esc ? " vertical" : "");
          fonts.push_back({name, font(h, weight, face, esc, FF_MODERN | (esc ? FIXED_PITCH : VARIABLE_PITCH)),
                           esc != 0, h});
        }
  for (const Entry& e : fonts) {
    SCOPED_TRACE(e.name);
    HGDIOBJ old = SelectObject(c.dc, e.font);
    std::map<char, Glyph> g;
    for (char ch = '!'; ch <= '~'; ++ch) {
      g[ch] = drawOne(c, ch, e.vertical);
      EXPECT_GT(g[ch].ink, 0) << "'" << ch << "' draws nothing";
    }
    EXPECT_NE(g['+'].bits, g['-'].bits);
    const char thin[] = {'i', 'l', '1', '|'};
    for (int a = 0; a < 4; ++a)
      for (int b = a + 1; b < 4; ++b) EXPECT_NE(g[thin[a]].bits, g[thin[b]].bits) << thin[a] << " and " << thin[b];
    if (e.size == 12) {
      EXPECT_GE(g['-'].ink, 3);
    }
    SelectObject(c.dc, old);
    if (e.size) DeleteObject(e.font);
  }
}

TEST(GdiText, UiTextOfTheLayersFontsKeepsWordsWhole) {
  // Captions, menus and boxes draw with the QFont the layer gives for a font;
  // in two colours, the letters of a word stay at most two pixel columns apart
  // (unhinted advances opened gaps of three inside words, "MD ID emo").
  ensureQt();
  HFONT arial = font(14, FW_BOLD, "ARIAL");
  for (HFONT f : {static_cast<HFONT>(nullptr), arial}) {
    QFont q;
    ASSERT_TRUE(layer::fontInfo(f, &q, nullptr));
    for (const char* word : {"MDIDemo", "Measurement", "Waveform"}) {
      QImage img(200, 40, QImage::Format_RGB32);
      img.fill(Qt::white);
      {
        QPainter p(&img);
        p.setFont(q);
        p.setPen(Qt::black);
        p.drawText(4, 28, QString::fromLatin1(word));
      }
      int first = -1, last = -1, gap = 0, longest = 0;
      for (int x = 0; x < img.width(); ++x) {
        bool inked = false;
        for (int y = 0; y < img.height(); ++y) inked = inked || (img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
        if (inked) {
          if (first < 0) first = x;
          last = x;
          longest = std::max(longest, gap);
          gap = 0;
        } else if (first >= 0) {
          ++gap;
        }
      }
      EXPECT_GT(last, first) << word;
      EXPECT_LE(longest, 2) << word << (f ? " in ARIAL 14 bold" : " in the system font");
    }
  }
  DeleteObject(arial);
}
