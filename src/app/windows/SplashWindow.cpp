/*
 * Shows a fixed-size, frameless, always-on-top splash centred on the primary screen's free area,
 * painting the program title and a version line itself in paintEvent.
 */
#include "app/windows/SplashWindow.h"

#include "app/ProgramVersion.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

SplashWindow::SplashWindow(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("LOADING"));
    resize(588, 275);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void SplashWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Base));
    p.setPen(palette().color(QPalette::Highlight));
    // The rectangle is shrunk by one pixel on the right and bottom so the one-pixel border lands
    // inside the widget instead of past its edge.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    QFont title = font();
    title.setPointSizeF(title.pointSizeF() * 2.6);
    title.setBold(true);
    p.setFont(title);
    p.setPen(palette().color(QPalette::Text));
    // The title is centred in the widget minus its bottom fifth, and the version line below in the
    // part from a third down. At 275 pixels high the title sits at 110 and the version line at
    // 183.
    p.drawText(rect().adjusted(0, 0, 0, -height() / 5), Qt::AlignCenter, ProgramTitle);
    QFont small = font();
    p.setFont(small);
    p.drawText(rect().adjusted(0, height() / 3, 0, 0), Qt::AlignCenter,
               QStringLiteral("Version %1 - opening the drive databases...").arg(ProgramVersion));
}
