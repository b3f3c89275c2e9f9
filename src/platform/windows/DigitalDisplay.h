#pragma once

#include <QColor>
#include <QFrame>
#include <QString>

// A right-aligned numeric display: a value with a fixed number of decimals and a units text.
// It can be blank (no value), and stale: a newer read failed, so the value shown is the last one
// read (or dashes when there was none), faded and in italics. Reports take value, precision and
// units from it.
class DigitalDisplay : public QFrame
{
    Q_OBJECT

public:
    explicit DigitalDisplay(QWidget* parent = nullptr);

    void setValue(double value); // also ends the stale look
    double value() const { return value_; }
    bool hasValue() const { return hasValue_; }
    // Removes the value (the display shows nothing).
    void clearValue();

    void setPrecision(int decimals);
    int precision() const { return precision_; }

    // Shown after the value as it stands (callers add the leading blank).
    void setUnitsText(const QString& text);
    QString unitsText() const { return units_; }

    void setStale(bool stale);
    bool isStale() const { return stale_; }

    void setBackgroundColour(const QColor& colour);
    QColor backgroundColour() const { return background_; }
    void setTextColour(const QColor& colour);
    QColor textColour() const { return text_; }

    // What the display shows: the value in the user's number format and the units; empty when blank.
    QString text() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont displayFont() const;

    double value_ = 0;
    bool hasValue_ = false;
    int precision_ = 0;
    QString units_;
    bool stale_ = false;
    QColor background_{Qt::black};
    QColor text_{Qt::green};
};
