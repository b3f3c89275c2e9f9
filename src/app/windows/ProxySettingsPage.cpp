/*
 * Builds the proxy page and its stand-alone dialog. load copies the stored ProxySettings and the
 * start-up flag into the controls. The port is checked whenever its editing finishes, and a
 * refused port falls back to the last text that was accepted. Accept checks a port field that
 * still has focus, stops once after a refusal, and otherwise stores the page through save and
 * emits accepted. The start-up checkbox writes straight to AutoUpdateSettings on each click,
 * whether the page is later accepted or cancelled.
 */
#include "app/windows/ProxySettingsPage.h"

#include "app/AutoUpdateSettings.h"
#include "platform/windows/SystemBeep.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace {

// Builds a named line edit with a length limit, for the page's four text fields.
QLineEdit* makeEdit(const char* name, int maxLength, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(maxLength);
    return edit;
}

} // namespace

ProxySettingsPage::ProxySettingsPage(AutoUpdateSettings& update, QWidget* parent)
    : QWidget(parent), update_(update)
{
    setObjectName(QStringLiteral("ProxyPage"));
    use_ = new QCheckBox(QStringLiteral("Use Proxy Server"), this);
    use_->setObjectName(QStringLiteral("UseProxy"));
    address_ = makeEdit("ProxyAddress", 60, this);
    // Five characters are enough for the highest port, 65535.
    port_ = makeEdit("ProxyPort", 5, this);
    // The system beep is the default, and callers may replace it through the public member.
    beep = SystemBeep;
    portNote_ = new QLabel(QStringLiteral("The port is a whole number from %1 to %2.")
                               .arg(ProxySettings::MinPort)
                               .arg(ProxySettings::MaxPort),
                           this);
    portNote_->setObjectName(QStringLiteral("ProxyPortNote"));
    portNote_->hide();
    user_ = makeEdit("ProxyUser", 60, this);
    password_ = makeEdit("ProxyPassword", 60, this);
    // The password is masked as it is typed.
    password_->setEchoMode(QLineEdit::Password);
    checkOnStartup_ =
        new QCheckBox(QStringLiteral("Check for updates on startup of this program (recommended)."), this);
    checkOnStartup_->setObjectName(QStringLiteral("ProxyCheckOnStartup"));
    accept_ = new QPushButton(QStringLiteral("&Accept"), this);
    accept_->setObjectName(QStringLiteral("ProxyAcceptBtn"));
    cancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel_->setObjectName(QStringLiteral("ProxyCancelBtn"));

    // Accept is the default button, so Enter stores the page.
    accept_->setDefault(true);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Address:"), address_);
    fields->addRow(QStringLiteral("Port:"), port_);
    fields->addRow(QString(), portNote_);
    fields->addRow(QStringLiteral("User name:"), user_);
    fields->addRow(QStringLiteral("Password:"), password_);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(accept_, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancel_, QDialogButtonBox::RejectRole);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(use_);
    layout->addLayout(fields);
    layout->addWidget(checkOnStartup_);
    layout->addStretch();
    layout->addWidget(buttons);

    // The server's fields mean something only while a proxy is used.
    connect(use_, &QCheckBox::toggled, this, &ProxySettingsPage::updateFields);

    // clicked fires only for the user, not for setChecked in load, so loading the page stores
    // nothing.
    connect(checkOnStartup_, &QCheckBox::clicked, this,
            [this](bool on) { update_.Set_AutoUpdate_Check(on); });
    // editingFinished fires on Return or when the field loses focus.
    connect(port_, &QLineEdit::editingFinished, this, &ProxySettingsPage::checkPort);
    connect(accept_, &QPushButton::clicked, this, [this] {
        // This catches Accept pressed while the port field still has focus, so its text is checked
        // before anything is stored.
        if (port_->hasFocus())
            checkPort();
        // A port given back just now is shown before anything is stored.
        if (std::exchange(portRefused_, false))
            return;
        if (save())
            emit accepted();
    });
    connect(cancel_, &QPushButton::clicked, this, &ProxySettingsPage::cancelled);
}

void ProxySettingsPage::load()
{
    const ProxySettings p = update_.Load_Proxy_settings();
    use_->setChecked(p.Use);
    address_->setText(p.Address);
    port_->setText(QString::number(p.Port));
    // The loaded port is the fallback a refused text returns to.
    acceptedPort_ = port_->text();
    portRefused_ = false;
    portNote_->hide();
    user_->setText(p.User);
    password_->setText(p.Password);
    checkOnStartup_->setChecked(update_.Check_On_Startup);
    // Called directly because setChecked emits no toggled when the state does not change.
    updateFields();
}

void ProxySettingsPage::checkPort()
{
    if (ProxySettings::portFromText(port_->text())) {
        // The trimmed text is kept, e.g. " 8080 " becomes "8080".
        acceptedPort_ = port_->text().trimmed();
        port_->setText(acceptedPort_);
        portNote_->hide();
        return;
    }
    portRefused_ = true;
    if (beep)
        beep();
    portNote_->show();
    // For example, typing 70000 over 8080 beeps, shows the note and puts 8080 back.
    port_->setText(acceptedPort_);
}

void ProxySettingsPage::updateFields()
{
    // Disabled fields keep their text, and it is still stored on Accept.
    for (QLineEdit* field : {address_, port_, user_, password_})
        field->setEnabled(use_->isChecked());
}

ProxySettings ProxySettingsPage::settings() const
{
    ProxySettings p;
    p.Use = use_->isChecked();
    p.Address = address_->text();
    // Text that is not a port becomes 0, which save then refuses.
    p.Port = ProxySettings::portFromText(port_->text()).value_or(0);
    p.User = user_->text();
    p.Password = password_->text();
    return p;
}

bool ProxySettingsPage::save()
{
    const ProxySettings p = settings();
    if (!ProxySettings::isValidPort(p.Port))
        return false;
    update_.Save_Proxy_settings(p);
    return true;
}

void ShowProxySettingDialog(AutoUpdateSettings& update, QWidget* parent)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("TUpdateAvailableDialog"));
    dialog.setWindowTitle(QStringLiteral("Automatic Update"));
    auto* page = new ProxySettingsPage(update, &dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(page);
    // The dialog is at least 704 by 400, or larger if its contents need it.
    dialog.resize(QSize(704, 400).expandedTo(dialog.sizeHint()));
    // The page is filled only once it is inside the dialog.
    page->load();
    // Opened on its own, the page closes the whole dialog whichever button is pressed.
    QObject::connect(page, &ProxySettingsPage::accepted, &dialog, &QDialog::accept);
    QObject::connect(page, &ProxySettingsPage::cancelled, &dialog, &QDialog::reject);
    // The page is a child of the dialog, so it goes with the dialog when this returns.
    dialog.exec();
}
