/*
 * Draws a numeric readout in a sunken panel of fixed height that stretches sideways. Each setter
 * stores its value and calls update(), and paintEvent reads them all again. displayFont gives the
 * bold, enlarged face that turns italic when stale, and text() formats the value for the current
 * locale. The size hints measure sample strings in that same face.
 */
#include "platform/windows/DigitalDisplay.h"

#include <QLocale>
#include <QPainter>
#include <algorithm>
#include <cmath>

DigitalDisplay::DigitalDisplay(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DigitalDisplay::setValue(double value)
{
    // A NaN or infinite reading shows as 0 but still counts as a value.
    value_ = std::isfinite(value) ? value : 0;
    hasValue_ = true;
    stale_ = false;
    update();
}

void DigitalDisplay::clearValue()
{
    hasValue_ = false;
    stale_ = false;
    value_ = 0;
    update();
}

void DigitalDisplay::setPrecision(int decimals)
{
    // Decimals are kept to 0..15, so 20 becomes 15 and -1 becomes 0.
    precision_ = std::clamp(decimals, 0, 15);
    update();
}

void DigitalDisplay::setUnitsText(const QString& text)
{
    units_ = text;
    update();
}

void DigitalDisplay::setStale(bool stale)
{
    stale_ = stale;
    update();
}

void DigitalDisplay::setBackgroundColour(const QColor& colour)
{
    background_ = colour;
    update();
}

void DigitalDisplay::setTextColour(const QColor& colour)
{
    text_ = colour;
    update();
}

QString DigitalDisplay::text() const
{
    if (!hasValue_)
        return {};
    QLocale locale;
    // With 1234.5, two decimals and " rpm", a German locale gives "1234,50 rpm", never "1.234,50
    // rpm".
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value_, 'f', precision_) + units_;
}

QFont DigitalDisplay::displayFont() const
{
    QFont f = font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.5);
    f.setItalic(stale_);
    return f;
}

QSize DigitalDisplay::sizeHint() const
{
    const QFontMetrics m(displayFont());
    // Wide enough for a signed five-digit reading with two decimals and units, plus the frame on
    // both sides and 12 pixels of margin.
    return {m.horizontalAdvance(QStringLiteral("-00000.00 rpm")) + 2 * frameWidth() + 12,
            m.height() + 2 * frameWidth() + 6};
}

QSize DigitalDisplay::minimumSizeHint() const
{
    const QFontMetrics m(displayFont());
    return {m.horizontalAdvance(QStringLiteral("00000.0 A")) + 2 * frameWidth() + 8,
            m.height() + 2 * frameWidth() + 6};
}

void DigitalDisplay::paintEvent(QPaintEvent* event)
{
    {
        // The painter closes at the end of this block, before QFrame paints the panel edge.
        QPainter p(this);
        p.fillRect(contentsRect(), background_);
        QColor ink = text_;
        if (stale_) {
            // Halfway to the background: still readable, plainly not live.
            ink.setRgbF((ink.redF() + background_.redF()) / 2, (ink.greenF() + background_.greenF()) / 2,
                        (ink.blueF() + background_.blueF()) / 2);
        }
        p.setPen(ink);
        p.setFont(displayFont());
        // A display that never got a reading still shows that its reads fail.
        const QString shown = hasValue_ || !stale_ ? text() : QStringLiteral("---") + units_;
        p.drawText(contentsRect().adjusted(4, 0, -6, 0), Qt::AlignRight | Qt::AlignVCenter, shown);
    }
    QFrame::paintEvent(event);
}
