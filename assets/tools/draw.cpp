// suite_draw <script> <output.bmp|output.ico>
//
// Renders a drawing script into a Windows bitmap (24 bits per pixel), an
// icon (32 bits per pixel with its mask) or a PNG preview. Nothing is antialiased, so every
// coordinate of the script is a pixel of the result.
//
// Script lines (# starts a comment; numbers are pixels, colours 0-255):
//   size W H                 the canvas, white
//   pen R G B WIDTH          outline colour and width (WIDTH 0 = one pixel)
//   nopen
//   brush R G B              fill colour
//   nobrush
//   line X1 Y1 X2 Y2
//   polyline X1 Y1 X2 Y2 ...
//   polygon X1 Y1 X2 Y2 ...
//   rect X Y W H             outline with the pen, filled with the brush
//   ellipse CX CY RX RY
//   text X Y SIZE BOLD "words"   X, Y: top-left of the text box; SIZE in pixels
//   clear R G B A            the whole canvas (icons: A 0 is transparent)
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QTextStream>

#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <vector>

// Writes the low byte first, as the bitmap and icon formats want, whatever the byte order of the
// machine. Bits above the lowest 16 are dropped.
static void put16(std::vector<uint8_t>& b, unsigned v) { b.push_back(v & 0xFF); b.push_back((v >> 8) & 0xFF); }
static void put32(std::vector<uint8_t>& b, uint32_t v) { put16(b, v & 0xFFFF); put16(b, v >> 16); }

// Lays out a 14-byte file header, a 40-byte info header and then the pixel rows. The height is
// stored positive, which tells readers that the bottom row comes first, so the loop runs upwards.
// Alpha is not written.
static std::vector<uint8_t> bmpBytes(const QImage& img)
{
    const int w = img.width(), h = img.height();
    // Rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes, (15 + 3) & ~3 gives 16, so
    // one zero byte follows.
    const int stride = (w * 3 + 3) & ~3;
    std::vector<uint8_t> b;
    // Low byte first this gives 0x42 0x4D, the letters "BM" that open every bitmap file.
    put16(b, 0x4D42);
    put32(b, 14 + 40 + stride * h);
    put32(b, 0);
    put32(b, 14 + 40);
    put32(b, 40); put32(b, w); put32(b, h); put16(b, 1); put16(b, 24);
    put32(b, 0); put32(b, stride * h); put32(b, 2835); put32(b, 2835); put32(b, 0); put32(b, 0);
    for (int y = h - 1; y >= 0; --y) {
        int n = 0;
        for (int x = 0; x < w; ++x, n += 3) {
            QRgb p = img.pixel(x, y);
            b.push_back(qBlue(p)); b.push_back(qGreen(p)); b.push_back(qRed(p));
        }
        for (; n < stride; ++n) b.push_back(0);
    }
    return b;
}

// Builds an icon file with a single image: a 6-byte directory, one 16-byte entry, a 40-byte info
// header, the colour rows and then the mask rows, both bottom row first.
static std::vector<uint8_t> icoBytes(const QImage& img)
{
    const int w = img.width(), h = img.height();
    // The mask has one bit per pixel, in rows padded to 32 bits: 48 pixels give (79 / 32) * 4 = 8
    // bytes.
    const int maskStride = ((w + 31) / 32) * 4;
    const uint32_t dataSize = 40 + w * h * 4 + maskStride * h;
    std::vector<uint8_t> b;
    put16(b, 0); put16(b, 1); put16(b, 1);
    // The entry has one byte for each dimension, and the format reads 0 as 256.
    b.push_back(w >= 256 ? 0 : w); b.push_back(h >= 256 ? 0 : h); b.push_back(0); b.push_back(0);
    put16(b, 1); put16(b, 32); put32(b, dataSize); put32(b, 6 + 16);
    // The height is doubled because an icon's info header counts the colour rows and the mask rows
    // together.
    put32(b, 40); put32(b, w); put32(b, 2 * h); put16(b, 1); put16(b, 32);
    put32(b, 0); put32(b, w * h * 4 + maskStride * h); put32(b, 0); put32(b, 0); put32(b, 0); put32(b, 0);
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) {
            QRgb p = img.pixel(x, y);
            b.push_back(qBlue(p)); b.push_back(qGreen(p)); b.push_back(qRed(p)); b.push_back(qAlpha(p));
        }
    for (int y = h - 1; y >= 0; --y) {
        // A set bit marks a transparent pixel, the leftmost in the highest bit: x = 10 sets 0x20
        // in byte 1. Only alpha 0 sets it; partly transparent pixels rely on their alpha byte.
        std::vector<uint8_t> row(maskStride, 0);
        for (int x = 0; x < w; ++x)
            if (qAlpha(img.pixel(x, y)) == 0) row[x / 8] |= 0x80 >> (x % 8);
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}

// Splits at white space, but keeps a quoted text as one token, even when it is empty. A # inside
// quotes is an ordinary character, so "a #1" stays whole.
static QStringList tokens(const QString& line)
{
    QStringList out;
    QString cur;
    bool quoted = false;
    for (QChar c : line) {
        if (quoted) {
            if (c == '"') { out << cur; cur.clear(); quoted = false; }
            else cur += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == '#') {
            break;
        } else if (c.isSpace()) {
            if (!cur.isEmpty()) { out << cur; cur.clear(); }
        } else {
            cur += c;
        }
    }
    if (!cur.isEmpty()) out << cur;
    return out;
}

int main(int argc, char** argv)
{
    // Qt needs the application object before fonts can be used. It also takes its own options out
    // of argc, so the count is checked afterwards.
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: suite_draw script output\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "suite_draw: cannot read %s\n", argv[1]);
        return 1;
    }
    QImage img;
    // Stays null until a size line has been read, which is how the loop enforces that size comes
    // first and only once.
    QPainter* p = nullptr;
    QPen pen(Qt::black);
    pen.setWidth(0);
    QBrush brush(Qt::NoBrush);
    QTextStream ts(&in);
    int lineNo = 0;
    // Ends the process, so the code after each check may index n without a further test.
    auto fail = [&](const char* what) {
        std::fprintf(stderr, "%s:%d: %s\n", argv[1], lineNo, what);
        std::exit(1);
    };
    while (!ts.atEnd()) {
        QStringList t = tokens(ts.readLine());
        ++lineNo;
        if (t.isEmpty()) continue;
        const QString cmd = t[0];
        // Arguments that are not integers are left out here, so the count checks below catch them:
        // "pen 0 0 x 1" yields three numbers and is refused.
        std::vector<int> n;
        for (int i = 1; i < t.size(); ++i) {
            bool ok = false;
            int v = t[i].toInt(&ok);
            if (ok) n.push_back(v);
        }
        if (cmd == "size") {
            if (n.size() != 2 || p) fail("size W H, once, first");
            img = QImage(n[0], n[1], QImage::Format_ARGB32);
            img.fill(Qt::white);
            p = new QPainter(&img);
            p->setRenderHint(QPainter::Antialiasing, false);
            p->setRenderHint(QPainter::TextAntialiasing, false);
            continue;
        }
        if (!p) fail("size must come first");
        if (cmd == "pen") {
            if (n.size() != 4) fail("pen R G B WIDTH");
            pen = QPen(QColor(n[0], n[1], n[2]));
            pen.setWidth(n[3]);
            // Qt's default square cap would lengthen each line by half the pen width at both ends.
            pen.setCapStyle(Qt::FlatCap);
            pen.setJoinStyle(Qt::MiterJoin);
        } else if (cmd == "nopen") {
            pen = QPen(Qt::NoPen);
        } else if (cmd == "brush") {
            if (n.size() != 3) fail("brush R G B");
            brush = QBrush(QColor(n[0], n[1], n[2]));
        } else if (cmd == "nobrush") {
            brush = QBrush(Qt::NoBrush);
        } else if (cmd == "clear") {
            if (n.size() != 4) fail("clear R G B A");
            // Source mode replaces the pixels, alpha included. Blending a colour with A 0 over the
            // canvas would change nothing.
            p->setCompositionMode(QPainter::CompositionMode_Source);
            p->fillRect(img.rect(), QColor(n[0], n[1], n[2], n[3]));
            p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        } else if (cmd == "line") {
            if (n.size() != 4) fail("line X1 Y1 X2 Y2");
            p->setPen(pen);
            p->drawLine(n[0], n[1], n[2], n[3]);
        } else if (cmd == "polyline" || cmd == "polygon") {
            if (n.size() < 4 || n.size() % 2) fail("polyline/polygon X1 Y1 X2 Y2 ...");
            QPolygon poly;
            for (size_t i = 0; i < n.size(); i += 2) poly << QPoint(n[i], n[i + 1]);
            p->setPen(pen);
            if (cmd == "polyline") {
                p->drawPolyline(poly);
            } else {
                p->setBrush(brush);
                p->drawPolygon(poly);
            }
        } else if (cmd == "rect") {
            if (n.size() != 4) fail("rect X Y W H");
            p->setPen(pen);
            p->setBrush(brush);
            // Qt draws the outline on the far edges too: with a one-pixel pen, W 10 and H 5 cover
            // 11 by 6 pixels; without a pen, 10 by 5.
            p->drawRect(n[0], n[1], n[2], n[3]);
        } else if (cmd == "ellipse") {
            if (n.size() != 4) fail("ellipse CX CY RX RY");
            p->setPen(pen);
            p->setBrush(brush);
            p->drawEllipse(QPoint(n[0], n[1]), n[2], n[3]);
        } else if (cmd == "text") {
            // Words that read as a number, such as "42", land in n as well, so n may hold five
            // values; t always has six.
            if (t.size() != 6 || n.size() < 4) fail("text X Y SIZE BOLD \"words\"");
            QFont f("Liberation Sans");
            f.setPixelSize(n[2]);
            f.setBold(n[3] != 0);
            f.setStyleStrategy(QFont::NoAntialias);
            p->setFont(f);
            // Text takes only the pen's colour. After nopen it is drawn in black, as it would
            // otherwise not appear.
            p->setPen(pen.style() == Qt::NoPen ? QPen(Qt::black) : QPen(pen.color()));
            p->drawText(QRect(n[0], n[1], img.width() - n[0], n[2] * 2), Qt::AlignLeft | Qt::AlignTop, t[5]);
        } else {
            fail("unknown command");
        }
    }
    if (!p) fail("empty script");
    // The painter works on img, so it is ended before the pixels are read or saved.
    p->end();
    delete p;

    const QString out = QString::fromLocal8Bit(argv[2]);
    if (out.endsWith(".png", Qt::CaseInsensitive))  // a preview while drawing
        return img.save(out) ? 0 : 1;
    std::vector<uint8_t> bytes = out.endsWith(".ico", Qt::CaseInsensitive) ? icoBytes(img) : bmpBytes(img);
    FILE* f = std::fopen(argv[2], "wb");
    // Closing is part of the check because buffered bytes may reach the disk only then, and a full
    // disk would show up there.
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "suite_draw: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
