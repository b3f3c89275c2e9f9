/*
 * Draws the pictures of the parameter commands with vector shapes on a QPainter, so they stay
 * sharp at any size. OperationIcon gives each supported Command an OperationIconEngine. Qt calls
 * that engine's paint, or pixmap, which paints into a transparent pixmap, for whatever rectangle
 * it needs. paint maps that rectangle onto a centred 32 x 32 square and has a Picture draw the
 * command's scene in that grid. Picture takes its colours from InksFor, which reads the
 * application palette on every paint, so the icons follow palette changes and grey out when
 * disabled.
 */
#include "app/windows/OperationIcons.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <cmath>
#include <numbers>

namespace {

// The colours of one picture, from the application's palette.
struct Inks
{
    QColor line;   // outlines
    QColor accent; // what the picture is about (the arrow, the header, the handle)
    QColor paper;  // a sheet's face
    QColor body;   // a device's face
};

// Disabled mode draws lines and accent in the same disabled grey so nothing stands out. Every
// other mode uses the Active colour group, with a device's face a light tint of the highlight,
// since lighter(185) gives 185% brightness.
Inks InksFor(QIcon::Mode mode)
{
    const QPalette p = QGuiApplication::palette();
    if (mode == QIcon::Disabled) {
        const QColor grey = p.color(QPalette::Disabled, QPalette::Text);
        return {grey, grey, p.color(QPalette::Disabled, QPalette::Base),
                p.color(QPalette::Disabled, QPalette::Window)};
    }
    const QColor accent = p.color(QPalette::Active, QPalette::Highlight);
    return {p.color(QPalette::Active, QPalette::Text), accent, p.color(QPalette::Active, QPalette::Base),
            accent.lighter(185)};
}

// The pictures are drawn on a 32 x 32 grid.
class Picture
{
public:
    // Holds a reference to the painter, so it must not outlive it. Each drawing method sets its
    // own pen and brush, so calls can come in any order, and later shapes cover earlier ones.
    Picture(QPainter& p, const Inks& inks) : p_(p), inks_(inks) {}

    // A page with a folded corner and lines of text.
    void sheet(const QRectF& r)
    {
        // The corner fold is 30% of the width; a sheet 9 wide folds 2.7 in from the top right.
        const double fold = r.width() * 0.3;
        QPainterPath page;
        page.moveTo(r.topLeft());
        page.lineTo(r.right() - fold, r.top());
        page.lineTo(r.right(), r.top() + fold);
        page.lineTo(r.bottomRight());
        page.lineTo(r.bottomLeft());
        page.closeSubpath();
        p_.setPen(pen(inks_.line, 1.5));
        p_.setBrush(inks_.paper);
        p_.drawPath(page);
        p_.drawPolyline(QPolygonF{QPointF(r.right() - fold, r.top()),
                                  QPointF(r.right() - fold, r.top() + fold),
                                  QPointF(r.right(), r.top() + fold)});
        p_.setPen(pen(inks_.line, 1));
        // Text lines start 3 below the fold, every 3.5 units, and stop 2 above the bottom. For
        // QRectF(1, 5, 9, 22) they fall at 10.7, 14.2, 17.7, 21.2 and 24.7, which makes five
        // lines.
        for (double y = r.top() + fold + 3; y < r.bottom() - 2; y += 3.5)
            p_.drawLine(QPointF(r.left() + 2.5, y), QPointF(r.right() - 2.5, y));
    }

    // A drive: a cabinet with its display and two keys.
    void drive(const QRectF& r)
    {
        p_.setPen(pen(inks_.line, 1.5));
        p_.setBrush(inks_.body);
        p_.drawRoundedRect(r, 1.5, 1.5);
        // The display takes the top 30% of the height, inset 2 at the sides; for QRectF(1, 8, 9,
        // 16) it runs from y 10.5 to 15.3, and the keys sit at y 18.8, 2.2 either side of the
        // centre.
        const QRectF display(r.left() + 2, r.top() + 2.5, r.width() - 4, r.height() * 0.3);
        p_.setBrush(inks_.line);
        p_.drawRect(display);
        p_.setPen(Qt::NoPen);
        p_.setBrush(inks_.accent);
        const double keys = display.bottom() + 3.5;
        p_.drawEllipse(QPointF(r.center().x() - 2.2, keys), 1.3, 1.3);
        p_.drawEllipse(QPointF(r.center().x() + 2.2, keys), 1.3, 1.3);
    }

    // A thick arrow from `from` to `to`, with a head at `to` and, when asked, at `from` too.
    void arrow(QPointF from, QPointF to, bool bothEnds = false)
    {
        // The shaft has round caps; the heads are drawn afterwards so they cover its ends.
        p_.setPen(pen(inks_.accent, 3));
        p_.drawLine(from, to);
        head(from, to);
        if (bothEnds)
            head(to, from);
    }

    void table()
    {
        const QRectF r(3, 5, 26, 22);
        p_.setPen(pen(inks_.line, 1.5));
        p_.setBrush(inks_.paper);
        p_.drawRect(r);
        p_.setBrush(inks_.accent);
        // A header band 5 units high, filled with the accent, across the top of the table.
        p_.drawRect(QRectF(r.left(), r.top(), r.width(), 5));
        p_.setPen(pen(inks_.line, 1));
        for (double y : {15.5, 21.0})
            p_.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
        // The column divider starts below the header band, so it does not cross the accent.
        p_.drawLine(QPointF(12, r.top() + 5), QPointF(12, r.bottom()));
    }

    void printer()
    {
        // The order matters: the fed sheet is drawn first so the body covers its lower part, and
        // the output sheet comes last so it lies over the body.
        sheet(QRectF(9, 2, 14, 11));
        p_.setPen(pen(inks_.line, 1.5));
        p_.setBrush(inks_.body);
        p_.drawRoundedRect(QRectF(3, 12, 26, 11), 2, 2);
        p_.setPen(Qt::NoPen);
        p_.setBrush(inks_.accent);
        p_.drawEllipse(QPointF(25, 15.5), 1.3, 1.3);
        sheet(QRectF(8, 19, 16, 11));
    }

    void magnifier()
    {
        // The handle is drawn before the lens so the lens's paper fill hides the handle's inner
        // end.
        p_.setPen(pen(inks_.accent, 4.5));
        p_.drawLine(QPointF(19.5, 19.5), QPointF(28, 28));
        p_.setPen(pen(inks_.line, 2.5));
        p_.setBrush(inks_.paper);
        p_.drawEllipse(QPointF(13, 13), 8.5, 8.5);
        p_.setPen(pen(inks_.line, 1));
        for (double y : {10.5, 13.5, 16.5})
            p_.drawLine(QPointF(8.5, y), QPointF(17.5, y));
    }

    // A drive inside a circling arrow: back to the factory settings.
    void reset()
    {
        drive(QRectF(11, 9, 10, 14));
        const QPointF centre(16, 16);
        const double radius = 13;
        p_.setPen(pen(inks_.accent, 2.5));
        p_.setBrush(Qt::NoBrush);
        const QRectF circle(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
        // Qt angles are in sixteenths of a degree, counter-clockwise from three o'clock. Starting
        // at 60 and sweeping 300 leaves the 60-degree gap between 0 and 60 degrees empty.
        p_.drawArc(circle, 60 * 16, 300 * 16);
        // The head where the arc ends (at 60 degrees), pointing along it.
        const double end = 60 * std::numbers::pi / 180;
        // Screen y grows downward, so the sine is subtracted: with radius 13 the tip is at about
        // (22.5, 4.7).
        const QPointF tip(centre.x() + radius * std::cos(end), centre.y() - radius * std::sin(end));
        // The point 4 units from the tip along the tangent, about (26.0, 6.7), gives the head its
        // direction from there to the tip.
        const QPointF back(tip.x() + 4 * std::sin(end), tip.y() + 4 * std::cos(end));
        head(back, tip);
    }

private:
    static QPen pen(const QColor& colour, double width)
    {
        // Round caps and joins for every stroke, so ends and corners stay soft at small sizes.
        return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    }

    // A filled head at `to` for a line coming from `from`.
    void head(QPointF from, QPointF to)
    {
        // A zero-length line has no direction, so no head is drawn rather than dividing by zero.
        const QPointF d = to - from;
        const double length = std::hypot(d.x(), d.y());
        if (length <= 0)
            return;
        const QPointF along = d / length;
        const QPointF across(-along.y(), along.x());
        // The triangle is 7 across, with its base 4.5 behind `to` and its point 1.5 beyond, so it
        // also covers the round cap of the shaft. Setting NoPen here means later shapes must set
        // their own pen, as each method does.
        const QPointF base = to - along * 4.5;
        p_.setPen(Qt::NoPen);
        p_.setBrush(inks_.accent);
        p_.drawPolygon(QPolygonF{to + along * 1.5, base + across * 3.5, base - across * 3.5});
    }

    QPainter& p_;
    Inks inks_;
};

class OperationIconEngine : public QIconEngine
{
public:
    explicit OperationIconEngine(Command command) : command_(command) {}

    // save and restore keep the caller's transform and render hints unchanged. The icon state is
    // ignored.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The picture is square and centred: for a 48 x 32 rectangle, side is 32, the origin moves
        // 8 right and the scale is 1; for 64 x 64 the scale is 2.
        const double side = std::min(rect.width(), rect.height());
        painter->translate(rect.left() + (rect.width() - side) / 2, rect.top() + (rect.height() - side) / 2);
        painter->scale(side / 32, side / 32);
        Picture picture(*painter, InksFor(mode));
        switch (command_) {
        case Command::ParameterOverview:
            picture.table();
            break;
        case Command::ReadParameters: // from the drive into the project
            // The drive ends at x 10 and the sheet starts at 22; the arrow's head reaches 20.5, so
            // it touches neither.
            picture.drive(QRectF(1, 8, 9, 16));
            picture.sheet(QRectF(22, 5, 9, 22));
            picture.arrow(QPointF(11.5, 16), QPointF(19, 16));
            break;
        case Command::WriteParameters: // from the project to the drive
            picture.sheet(QRectF(1, 5, 9, 22));
            picture.drive(QRectF(22, 8, 9, 16));
            picture.arrow(QPointF(11.5, 16), QPointF(19, 16));
            break;
        case Command::Compare:
            picture.sheet(QRectF(1, 5, 9, 22));
            picture.drive(QRectF(22, 8, 9, 16));
            // With heads at both ends, the points reach 10.5 and 21.5, inside the gap between
            // drive and sheet.
            picture.arrow(QPointF(12, 16), QPointF(20, 16), true);
            break;
        case Command::Print:
            picture.printer();
            break;
        case Command::FindParameters:
            picture.magnifier();
            break;
        case Command::InitializeDrive:
            picture.reset();
            break;
        // OperationIcon and clone only create engines for the commands listed above, so this
        // branch draws nothing.
        default:
            break;
        }
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        // Filled transparent so only the drawn shapes show.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    // The command is the engine's only state, so a copy needs nothing else.
    QIconEngine* clone() const override { return new OperationIconEngine(command_); }

private:
    Command command_;
};

} // namespace

QIcon OperationIcon(Command command)
{
    switch (command) {
    case Command::ParameterOverview:
    case Command::ReadParameters:
    case Command::WriteParameters:
    case Command::Compare:
    case Command::Print:
    case Command::FindParameters:
    case Command::InitializeDrive:
        // The QIcon takes ownership of the engine.
        return QIcon(new OperationIconEngine(command));
    default:
        return {};
    }
}
