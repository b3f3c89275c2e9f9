/*
 * Builds the welcome page as one widget that paints a picture of task tiles and lays a transparent
 * tool button over each tile. WelcomeHotSpots::All() drives both: the constructor makes one button
 * per spot, FormResize moves the buttons to WelcomeHotSpots::Place on each resize, and paintEvent
 * draws each tile at the same Place rectangle, so tile and button line up. Clicking a button emits
 * hotSpotClicked with that spot's index. A button's enabled state is read at paint time, and
 * enabling or disabling it triggers a repaint through the event filter.
 */
#include "app/windows/WelcomePage.h"

#include "app/WelcomeHotSpots.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {

// The captions drawn on the picture under each area.
const char* const Captions[] = {
    "New Project", "Open Project", "Startup Tools", "Parameter Operations", "", "Help and Documentation"};

} // namespace

WelcomePage::WelcomePage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MainMenuBackground"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    // Buttons are created in All() order and stored at the same index, which is the index
    // hotSpotClicked reports and the index paintEvent reads Captions with.
    const auto& spots = WelcomeHotSpots::All();
    for (int i = 0; i < static_cast<int>(spots.size()); ++i) {
        auto* area = new QToolButton(this);
        area->setObjectName(QString::fromLatin1(spots[i].name));
        area->setToolTip(QString::fromUtf8(spots[i].hint));
        area->setAccessibleName(QString::fromUtf8(spots[i].hint));
        area->setCursor(Qt::PointingHandCursor);
        area->setAutoRaise(true);
        // Only the size is fixed here; the position comes from FormResize, so a button sits at the
        // page's origin until a resize event arrives.
        area->setFixedSize(spots[i].width, spots[i].height);
        // The button itself stays invisible so the painted tile shows through; the dotted border
        // appears only while it has keyboard focus.
        area->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; }"
                                           "QToolButton:focus { border: 1px dotted palette(highlight); }"));
        // i is captured by value, so each button reports its own index, e.g. the fourth button
        // emits 3.
        connect(area, &QToolButton::clicked, this, [this, i] { emit hotSpotClicked(i); });
        // Lets the page see each button's EnabledChange in eventFilter.
        area->installEventFilter(this);
        hotSpots[i] = area;
    }
    setMinimumSize(400, 200);
}

void WelcomePage::FormResize()
{
    const auto& spots = WelcomeHotSpots::All();
    // Only positions change on resize; sizes stay as set in the constructor.
    for (size_t i = 0; i < spots.size(); ++i)
        hotSpots[i]->move(WelcomeHotSpots::Place(spots[i], width(), height()).topLeft());
}

void WelcomePage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Runs on every resize so the areas follow the picture, which paintEvent lays out with the
    // same width() and height().
    FormResize();
}

bool WelcomePage::eventFilter(QObject* watched, QEvent* event)
{
    // A tile is drawn as its area is: greyed while the area is.
    if (event->type() == QEvent::EnabledChange)
        update();
    // The event is not consumed, so the button still handles it itself.
    return QWidget::eventFilter(watched, event);
}

void WelcomePage::paintEvent(QPaintEvent*)
{
    // The picture: one rounded tile per task, drawn where its clickable area lies.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    const auto& spots = WelcomeHotSpots::All();
    QFont caption = font();
    caption.setBold(true);
    for (size_t i = 0; i < spots.size(); ++i) {
        const QRect at = WelcomeHotSpots::Place(spots[i], width(), height());
        // Read at paint time, so a tile always shows its button's current state.
        const bool enabled = hotSpots[i]->isEnabled();
        QPainterPath tile;
        // Inset by 2 on every side so the 2-pixel outline stays inside the button's rectangle.
        tile.addRoundedRect(QRectF(at).adjusted(2, 2, -2, -2), 10, 10);
        p.fillPath(tile, enabled ? pal.color(QPalette::AlternateBase) : pal.color(QPalette::Window));
        p.setPen(
            QPen(enabled ? pal.color(QPalette::Highlight) : pal.color(QPalette::Disabled, QPalette::Mid), 2));
        p.drawPath(tile);
        p.setFont(caption);
        p.setPen(pal.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Text));
        const QString text = QString::fromLatin1(Captions[i]);
        if (text.isEmpty()) { // the search area: a magnifying glass
            // The lens keeps 7 px from the top and left but 13 px from the right and bottom,
            // leaving room for the handle, which runs from 3 px inside the lens's bottom-right
            // corner to 5 px inside the area's bottom-right corner.
            const QRectF lens = QRectF(at).adjusted(7, 7, -13, -13);
            p.drawEllipse(lens);
            p.drawLine(lens.bottomRight() - QPointF(3, 3), QPointF(at.right() - 5, at.bottom() - 5));
        } else {
            p.drawText(QRect(at).adjusted(6, 6, -6, -6), Qt::AlignCenter | Qt::TextWordWrap, text);
        }
    }
    QFont title = font();
    title.setPointSizeF(title.pointSizeF() * 2);
    title.setBold(true);
    p.setFont(title);
    p.setPen(pal.color(QPalette::Text));
    // The title band is a spot built in place and positioned by Place like the areas, so it moves
    // with the picture when the page is resized.
    const QRect top = WelcomeHotSpots::Place(
        {"", 0, 20, WelcomeHotSpots::PictureWidth, 60, "", Command::WelcomeMenu, Command::WelcomeMenu},
        width(), height());
    p.drawText(top, Qt::AlignCenter, QStringLiteral("Welcome to Tervane Corvanel"));
}
