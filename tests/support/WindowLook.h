#pragma once

// Looking at a window the way a user meets it: laid out at its first size under a given
// application font, rendered to a PNG in the build folder, and searched for controls whose text
// does not fit the room the layout gave them. Only window tests include this (it needs Widgets).

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>
#include <vector>

namespace look {

// The font sizes every window is looked at with. The 1.5 x scale runs as its own test run with
// QT_SCALE_FACTOR set (see tests/CMakeLists.txt), so it is not a case here.
inline const std::vector<qreal>& PointSizes()
{
    static const std::vector<qreal> sizes{9.0, 11.0};
    return sizes;
}

// Sets the application font's point size for as long as it lives, as a user's desktop would.
class AppFont
{
public:
    explicit AppFont(qreal pointSize) : saved_(QApplication::font())
    {
        QFont f = saved_;
        f.setPointSizeF(pointSize);
        QApplication::setFont(f);
    }
    ~AppFont() { QApplication::setFont(saved_); }
    AppFont(const AppFont&) = delete;
    AppFont& operator=(const AppFont&) = delete;

private:
    QFont saved_;
};

// Shows the window at the size it opens with and lets its layouts settle.
inline void settle(QWidget& window)
{
    window.ensurePolished();
    if (!window.isVisible())
        window.show();
    for (int i = 0; i < 3; ++i) {
        if (QLayout* l = window.layout())
            l->activate();
        QCoreApplication::processEvents();
    }
}

inline QString describe(const QWidget* w, const QString& text, QSize need, QSize got)
{
    QString name =
        w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    return QStringLiteral("%1 \"%2\" needs %3x%4, has %5x%6")
        .arg(name, text)
        .arg(need.width())
        .arg(need.height())
        .arg(got.width())
        .arg(got.height());
}

// True when w and each of its parents up to the window are shown (a hidden page's controls are
// looked at when their page is current).
inline bool shownIn(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w; p && p != window; p = p->parentWidget())
        if (!p->isVisible())
            return false;
    return true;
}

// The controls whose caption or text is cut: a label or button smaller than its text needs, a
// word-wrapped label shorter than its wrapped text, a tab narrower than its caption.
inline QStringList clippedControls(QWidget& window)
{
    QStringList clipped;
    const auto children = window.findChildren<QWidget*>();
    for (QWidget* w : children) {
        if (!shownIn(w, &window))
            continue;
        const QSize got = w->size();
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->text().isEmpty() || label->pixmap().cacheKey() != 0)
                continue;
            if (label->wordWrap()) {
                const int needHeight = label->heightForWidth(got.width());
                if (needHeight > got.height() + 1)
                    clipped << describe(w, label->text(), QSize(got.width(), needHeight), got);
            } else {
                const QSize need = label->sizeHint();
                if (need.width() > got.width() + 1 || need.height() > got.height() + 1)
                    clipped << describe(w, label->text(), need, got);
            }
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (button->text().isEmpty())
                continue;
            const QSize need = button->minimumSizeHint();
            if (need.width() > got.width() + 1 || need.height() > got.height() + 1)
                clipped << describe(w, button->text(), need, got);
        } else if (auto* bar = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < bar->count(); ++i) {
                if (!bar->isTabVisible(i))
                    continue;
                QString text = bar->tabText(i);
                text.remove(QLatin1Char('&'));
                const QSize has = bar->tabRect(i).size();
                const QSize need(bar->fontMetrics().horizontalAdvance(text), bar->fontMetrics().height());
                if (need.width() > has.width() || need.height() > has.height())
                    clipped << describe(w, bar->tabText(i), need, has);
            }
        } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
            if (box->title().isEmpty())
                continue;
            const int need = box->fontMetrics().horizontalAdvance(box->title()) + 8;
            if (need > got.width())
                clipped << describe(w, box->title(), QSize(need, got.height()), got);
        }
    }
    return clipped;
}

// The folder the screenshots go to: beside the program in the build folder, never the sources.
inline QString shotsFolder()
{
    const QString dir = QStringLiteral(CORVANEL_PROGRAM_DIR "/../window-shots");
    QDir().mkpath(dir);
    return QDir(dir).absolutePath();
}

// Renders the window as it looks now into <build>/window-shots/<name>.png; returns the path.
inline QString shoot(QWidget& window, const QString& name)
{
    const qreal ratio = window.devicePixelRatioF();
    QPixmap picture(window.size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(window.palette().color(QPalette::Window));
    window.render(&picture);
    const QString scale = qFuzzyCompare(ratio, 1.0) ? QString() : QStringLiteral("-x%1").arg(ratio);
    const QString path = shotsFolder() + QLatin1Char('/') + name + scale + QStringLiteral(".png");
    picture.save(path);
    return path;
}

// Looks at each page of a tab widget in turn: makes it current, settles, and hands it to look.
template <typename Look> void eachPage(QWidget& window, QTabWidget* tabs, Look look)
{
    if (!tabs) {
        look(QString());
        return;
    }
    for (int i = 0; i < tabs->count(); ++i) {
        if (!tabs->isTabVisible(i))
            continue;
        tabs->setCurrentIndex(i);
        settle(window);
        look(QStringLiteral("-page%1").arg(i));
    }
}

} // namespace look
