#pragma once

#include <QColor>
#include <QFrame>

// A filled rectangle showing a colour; a click on it (any button) is reported. Its border can be
// drawn clear (the trigger channel's blink).
class ColorSwatch : public QFrame
{
    Q_OBJECT

public:
    explicit ColorSwatch(QWidget* parent = nullptr);

    void setColor(const QColor& color);
    QColor color() const { return color_; }
    void setClearBorder(bool clear);
    bool clearBorder() const { return clearBorder_; }
    QSize sizeHint() const override { return {28, 18}; }

signals:
    void pressed(Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QColor color_ = Qt::black;
    bool clearBorder_ = false;
};
