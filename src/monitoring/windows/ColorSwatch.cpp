/*
 * Paints a colour swatch that reports presses, and builds the standard colour picker. The swatch
 * only shows its colour and emits pressed; any choosing is left to whoever listens, for example
 * through StandardColorPicker.
 */
#include "monitoring/windows/ColorSwatch.h"

#include "monitoring/windows/TrendColors.h"

#include <QColorDialog>
#include <QMouseEvent>
#include <QPainter>

ColorPicker StandardColorPicker()
{
    return [](const QColor& current) -> std::optional<QColor> {
        const QColor chosen = QColorDialog::getColor(current);
        // A cancelled dialog gives an invalid colour, which is returned as no colour.
        if (!chosen.isValid())
            return std::nullopt;
        return chosen;
    };
}

ColorSwatch::ColorSwatch(QWidget* parent) : QFrame(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void ColorSwatch::setColor(const QColor& color)
{
    color_ = color;
    update();
}

void ColorSwatch::setClearBorder(bool clear)
{
    if (clear == clearBorder_)
        return;
    clearBorder_ = clear;
    update();
}

void ColorSwatch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // One pixel is left free on each side; the border is drawn inside that rectangle.
    const QRect r = rect().adjusted(1, 1, -1, -1);
    p.fillRect(r, color_);
    if (!clearBorder_) {
        p.setPen(QPen(palette().color(QPalette::WindowText), 1));
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
}

void ColorSwatch::mousePressEvent(QMouseEvent* event)
{
    emit pressed(event->button());
}
