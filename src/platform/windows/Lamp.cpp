#include "platform/windows/Lamp.h"

#include <QPainter>

Lamp::Lamp(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

Lamp::Lamp(const QColor& onColour, QWidget* parent) : Lamp(parent)
{
    on_ = onColour;
}

void Lamp::setOnColour(const QColor& colour)
{
    on_ = colour;
    update();
}

QColor Lamp::offColour() const
{
    // A third of the brightness reads as "off" beside the lit colour on light and dark themes alike.
    return off_.isValid() ? off_ : on_.darker(300);
}

void Lamp::setOffColour(const QColor& colour)
{
    off_ = colour;
    update();
}

void Lamp::setState(State state)
{
    if (state_ == state)
        return;
    state_ = state;
    update();
}

QColor Lamp::faceColour() const
{
    switch (state_) {
    case State::On:
        return on_;
    case State::Off:
        return offColour();
    case State::Unknown:
        break;
    }
    return palette().color(QPalette::Mid);
}

QSize Lamp::sizeHint() const
{
    // About the height of a line of text, so a lamp sits level with its label at any font size.
    const int side = fontMetrics().height();
    return {side, side};
}

void Lamp::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect face = rect().adjusted(0, 0, -1, -1);
    p.setPen(palette().color(QPalette::Shadow));
    p.setBrush(faceColour());
    p.drawRect(face);
    if (state_ == State::Unknown) {
        p.setPen(Qt::NoPen);
        p.setBrush(QBrush(palette().color(QPalette::WindowText), Qt::BDiagPattern));
        p.drawRect(face.adjusted(1, 1, 0, 0));
    }
}
