/*
 * Makes a QLabel act as a link: underlined, in the theme's link colour, and reachable by Tab.
 * Mouse entry and leave swap in HoverColor and a pointing cursor, then restore what was there
 * before, using the saved colour and cursor fields and the inside_ flag. A left press and release
 * inside the label, or Enter, Return or Space without modifiers, all lead to Click. A focused
 * label gets the style's focus frame.
 */
#include "platform/windows/LinkLabel.h"

#include "platform/DocumentOpener.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

LinkLabel::LinkLabel(QWidget* parent) : QLabel(parent)
{
    init();
}

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    init();
}

void LinkLabel::init()
{
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    // The theme's own link colour, so that a link stays readable on a dark desktop.
    setFontColor(palette().color(QPalette::Link));
    resize(50, height());
    // A link is a control: it takes focus by Tab and is pressed with Enter or Space.
    setFocusPolicy(Qt::StrongFocus);
}

QColor LinkLabel::fontColor() const
{
    // The font colour is the palette's WindowText role; setFontColor changes only that role in a
    // copy of the palette.
    return palette().color(QPalette::WindowText);
}

void LinkLabel::setFontColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

void LinkLabel::LinkMouseEnter()
{
    // Entered twice without leaving (a synthetic event) must not save the hover colour itself.
    if (inside_)
        return;
    inside_ = true;
    savedColor_ = fontColor();
    // Whether a cursor was set on the label decides, on leave, between restoring it and unsetting
    // it, so an inherited cursor stays inherited.
    hadCursor_ = testAttribute(Qt::WA_SetCursor);
    savedCursor_ = cursor();
    setFontColor(HoverColor);
    setCursor(Qt::PointingHandCursor);
}

void LinkLabel::LinkMouseLeave()
{
    if (!inside_)
        return;
    inside_ = false;
    setFontColor(savedColor_);
    if (hadCursor_)
        setCursor(savedCursor_);
    else
        unsetCursor();
}

void LinkLabel::Click()
{
    if (URL.isEmpty()) {
        emit clicked();
        return;
    }
    if (opener_)
        opener_->open(URL);
}

void LinkLabel::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    LinkMouseEnter();
}

void LinkLabel::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    LinkMouseLeave();
}

void LinkLabel::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A click needs both the press and the release with the left button and the release inside the
    // label. pressed_ is cleared either way.
    const bool click =
        pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    if (click)
        Click();
}

void LinkLabel::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Keypad Enter carries KeypadModifier, so it counts; Shift+Space and the like go on to
        // QLabel.
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            event->accept();
            Click();
            return;
        }
        break;
    default:
        break;
    }
    QLabel::keyPressEvent(event);
}

void LinkLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = contentsRect();
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}
