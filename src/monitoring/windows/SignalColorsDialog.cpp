/*
 * Shows six rows, each with a swatch and a Change button; both call change with the row's channel
 * number. change asks picker_ for a colour, starting from the swatch's current one. When a colour
 * comes back, it recolours the swatch and emits colorChanged at once, before the dialog is
 * accepted. setColors fills the swatches and records the opening colours in original_, while
 * colors() reads back whatever the swatches show. Accept and Cancel only close the dialog; it does
 * not restore original_ itself and only exposes it through original().
 */
#include "monitoring/windows/SignalColorsDialog.h"

#include "monitoring/windows/ColorSwatch.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// picker_ starts as the standard picker; setPicker can replace it.
SignalColorsDialog::SignalColorsDialog(QWidget* parent) : QDialog(parent), picker_(StandardColorPicker())
{
    setObjectName(QStringLiteral("TSIGCOLOR"));
    setWindowTitle(QStringLiteral("Signal Colors"));
    // Customising the hints down to the title alone drops the title-bar buttons, so the dialog is
    // closed through its own buttons or Escape.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto* form = new QFormLayout;
    for (int n = 1; n <= 6; ++n) {
        auto* swatch = new ColorSwatch(this);
        swatch->setObjectName(QStringLiteral("SIGCOLOR%1").arg(n));
        swatch->setToolTip(QStringLiteral("Click here to change trace color"));
        swatch->setMinimumWidth(60);
        auto* button = new QPushButton(QStringLiteral("Change"), this);
        button->setObjectName(QStringLiteral("BitBtn%1").arg(n));
        connect(button, &QPushButton::clicked, this, [this, n] { change(n); });
        connect(swatch, &ColorSwatch::pressed, this, [this, n] { change(n); });
        auto* row = new QHBoxLayout;
        row->addWidget(swatch, 1);
        row->addWidget(button);
        auto* label = new QLabel(QStringLiteral("Signal %1:").arg(n), this);
        label->setBuddy(button);
        form->addRow(label, row);
        // Channels 1..6 fill slots 0..5.
        swatches_[static_cast<size_t>(n - 1)] = swatch;
    }

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* accept = buttons->addButton(QStringLiteral("&Accept"), QDialogButtonBox::AcceptRole);
    accept->setObjectName(QStringLiteral("OKBTN"));
    accept->setToolTip(QStringLiteral("Accept changes"));
    accept->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CANCEL"));
    cancel->setToolTip(QStringLiteral("Discard changes"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void SignalColorsDialog::setColors(const std::array<QColor, 6>& colors)
{
    // original() reflects the colours from the most recent setColors call.
    original_ = colors;
    for (size_t i = 0; i < 6; ++i)
        swatches_[i]->setColor(colors[i]);
}

std::array<QColor, 6> SignalColorsDialog::colors() const
{
    std::array<QColor, 6> c;
    for (size_t i = 0; i < 6; ++i)
        c[i] = swatches_[i]->color();
    return c;
}

void SignalColorsDialog::change(int channel)
{
    // Out-of-range channels and an empty picker do nothing; for example, change(0) and change(7)
    // return at once.
    if (channel < 1 || channel > 6 || !picker_)
        return;
    ColorSwatch* swatch = swatches_[static_cast<size_t>(channel - 1)];
    const std::optional<QColor> chosen = picker_(swatch->color());
    // When no colour comes back, the swatch is left unchanged and no signal is sent.
    if (!chosen)
        return;
    swatch->setColor(*chosen);
    emit colorChanged(channel, *chosen);
}
