/*
 * Turns word wrap on, and after each resize sets the label's minimum height to what its text needs
 * at the new width.
 */
#include "platform/windows/WrapLabel.h"

#include <QResizeEvent>

WrapLabel::WrapLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setWordWrap(true);
}

void WrapLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    const int need = heightForWidth(event->size().width());
    if (need > 0 && need != minimumHeight())
        setMinimumHeight(need);
}
