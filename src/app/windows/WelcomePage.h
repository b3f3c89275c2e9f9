#pragma once

#include <QWidget>
#include <array>

class QToolButton;

// The welcome page: a picture of the program's main tasks with six clickable areas that keep
// their place on the picture when the window is resized.
class WelcomePage : public QWidget
{
    Q_OBJECT

public:
    explicit WelcomePage(QWidget* parent = nullptr);

    // The clickable areas in the order of WelcomeHotSpots::All().
    std::array<QToolButton*, 6> hotSpots{};

    // Places the areas for the page's size.
    void FormResize();

signals:
    void hotSpotClicked(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};
