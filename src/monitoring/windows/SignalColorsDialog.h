#pragma once

#include "monitoring/windows/TrendColors.h"

#include <QDialog>
#include <array>

class ColorSwatch;

// "Signal Colors": six swatches, each with a Change button that recolours its trace at once (the
// owner stores it). Accept hands the six colours back; Cancel restores the ones it opened with.
class SignalColorsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SignalColorsDialog(QWidget* parent = nullptr);

    void setPicker(ColorPicker picker) { picker_ = std::move(picker); }
    // The colours to start from (the trend window's swatches).
    void setColors(const std::array<QColor, 6>& colors);
    std::array<QColor, 6> colors() const;
    // The colours the dialog opened with, for Cancel.
    const std::array<QColor, 6>& original() const { return original_; }

    // Change n (1..6).
    void change(int channel);

signals:
    // A channel's colour changed (1..6); the owner recolours the trace and stores it.
    void colorChanged(int channel, const QColor& color);

private:
    std::array<ColorSwatch*, 6> swatches_{};
    std::array<QColor, 6> original_;
    ColorPicker picker_;
};
