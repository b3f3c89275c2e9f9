#pragma once

#include <QString>
#include <QWidget>

// A round dial with a needle: a range, a value shown as a number in a fixed format (integer digits
// padded with zeros, then decimals), and a short dial text (the unit). It takes no mouse input.
// Stale (a newer read failed) shows no needle and the last value faded, like the digital display,
// so that a reading the panel no longer has never looks live.
class RoundGauge : public QWidget
{
    Q_OBJECT

public:
    explicit RoundGauge(QWidget* parent = nullptr);

    // The range is set as one pair, so it is never seen inverted between two calls; a pair whose
    // maximum is not above its minimum is refused (false, the range stays).
    bool setRange(double minimum, double maximum);
    double minimum() const { return min_; }
    double maximum() const { return max_; }

    void setValue(double value); // also ends the stale look
    double value() const { return value_; }
    void setStale(bool stale);
    bool isStale() const { return stale_; }

    // A pattern of zeros: "000" three integer digits, "0.00" one and two decimals.
    void setValueFormat(const QString& pattern);
    QString valueFormat() const;
    int integerDigits() const { return digits_; }
    int decimals() const { return decimals_; }
    // The value as the dial shows it ("-05.0" for -5 in "00.0").
    QString valueText() const;
    static QString FormatValue(double value, int integerDigits, int decimals);

    // Size of the value's digits on the scale where 10 is the normal text size.
    void setValueFontSize(int size);
    int valueFontSize() const { return valueFontSize_; }

    void setDialText(const QString& text);
    QString dialText() const { return dialText_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double min_ = 0;
    double max_ = 100;
    double value_ = 0;
    int digits_ = 1;
    int decimals_ = 2;
    int valueFontSize_ = 10;
    bool stale_ = false;
    QString dialText_;
};
