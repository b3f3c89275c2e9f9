#pragma once

#include <QWidget>

// The window shown while the drive databases are opened at start-up: the program's name on a
// plain field, without frame or caption.
class SplashWindow : public QWidget
{
    Q_OBJECT

public:
    explicit SplashWindow(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
