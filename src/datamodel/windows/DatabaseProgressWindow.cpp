/*
 * Implements Progress as a non-modal, always-on-top Qt dialog with a wrapping label over a bar.
 * Every update repaints at once, and pump processes pending events, so the window updates during
 * long work on the GUI thread.
 */
#include "datamodel/windows/DatabaseProgressWindow.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// CustomizeWindowHint with only the title hint leaves the title bar without a close button.
constexpr Qt::WindowFlags WindowFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint;

} // namespace

DatabaseProgressWindow::DatabaseProgressWindow(QWidget* popupParent) : QDialog(popupParent, WindowFlags)
{
    setObjectName(QStringLiteral("DDB"));
    setWindowTitle(QStringLiteral("Status"));
    setModal(false);

    StatusLabel = new QLabel(QStringLiteral("-"), this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setWordWrap(true);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(StatusLabel);
    layout->addWidget(ProgressBar1);
    layout->addStretch();
    // At least 394 by 85, larger when the layout needs more.
    resize(QSize(394, 85).expandedTo(sizeHint()));
}

void DatabaseProgressWindow::setPopupParent(QWidget* parent)
{
    const bool visible = isVisible();
    // setParent replaces the flags and hides the widget, so the flags are passed again and a shown
    // window is shown again.
    setParent(parent, WindowFlags);
    if (visible)
        show();
}

void DatabaseProgressWindow::setStatusText(const QString& text)
{
    StatusLabel->setText(text);
    // A text longer than the window wraps; the window then grows to hold it and never shrinks
    // back while it is shown, so it does not jump between steps.
    if (QLayout* l = layout())
        l->activate();
    // The layout is activated first so the height asked for reflects the new text at the current
    // width.
    const int need = heightForWidth(width());
    if (need > height())
        resize(width(), need);
    StatusLabel->repaint();
}

void DatabaseProgressWindow::setMaximum(int count)
{
    // A negative count is treated as 0, which makes minimum and maximum equal.
    ProgressBar1->setMaximum(ProgressBar1->minimum() + std::max(count, 0));
    ProgressBar1->repaint();
}

void DatabaseProgressWindow::setPosition(int position)
{
    // The bar drops values outside its range; a step past the end shows a full bar instead.
    ProgressBar1->setValue(std::clamp(position, ProgressBar1->minimum(), ProgressBar1->maximum()));
    ProgressBar1->repaint();
}

void DatabaseProgressWindow::step(int by)
{
    // The step is relative to the bar's current value; setPosition clamps the sum.
    setPosition(ProgressBar1->value() + by);
}

void DatabaseProgressWindow::show()
{
    // Recentred on each show, so a changed popup parent takes effect.
    centreOverParent();
    QDialog::show();
}

void DatabaseProgressWindow::hide()
{
    QDialog::hide();
}

void DatabaseProgressWindow::pump()
{
    QCoreApplication::processEvents();
}

void DatabaseProgressWindow::centreOverParent()
{
    // Centres over the parent's on-screen rectangle, else the primary screen's available area, and
    // does not move when neither exists.
    QRect over;
    if (QWidget* p = parentWidget())
        over = QRect(p->mapToGlobal(QPoint(0, 0)), p->size());
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        over = screen->availableGeometry();
    if (over.isValid())
        move(over.center() - QPoint(width() / 2, height() / 2));
}
