// Draws the picture of a drive series that the setup window shows beside the series lists:
//   corvanel_drivepicture OUTPUT.png SERIES compact|power
// A front view of a wall-mounted drive with its operator keypad and the series name. Both looks
// share one canvas size, so the window keeps its size when another series is chosen.
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

namespace {

constexpr int Width = 120;
constexpr int Height = 160;

const QColor Outline(0x4a, 0x4f, 0x55);
const QColor Slot(0x3a, 0x3e, 0x44);

struct Look
{
    QRectF body;       // the enclosure
    int fans = 0;      // fan grilles on the top cover
    bool fins = false; // heat sink fins along both sides
};

void drawEnclosure(QPainter& p, const QRectF& body)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40)); // a soft shadow to the right and below
    p.drawRoundedRect(body.translated(3, 3), 6, 6);
    QLinearGradient face(body.topLeft(), body.topRight());
    face.setColorAt(0, QColor(0xf2, 0xf3, 0xf5));
    face.setColorAt(1, QColor(0xc4, 0xc9, 0xcf));
    p.setBrush(face);
    p.setPen(QPen(Outline, 1.5));
    p.drawRoundedRect(body, 6, 6);
}

void drawFins(QPainter& p, const QRectF& body)
{
    p.setPen(QPen(QColor(0x8d, 0x93, 0x9a), 1));
    for (qreal x : {body.left() - 6, body.right() + 2}) {
        p.setBrush(QColor(0xb0, 0xb5, 0xbb));
        p.drawRect(QRectF(x, body.top() + 14, 4, body.height() - 28));
        for (qreal y = body.top() + 18; y < body.bottom() - 14; y += 6)
            p.drawLine(QPointF(x, y), QPointF(x + 4, y));
    }
}

void drawTopCover(QPainter& p, const QRectF& body, int fans)
{
    const QRectF cover(body.left() + 8, body.top() + 6, body.width() - 16, 16);
    p.setPen(QPen(Outline, 1));
    p.setBrush(QColor(0x5b, 0x61, 0x68));
    p.drawRoundedRect(cover, 3, 3);
    if (fans == 0) {
        p.setPen(QPen(Slot, 2));
        for (qreal x = cover.left() + 6; x < cover.right() - 4; x += 6)
            p.drawLine(QPointF(x, cover.top() + 4), QPointF(x, cover.bottom() - 4));
        return;
    }
    const qreal step = cover.width() / fans;
    for (int f = 0; f < fans; ++f) {
        const QPointF centre(cover.left() + step * (f + 0.5), cover.center().y());
        p.setPen(QPen(QColor(0x2b, 0x2f, 0x33), 1));
        p.setBrush(QColor(0x33, 0x37, 0x3c));
        p.drawEllipse(centre, 6.5, 6.5);
        p.setPen(QPen(QColor(0x8d, 0x93, 0x9a), 1));
        p.drawLine(centre - QPointF(5, 0), centre + QPointF(5, 0));
        p.drawLine(centre - QPointF(0, 5), centre + QPointF(0, 5));
    }
}

// The operator keypad: its display with a frequency, the arrow keys and the run and stop keys.
void drawKeypad(QPainter& p, const QRectF& body)
{
    const qreal w = 56;
    const QRectF pad(body.center().x() - w / 2, body.top() + 30, w, 58);
    p.setPen(QPen(Outline, 1));
    p.setBrush(QColor(0x2b, 0x2f, 0x33));
    p.drawRoundedRect(pad, 4, 4);

    const QRectF lcd(pad.left() + 5, pad.top() + 5, pad.width() - 10, 17);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x9f, 0xd8, 0xc8));
    p.drawRoundedRect(lcd, 2, 2);
    QFont digits;
    digits.setPixelSize(11);
    digits.setBold(true);
    p.setFont(digits);
    p.setPen(QColor(0x1c, 0x3a, 0x33));
    p.drawText(lcd.adjusted(0, 0, -3, 0), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("50.00"));

    p.setPen(Qt::NoPen);
    const qreal keyTop = lcd.bottom() + 6;
    for (int k = 0; k < 4; ++k) {
        p.setBrush(QColor(0x6c, 0x72, 0x79));
        p.drawRoundedRect(QRectF(pad.left() + 6 + k * 11.5, keyTop, 9, 7), 1.5, 1.5);
    }
    const qreal round = keyTop + 19;
    p.setBrush(QColor(0x2e, 0xb8, 0x4b)); // run
    p.drawEllipse(QPointF(pad.left() + 15, round), 6, 6);
    p.setBrush(QColor(0xd9, 0x3b, 0x30)); // stop
    p.drawEllipse(QPointF(pad.right() - 15, round), 6, 6);
}

void drawName(QPainter& p, const QRectF& body, const QString& series)
{
    QFont name;
    name.setPixelSize(15);
    name.setBold(true);
    p.setFont(name);
    p.setPen(QColor(0x1f, 0x4e, 0x8c));
    p.drawText(QRectF(body.left(), body.top() + 92, body.width(), 20), Qt::AlignCenter, series);
}

// The terminal cover below, with its cooling slits.
void drawTerminalCover(QPainter& p, const QRectF& body)
{
    const QRectF cover(body.left() + 6, body.bottom() - 36, body.width() - 12, 30);
    p.setPen(QPen(Outline, 1));
    p.setBrush(QColor(0xd5, 0xd9, 0xde));
    p.drawRoundedRect(cover, 3, 3);
    p.setPen(QPen(QColor(0x8d, 0x93, 0x9a), 2));
    for (qreal y = cover.top() + 7; y < cover.bottom() - 4; y += 5)
        p.drawLine(QPointF(cover.left() + 8, y), QPointF(cover.right() - 8, y));
}

QImage draw(const QString& series, const Look& look)
{
    QImage image(Width, Height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (look.fins)
        drawFins(p, look.body);
    drawEnclosure(p, look.body);
    drawTopCover(p, look.body, look.fans);
    drawKeypad(p, look.body);
    drawName(p, look.body, series);
    drawTerminalCover(p, look.body);
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    // Drawn without a screen: fonts come through the offscreen platform.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    const bool compact = args.value(2) == QLatin1String("compact");
    if (args.size() != 3 || args[1].isEmpty() || (!compact && args[2] != QLatin1String("power"))) {
        err << "usage: corvanel_drivepicture OUTPUT.png SERIES compact|power\n";
        return 2;
    }
    const Look look =
        compact ? Look{QRectF(24, 6, 72, 146), 0, false} : Look{QRectF(16, 4, 88, 150), 2, true};
    if (!draw(args[1], look).save(args[0], "PNG")) {
        err << "cannot write " << args[0] << "\n";
        return 1;
    }
    return 0;
}
