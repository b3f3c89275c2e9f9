#pragma once

#include <QColor>
#include <QWidget>

// A rectangular indicator lamp. Off shows a darker shade of the on colour unless an off colour is
// given. Unknown (the state could not be read) shows neither: a grey, hatched face, so that an
// unread fault never looks like a clear one.
class Lamp : public QWidget
{
    Q_OBJECT

public:
    enum class State
    {
        Off,
        On,
        Unknown
    };

    explicit Lamp(QWidget* parent = nullptr);
    explicit Lamp(const QColor& onColour, QWidget* parent = nullptr);

    QColor onColour() const { return on_; }
    // Also sets the off colour to a darker shade, unless one was given.
    void setOnColour(const QColor& colour);
    QColor offColour() const;
    void setOffColour(const QColor& colour);

    State state() const { return state_; }
    void setState(State state);
    void setOn(bool on) { setState(on ? State::On : State::Off); }
    bool isOn() const { return state_ == State::On; }

    // The colour the face shows now (the palette's mid colour when unknown).
    QColor faceColour() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor on_{0, 255, 0};
    QColor off_;
    State state_ = State::Off;
};
