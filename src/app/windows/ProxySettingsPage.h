#pragma once

#include "app/ProxySettings.h"

#include <QWidget>

class AutoUpdateSettings;
class QCheckBox;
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

signals:
    void accepted();
    void cancelled();

private:
    void updateAcceptButton();
    void updateFields();

    AutoUpdateSettings& update_;
    QCheckBox* use_;
    QLineEdit* address_;
    QLineEdit* port_;
    QLineEdit* user_;
    QLineEdit* password_;
    QCheckBox* checkOnStartup_;
    QPushButton* accept_;
    QPushButton* cancel_;
};

// The proxy page on its own, modally; "&Accept" stores it, either button closes it.
void ShowProxySettingDialog(AutoUpdateSettings& update, QWidget* parent);
