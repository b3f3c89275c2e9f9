/*
 * Two modal dialogs that hand back their result in public fields instead of a return value. The
 * search dialog leaves Search_Requested and Search_Text; the overview dialog leaves
 * Overview_Selection, which is 0 when cancelled and 2, 3 or 4 when accepted. Each dialog resets
 * its result every time it is shown. Both override reject, so Escape, the window's close button
 * and the Close or Cancel button all clear the result. The overview dialog also re-ticks the
 * option that was ticked when it opened, so a cancelled change does not last.
 */
#include "app/windows/ParameterSearchDialogs.h"

#include "platform/windows/DialogFrame.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

ParameterSearchDialog::ParameterSearchDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TSearchIt"));
    setWindowTitle(QStringLiteral("Parameter Search"));
    setWindowFlags(DialogFrame);
    resize(380, 109);
    auto* grid = new QGridLayout(this);
    auto* label = new QLabel(QStringLiteral("Search for:"), this);
    SearchBox = new QComboBox(this);
    SearchBox->setObjectName(QStringLiteral("SearchBox"));
    SearchBox->setEditable(true);
    // NoInsert keeps typed searches out of the word list, so the drop-down always shows the same
    // words.
    SearchBox->setInsertPolicy(QComboBox::NoInsert);
    // The words are offered in the drop-down only: completing them into the edit would search for
    // a word the user did not type ("Accel" would become "Acceleration").
    SearchBox->setCompleter(nullptr);
    SearchBox->setToolTip(QStringLiteral("Enter text then press enter or search button"));
    QStringList words{QStringLiteral("%"),          QStringLiteral("Acceleration"),
                      QStringLiteral("Control"),    QStringLiteral("Deceleration"),
                      QStringLiteral("Hz"),         QStringLiteral("Input"),
                      QStringLiteral("Level"),      QStringLiteral("Motor"),
                      QStringLiteral("Multi"),      QStringLiteral("Network"),
                      QStringLiteral("Output"),     QStringLiteral("PID"),
                      QStringLiteral("Protection"), QStringLiteral("Reference"),
                      QStringLiteral("Restart"),    QStringLiteral("Sec")};
    // Case-insensitive sorting orders the words alphabetically whatever their capitals.
    words.sort(Qt::CaseInsensitive);
    SearchBox->addItems(words);
    // Index -1 leaves the edit empty; showEvent then fills in the last search text.
    SearchBox->setCurrentIndex(-1);
    label->setBuddy(SearchBox);
    auto* search = new QPushButton(QStringLiteral("&Search"), this);
    search->setObjectName(QStringLiteral("SearchButton"));
    // With no auto-default button, Enter reaches only the returnPressed connection below, so one
    // Enter runs one search.
    search->setAutoDefault(false);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("Close"));
    close->setToolTip(QStringLiteral("Close window"));
    close->setAutoDefault(false);
    grid->addWidget(label, 0, 0);
    grid->addWidget(SearchBox, 0, 1);
    grid->addWidget(search, 0, 2);
    grid->addWidget(close, 1, 2);
    grid->setColumnStretch(1, 1);
    connect(search, &QPushButton::clicked, this, &ParameterSearchDialog::SearchButtonClick);
    connect(close, &QPushButton::clicked, this, &ParameterSearchDialog::CloseClick);
    // Enter in the edit takes the same path as the Search button, including text that is not in
    // the list.
    connect(SearchBox->lineEdit(), &QLineEdit::returnPressed, this,
            &ParameterSearchDialog::SearchButtonClick);
}

void ParameterSearchDialog::showEvent(QShowEvent* event)
{
    // The flag is cleared on every showing, and Search_Text is kept, so the dialog reopens with
    // the last search selected and typing replaces it.
    Search_Requested = false;
    SearchBox->setEditText(Search_Text);
    QDialog::showEvent(event);
    // Focus is set after the base showEvent, once the dialog is visible.
    SearchBox->setFocus();
    SearchBox->lineEdit()->selectAll();
}

void ParameterSearchDialog::SearchButtonClick()
{
    Search_Requested = true;
    // The edit's text is taken as it stands, so an empty or unlisted text is also accepted as a
    // search.
    Search_Text = SearchBox->lineEdit()->text();
    accept();
}

void ParameterSearchDialog::CloseClick()
{
    reject();
}

void ParameterSearchDialog::reject()
{
    Search_Requested = false;
    QDialog::reject();
}

ModifiedSelectionDialog::ModifiedSelectionDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TModifiedSelection"));
    setWindowTitle(QStringLiteral("Modified Parameter Overview"));
    setWindowFlags(DialogFrame); // closing it is Cancel
    resize(409, 195);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Overview selection:"), this));
    auto make = [&](const char* name, const char* text) {
        auto* r = new QRadioButton(QString::fromLatin1(text), this);
        r->setObjectName(QString::fromLatin1(name));
        layout->addWidget(r);
        return r;
    };
    // The options map to the codes used by option() and Overview_Selection: OPT1 is 2, OPT2 is 3
    // and OPT3 is 4.
    OPT1 = make("OPT1", "Modified Program Settings Compared to Default Settings");
    OPT2 = make("OPT2", "Modified Drive Settings Compared to Default Settings");
    OPT3 = make("OPT3", "Modified Program Settings Compared to Drive Settings");
    OPT1->setChecked(true);
    layout->addStretch(1);
    auto* accept = new QPushButton(QStringLiteral("&Accept"), this);
    accept->setObjectName(QStringLiteral("Accept"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("Cancel"));
    accept->setDefault(true); // Enter accepts the option ticked
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(accept, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancel, QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(accept, &QPushButton::clicked, this, &ModifiedSelectionDialog::AcceptClick);
    connect(cancel, &QPushButton::clicked, this, &ModifiedSelectionDialog::reject);
}

QRadioButton* ModifiedSelectionDialog::option(int code) const
{
    // For example, option(3) returns OPT2; any code outside 2 to 4 returns nullptr.
    return code == 2 ? OPT1 : code == 3 ? OPT2 : code == 4 ? OPT3 : nullptr;
}

void ModifiedSelectionDialog::showEvent(QShowEvent* event)
{
    Overview_Selection = 0;
    // The radio buttons are exclusive and OPT1 starts ticked, so exactly one is ticked here; it is
    // recorded so reject can put it back.
    tickedAtOpening_ = OPT1->isChecked() ? OPT1 : OPT2->isChecked() ? OPT2 : OPT3;
    QDialog::showEvent(event);
}

void ModifiedSelectionDialog::AcceptClick()
{
    // Falls back to 4 when neither OPT1 nor OPT2 is ticked, matching the fallback in showEvent.
    Overview_Selection = OPT1->isChecked() ? 2 : OPT2->isChecked() ? 3 : 4;
    accept();
}

void ModifiedSelectionDialog::reject()
{
    // tickedAtOpening_ is null only if the dialog is rejected before it has ever been shown.
    if (tickedAtOpening_)
        tickedAtOpening_->setChecked(true); // a cancelled choice is not remembered
    Overview_Selection = 0;
    QDialog::reject();
}
