#pragma once

#include "app/ProxySettings.h"

#include <QWidget>
#include <functional>

class AutoUpdateSettings;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The update's proxy page: whether and through which proxy server the update client goes, and
// whether to check for updates at start-up (which takes effect at once).
class ProxySettingsPage : public QWidget
{
    Q_OBJECT

public:
    explicit ProxySettingsPage(AutoUpdateSettings& update, QWidget* parent = nullptr);

    // Fills the page from the store and the start-up flag.
    void load();
    // Stores the page; false (and nothing stored) while the port is not a number 1..65535.
    bool save();

    ProxySettings settings() const;

    // Sounds when the port field refuses its text (the system's beep unless replaced).
    std::function<void()> beep;

signals:
    void accepted();
    void cancelled();

private:
    void updateFields();
    // The leave-check of the port: a text that is no port within the range is refused with a beep
    // and a note, and the field gets back the port it last held.
    void checkPort();

    AutoUpdateSettings& update_;
    QCheckBox* use_;
    QLineEdit* address_;
    QLineEdit* port_;
    QLabel* portNote_;
    QString acceptedPort_;
    bool portRefused_ = false; // refused since the last Accept, which then lets the user see it
    QLineEdit* user_;
    QLineEdit* password_;
    QCheckBox* checkOnStartup_;
    QPushButton* accept_;
    QPushButton* cancel_;
};

// The proxy page on its own, modally; "&Accept" stores it, either button closes it.
void ShowProxySettingDialog(AutoUpdateSettings& update, QWidget* parent);
