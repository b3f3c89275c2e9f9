/*
 * A modal dialog that asks where a trend comes from. Each of its two buttons stores its Choice in
 * choice_ and accepts. Cancel goes through the button box's rejected signal, rejects and leaves
 * choice_ untouched. ChooseTrendFile resets choice_, runs the dialog and returns whatever a button
 * stored.
 */
#include "monitoring/windows/TrendSourceDialog.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

TrendSourceDialog::TrendSourceDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TOSCTRANSFER"));
    setWindowTitle(QStringLiteral("Trend File"));

    auto* last = new QPushButton(QStringLiteral("&Playback last recording"), this);
    last->setObjectName(QStringLiteral("LastRecording"));
    auto* open = new QPushButton(QStringLiteral("&Open Trend file from disk"), this);
    open->setObjectName(QStringLiteral("openTrend"));
    open->setDefault(true);
    connect(last, &QPushButton::clicked, this, [this] {
        choice_ = LastRecording;
        accept();
    });
    connect(open, &QPushButton::clicked, this, [this] {
        choice_ = FromDisk;
        accept();
    });
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* cancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("TeThemeButton3"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(last);
    layout->addWidget(open);
    layout->addWidget(buttons);
}

TrendSourceDialog::Choice TrendSourceDialog::ChooseTrendFile()
{
    // Reset first, so closing the window or pressing Escape or Cancel gives Cancelled even when an
    // earlier run stored a choice.
    choice_ = Cancelled;
    exec();
    return choice_;
}
