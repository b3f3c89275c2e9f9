/*
 * Builds the "Program Properties" window from the PreferenceFlags table and leaves loading and
 * saving to ProgramSetup. The constructor builds the pages, then FormCreate fills the database
 * list and the scan-node count. Each showing that the program requests runs FormShow, which copies
 * setup_.FormShow()'s PreferencesPage into the widgets. Accept gathers the widgets back into a
 * PreferencesPage for setup_.Accept. Check boxes are found by object name through boxes_, so the
 * names used here ("L1", "L9", "L15", "L50") must exist in PreferenceFlags, because box() returns
 * nullptr and those calls dereference it.
 */
#include "app/windows/PreferencesDialog.h"

#include "app/AutoUpdateSettings.h"
#include "app/FactoryAccess.h"
#include "app/windows/FactoryAccessDialog.h"
#include "app/windows/ProxySettingsPage.h"
#include "app/windows/ScanNodeValidator.h"
#include "datamodel/DatabaseRecord.h"
#include "platform/windows/LinkLabel.h"
#include "platform/windows/SystemBeep.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QPushButton* makeButton(const char* name, const QString& text, const QString& hint, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    return b;
}

QLabel* makeLabel(const char* name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

// The explicit window flags give a title bar, system menu and close button only.
PreferencesDialog::PreferencesDialog(Preferences& prefs, AutoUpdateSettings& update,
                                     const RecordList<Database_Record>& databases, SettingsBackend& settings,
                                     Prompter& prompter, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      prefs_(prefs), update_(update), prompter_(prompter), setup_(prefs, update, databases, settings)
{
    setObjectName(QStringLiteral("PSetup"));
    // The beep can be replaced after construction; L15Click passes whatever is set at the time.
    beep = SystemBeep;
    setWindowTitle(QStringLiteral("Program Properties"));
    buildPages();
    // FormCreate must follow buildPages because it fills widgets that buildPages creates.
    FormCreate();
    // Opens at the size it always had unless the desktop's font needs more room.
    resize(QSize(821, 456).expandedTo(sizeHint()));
}

QWidget* PreferencesDialog::addPage(const QString& name, const QString& caption)
{
    auto* page = new QWidget(pages_);
    page->setObjectName(name);
    // Each page gets a QVBoxLayout, which later code reaches through page->layout() and casts to
    // QVBoxLayout.
    new QVBoxLayout(page);
    pages_->addTab(page, caption);
    return page;
}

void PreferencesDialog::buildPages()
{
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl"));
    QWidget* software = addPage(QStringLiteral("SoftwareTab"), QStringLiteral(" Software / Scan "));
    QWidget* dialogs = addPage(QStringLiteral("DialogTab"),
                               QStringLiteral("Dialog Boxes / Parameter Overview / User Information "));
    QWidget* operatorPage = addPage(QStringLiteral("DigitalOperatorTab"), QStringLiteral("Digital Operator"));
    QWidget* security = addPage(QStringLiteral("SecurityTab"), QStringLiteral("Security"));
    QWidget* startup = addPage(QStringLiteral("StartupTab"), QStringLiteral("Startup "));
    QWidget* data = addPage(QStringLiteral("DataTab"), QStringLiteral("Data"));
    // These tabs are kept for their stored values only.
    pages_->setTabVisible(pages_->indexOf(operatorPage), false);
    pages_->setTabVisible(pages_->indexOf(security), false);

    // Controls that are not shown still load and save their values.
    auto* hidden = new QWidget(software);
    hidden->setObjectName(QStringLiteral("HiddenControls"));
    new QVBoxLayout(hidden);
    hidden->setVisible(false);

    const std::map<PreferenceTab, QWidget*> pageOf = {{PreferenceTab::SoftwareScan, software},
                                                      {PreferenceTab::DialogBoxes, dialogs},
                                                      {PreferenceTab::DigitalOperator, operatorPage},
                                                      {PreferenceTab::Security, security},
                                                      {PreferenceTab::Startup, startup},
                                                      {PreferenceTab::Hidden, hidden}};
    for (const PreferenceFlag& f : PreferenceFlags()) {
        // at() throws for a flag whose tab is not one of these six keys, so every PreferenceFlags
        // entry must use one of them.
        QWidget* page = pageOf.at(f.tab);
        auto* box = new QCheckBox(f.caption, page);
        box->setObjectName(f.box);
        page->layout()->addWidget(box);
        // boxes_ is keyed by object name; a repeated name would replace the earlier box, which
        // would then be neither loaded nor saved.
        boxes_[f.box] = box;
    }
    // L9 is usable only while L1 is ticked; FormShow sets the starting state because toggled does
    // not fire when the tick does not change.
    connect(box(QStringLiteral("L1")), &QCheckBox::toggled, box(QStringLiteral("L9")),
            &QCheckBox::setEnabled);
    connect(box(QStringLiteral("L15")), &QCheckBox::toggled, this, &PreferencesDialog::L15Click);

    scanNodes_ = new QLineEdit(hidden);
    scanNodes_->setObjectName(QStringLiteral("SCANNODE"));
    // Three characters at most, with ScanNodeValidator checking what is typed.
    scanNodes_->setMaxLength(3);
    scanNodes_->setValidator(new ScanNodeValidator(scanNodes_));
    hidden->layout()->addWidget(
        makeLabel("ScanNodeLabel", QStringLiteral("Maximum Number of Nodes to Scan:"), hidden));
    hidden->layout()->addWidget(scanNodes_);

    password_ = new QLineEdit(security);
    password_->setObjectName(QStringLiteral("PasswordEdit"));
    password_->setEchoMode(QLineEdit::Password); // the stored text is only ever shown masked
    passwordDisabled_ = makeLabel("PasswordDisabledLabel", QStringLiteral("Password disabled"), security);
    QLabel* passwordLabel =
        makeLabel("PasswordLabel", QStringLiteral("Program Properties Password:"), security);
    passwordLabel->setBuddy(password_);
    security->layout()->addWidget(passwordLabel);
    security->layout()->addWidget(password_);
    security->layout()->addWidget(passwordDisabled_);
    // "Password disabled" shows exactly while the password field is empty.
    connect(password_, &QLineEdit::textChanged, this, &PreferencesDialog::updatePasswordLabel);

    proxyLink_ = new LinkLabel(QStringLiteral("Use Proxy Server"), startup);
    proxyLink_->setObjectName(QStringLiteral("URL"));
    startup->layout()->addWidget(proxyLink_);
    connect(proxyLink_, &LinkLabel::clicked, this, &PreferencesDialog::URLClick);

    databases_ = new QComboBox(data);
    databases_->setObjectName(QStringLiteral("Database_Selection"));
    databases_->setEditable(false);
    version_ = makeLabel("VersionLabel", QString(), data);
    info_ = makeLabel("DBInfo", QString(), data);
    info_->setWordWrap(true);
    auto* database = new QFormLayout;
    QLabel* databaseLabel = makeLabel("DatabaseLabel", QStringLiteral("Program Database:"), data);
    databaseLabel->setBuddy(databases_);
    database->addRow(databaseLabel, databases_);
    database->addRow(makeLabel("VersionCaption", QStringLiteral("Version:"), data), version_);
    database->addRow(QString(), info_);
    // The cast relies on addPage having given this page a QVBoxLayout.
    static_cast<QVBoxLayout*>(data->layout())->addLayout(database);
    QLabel* note = makeLabel(
        "DatabaseNote",
        QStringLiteral(
            "Note: It is required to restart this software before the database selection will take effect."),
        data);
    note->setWordWrap(true);
    data->layout()->addWidget(note);
    // Any change of the selected database updates the version and description labels.
    connect(databases_, &QComboBox::currentIndexChanged, this, &PreferencesDialog::showDatabase);

    // Stretches are added after all flags and controls so that each page's content sits at the
    // top; the hidden container gets none.
    for (QWidget* page : {software, dialogs, operatorPage, security, startup, data})
        static_cast<QVBoxLayout*>(page->layout())->addStretch();

    auto* help = makeButton("HelpBtn", QStringLiteral("&Help"), QStringLiteral("Get Help!"), this);
    auto* save = makeButton("SaveBtn", QStringLiteral("&Accept"), QStringLiteral("Accept setup"), this);
    auto* cancel =
        makeButton("CancelBtn", QStringLiteral("&Cancel"), QStringLiteral("Discard changes"), this);
    save->setDefault(true);
    connect(save, &QPushButton::clicked, this, &PreferencesDialog::SaveClick);
    // Cancel closes without collecting anything, so the stored preferences stay as they were.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(help, QDialogButtonBox::HelpRole);
    buttons->addButton(save, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancel, QDialogButtonBox::RejectRole);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addWidget(buttons);
}

QCheckBox* PreferencesDialog::box(const QString& name) const
{
    const auto it = boxes_.find(name);
    // Returns nullptr for an unknown name.
    return it != boxes_.end() ? it->second : nullptr;
}

QString PreferencesDialog::DatabaseSelectionText() const
{
    return databases_->currentText();
}

void PreferencesDialog::FormCreate()
{
    pages_->setCurrentIndex(0);
    setup_.FormCreate();
    scanNodes_->setText(QString::number(prefs_.NSC));
    // Blocking signals stops showDatabase from running once per added item; selectDatabase shows
    // the result once at the end.
    const QSignalBlocker block(databases_);
    for (const Database_Record* r : setup_.SelectableDatabases())
        databases_->addItem(r->DBDisplayName, r->Index);
    selectDatabase(prefs_.ACTIVE_DB);
}

void PreferencesDialog::showEvent(QShowEvent* event)
{
    // Spontaneous shows come from the window system, such as restoring a minimised window;
    // reloading on them would throw away edits not yet accepted.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void PreferencesDialog::FormShow()
{
    const PreferencesPage page = setup_.FormShow();
    // Loading a ticked "Factory Mode Access" must not ask for the code.
    PasswordPrompt = false;
    // Names that match no check box are skipped.
    for (const auto& [name, ticked] : page.ticks)
        if (QCheckBox* b = box(name))
            b->setChecked(ticked);
    PasswordPrompt = true;
    // Set directly because toggled may not fire if L1's tick did not change.
    box(QStringLiteral("L9"))->setEnabled(box(QStringLiteral("L1"))->isChecked());
    password_->setText(page.password);
    scanNodes_->setText(page.scanNodes);
    // setText emits textChanged only when the text changes, so the label is updated here too.
    updatePasswordLabel();
    // Reselects the active database, dropping any choice that was not accepted.
    selectDatabase(prefs_.ACTIVE_DB);
}

void PreferencesDialog::selectDatabase(const QString& fileName)
{
    const Database_Record* shown = setup_.DatabaseToShow(fileName);
    // -1 when the file has no record or the record is not in the list, and setCurrentIndex(-1)
    // then leaves nothing selected.
    const int index = shown ? databases_->findData(shown->Index) : -1;
    {
        const QSignalBlocker block(databases_);
        databases_->setCurrentIndex(index);
    }
    // Called directly because the blocked signal did not run it.
    showDatabase(index);
}

void PreferencesDialog::showDatabase(int index)
{
    const Database_Record* r =
        index >= 0 ? setup_.DatabaseByIndex(databases_->itemData(index).toInt()) : nullptr;
    info_->setText(r ? r->Description : QString());
    version_->setText(r ? r->Revision_Number : QString());
}

void PreferencesDialog::updatePasswordLabel()
{
    passwordDisabled_->setVisible(password_->text().isEmpty());
}

void PreferencesDialog::L15Click(bool checked)
{
    // Unticking, or ticking while FormShow loads the boxes, never asks for the code.
    if (!checked || !PasswordPrompt)
        return;
    PasswordAccepted = ShowPasswordDlg(factoryAccessValue, prompter_, beep, this);
    // A refused code unticks the box; the toggled(false) this fires returns at once from the check
    // above.
    if (!PasswordAccepted)
        box(QStringLiteral("L15"))->setChecked(false);
}

void PreferencesDialog::URLClick()
{
    ShowProxySettingDialog(update_, this);
    // The proxy page may have changed the start-up check at once; Accept must not undo that.
    box(QStringLiteral("L50"))->setChecked(update_.Check_On_Startup);
}

void PreferencesDialog::SaveClick()
{
    PreferencesPage page;
    // Every box is saved, including those on hidden tabs and in the hidden container.
    for (const auto& [name, b] : boxes_)
        page.ticks[name] = b->isChecked();
    page.password = password_->text();
    page.scanNodes = scanNodes_->text();
    // 0 is sent when no database is selected.
    page.databaseIndex = databases_->currentIndex() >= 0 ? databases_->currentData().toInt() : 0;
    setup_.Accept(page);
    accept();
}
