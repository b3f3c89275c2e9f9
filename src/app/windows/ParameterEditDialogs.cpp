/*
 * Builds the dialogs that edit one parameter of a drive record. A shared base lays out a page for
 * the record's current parameter: a line edit with unit and range, or a combo filled from a
 * selection or user list, loaded by Get_Field_Data. Typed keys are filtered in eventFilter, and
 * text is parsed on focus loss or before a button acts. Refusals are remembered per control until
 * leaveCheckRefused collects them. SingleParameterDialog stores the value in the project and,
 * online, writes it to the drive through its services; InitializeDriveDialog only captures a
 * 16-bit value in Init_Value for its caller. FillControls must run before showing, as showEvent
 * focuses the controls fillPage built.
 */
#include "app/windows/ParameterEditDialogs.h"

#include "app/ParameterGrid.h"
#include "datamodel/DriveDatabase.h"
#include "datamodel/DriveRecord.h"
#include "datamodel/ParameterInfo.h"
#include "datamodel/ParameterValue.h"
#include "datamodel/SelectionChoices.h"
#include "datamodel/UserParameterList.h"
#include "platform/windows/DialogFrame.h"
#include "platform/windows/SystemBeep.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The smallest width fitToPage gives every dialog.
constexpr int ClientWidth = 800;

// A control showing "ERROR": red with white text, taken from its palette so the theme stays.
void MarkError(QWidget* w)
{
    // Copies the widget's own palette so every role but these two keeps its theme colour.
    QPalette p = w->palette();
    p.setColor(QPalette::Base, Qt::red);
    p.setColor(QPalette::Text, Qt::white);
    w->setPalette(p);
}

} // namespace

// initialize_ switches the shared code to the Initialize Drive rules: no range in the unit text,
// no group tab title, and other rules for enabling combos. beep is tested before each call, so it
// may be emptied to keep the dialogs silent.
ParameterEditorDialog::ParameterEditorDialog(bool initialize, QWidget* parent)
    : QDialog(parent), initialize_(initialize)
{
    setWindowFlags(DialogFrame);
    beep = SystemBeep;
    auto* layout = new QVBoxLayout(this);
    auto* panel3 = new QWidget(this);
    panel3->setObjectName(QStringLiteral("Panel3"));
    auto* inner = new QVBoxLayout(panel3);
    inner->setContentsMargins(0, 0, 0, 0);
    ParameterTabs = new QTabWidget(panel3);
    ParameterTabs->setObjectName(QStringLiteral("ParameterTabs"));
    inner->addWidget(ParameterTabs);
    layout->addWidget(panel3, 1);
    Panel2 = new QDialogButtonBox(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    layout->addWidget(Panel2);
    Help_Button = addButton("Help_Button", QStringLiteral("&Help"), QStringLiteral("Program Help"),
                            QDialogButtonBox::HelpRole);
    CancelButton = addButton("CancelButton", QStringLiteral("&Cancel"), QStringLiteral("Discard changes"),
                             QDialogButtonBox::RejectRole);
    connect(Help_Button, &QPushButton::clicked, this,
            [this] { emit helpRequested(QStringLiteral("Edit_Parameters")); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject); // Esc rejects as well
}

QPushButton* ParameterEditorDialog::addButton(const char* name, const QString& caption, const QString& hint,
                                              int role)
{
    // The button box owns the button and places it by its role, so the order of addButton calls
    // does not set the order on screen.
    auto* b = new QPushButton(caption, Panel2);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    Panel2->addButton(b, static_cast<QDialogButtonBox::ButtonRole>(role));
    return b;
}

void ParameterEditorDialog::fitToPage(int documentedHeight)
{
    // The layout is activated first so sizeHint reflects the controls just built; for a hint of
    // 650 x 230 and a height of 197, the result is 800 x 230.
    if (QLayout* l = layout())
        l->activate();
    resize(QSize(ClientWidth, documentedHeight).expandedTo(sizeHint()));
}

ParameterEditorDialog::Controls* ParameterEditorDialog::controls(int parameterIndex)
{
    const auto it = controls_.find(parameterIndex);
    return it == controls_.end() ? nullptr : &it->second;
}

const ParameterEditorDialog::Controls* ParameterEditorDialog::controlsOf(int parameterIndex) const
{
    const auto it = controls_.find(parameterIndex);
    return it == controls_.end() ? nullptr : &it->second;
}

// Parameters are numbered from 1. An out-of-range Current_Parameter returns false and leaves an
// empty tab widget. The record is kept by pointer, so it must outlive the dialog's use of it.
bool ParameterEditorDialog::fillPage(Drive_Prm_Array& record)
{
    record_ = &record;
    // Cleared before the pages go, since its entries point at widgets on them.
    controls_.clear();
    while (ParameterTabs->count() > 0) {
        QWidget* page = ParameterTabs->widget(0);
        ParameterTabs->removeTab(0);
        // removeTab does not delete the page, so it is deleted here.
        delete page;
    }
    Parameter_Index = record.Current_Parameter;
    if (Parameter_Index < 1 || Parameter_Index > record.Parameter_Count())
        return false;
    const int n = Parameter_Index;
    PRM_Rec& p = record.Parameters[n];
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("GROUP_1"));
    auto* grid = new QGridLayout(page);
    Controls& c = controls_[n];
    c.kind = EditKindOf(p, initialize_);

    // The name on the left takes the room the control leaves; it wraps to a second line rather
    // than pushing the control out of the window.
    const QString suffix = QString::number(n);
    c.label = new QLabel(p.Constant + QLatin1Char(' ') + p.ParamName, page);
    c.label->setObjectName(QStringLiteral("Label_") + suffix);
    c.label->setWordWrap(true);
    // The label keeps at least 30 average characters, and column 0 takes the spare width.
    c.label->setMinimumWidth(c.label->fontMetrics().averageCharWidth() * 30);
    grid->addWidget(c.label, 0, 0, Qt::AlignTop);
    grid->setColumnStretch(0, 1);

    const parameter_info info = GetParameterInfo(record, p, InfoValue, 0, 1);
    const QString range =
        QLatin1Char('(') + info.Min_Text + QStringLiteral(" - ") + info.Max_Text + QLatin1Char(')');
    if (c.kind.control == ParameterEditKind::Number) {
        c.edit = new QLineEdit(page);
        c.edit->setObjectName(QStringLiteral("Edt_") + suffix);
        // The edit is as wide as length + 1 zeros plus the style's frame; for a length of 6, that
        // is the width of "0000000".
        const int length = NumberEditLength(info.Min_Text, info.Max_Text);
        c.edit->setMaxLength(length);
        // Room for the longest text the edit takes, and no more.
        QStyleOptionFrame frame;
        frame.initFrom(c.edit);
        const QSize text(c.edit->fontMetrics().horizontalAdvance(QString(length + 1, QLatin1Char('0'))),
                         c.edit->fontMetrics().height());
        c.edit->setFixedWidth(
            c.edit->style()->sizeFromContents(QStyle::CT_LineEdit, &frame, text, c.edit).width());
        // The Tag gives the parameter index back to CheckRange from the widget alone; the filter
        // brings the key and focus checks.
        c.edit->setProperty("Tag", n);
        c.edit->installEventFilter(this);
        c.ext = new QLabel(
            initialize_ ? p.UnitName.Committed : p.UnitName.Committed + QLatin1Char(' ') + range, page);
        c.ext->setObjectName(QStringLiteral("Ext_") + suffix);
        grid->addWidget(c.edit, 0, 1, Qt::AlignTop);
        grid->addWidget(c.ext, 0, 2, Qt::AlignTop);
        // As tall as the edit, so the unit lines up with it in a top-aligned row.
        c.ext->setMinimumHeight(c.edit->sizeHint().height());
        // textEdited comes only from the user, so setText in Get_Field_Data or CheckRange never
        // calls controlChanged.
        connect(c.edit, &QLineEdit::textEdited, this, [this] { controlChanged(); });
    } else {
        c.combo = new QComboBox(page);
        c.combo->setObjectName(QStringLiteral("Cmb_") + suffix);
        const bool typed = p.Selection.Any_Value_Allowed;
        c.combo->setEditable(typed);
        if (typed) {
            // NoInsert keeps typed values out of the list. Keys and focus go to the combo's line
            // edit, so it needs the filter and the Tag too.
            c.combo->setInsertPolicy(QComboBox::NoInsert);
            c.combo->lineEdit()->installEventFilter(this);
            c.combo->lineEdit()->setProperty("Tag", n);
        }
        c.combo->setProperty("Tag", n);
        c.combo->setMinimumContentsLength(30);
        grid->addWidget(c.combo, 0, 1, 1, 2, Qt::AlignTop);
        // The hint on row 1 appears only for typed combos outside Initialize mode.
        if (typed && !initialize_) {
            c.ext = new QLabel(QStringLiteral("Select from list or enter value (") + info.Min_Text +
                                   QStringLiteral(" - ") + info.Max_Text + QLatin1Char(')'),
                               page);
            c.ext->setObjectName(QStringLiteral("Ext_") + suffix);
            grid->addWidget(c.ext, 1, 1, 1, 2);
        }
        // In Initialize mode only user lists follow p.Editable; otherwise only list kinds, those
        // without `other`, follow it, and every other combo is enabled.
        const bool listKind = !c.kind.other;
        if (initialize_)
            c.combo->setEnabled(c.kind.control == ParameterEditKind::UserList ? p.Editable : true);
        else
            c.combo->setEnabled(listKind ? p.Editable : true);
    }
    // An empty stretching row 2 keeps the rows at the top of the page.
    grid->setRowStretch(2, 1);
    // Loaded before the combo's signals are connected, so filling does not count as a change.
    Get_Field_Data(n);
    if (c.combo) {
        connect(c.combo, &QComboBox::currentIndexChanged, this, [this] { controlChanged(); });
        if (c.combo->isEditable())
            connect(c.combo, &QComboBox::editTextChanged, this, [this] { controlChanged(); });
    }
    ParameterTabs->addTab(
        page, initialize_ ? QString() : QStringLiteral(" ") + [&] {
            const int sub = p.TreeSubGroupIndex;
            // A TreeSubGroupIndex outside 1..Group_Count gives a title of just a space.
            return sub >= 1 && sub <= record.Group_Count() ? record.Groups[sub].Name : QString();
        }());
    ParameterTabs->setCurrentIndex(0);
    return true;
}

void ParameterEditorDialog::Get_Field_Data(int parameterIndex)
{
    Controls* c = controls(parameterIndex);
    if (!record_ || !c || parameterIndex < 1 || parameterIndex > record_->Parameter_Count())
        return;
    const PRM_Rec& p = record_->Parameters[parameterIndex];
    if (c->edit) {
        // The loaded text becomes lastAccepted, the fallback CheckRange restores after an entry
        // that is not a number.
        c->edit->setText(GetParameterInfo(*record_, p, InfoValue, 0, 1).Value_Text);
        c->lastAccepted = c->edit->text();
        return;
    }
    // Blocks the combo's signals until the function returns, so clearing and refilling fire no
    // change handlers.
    QSignalBlocker block(c->combo);
    c->combo->clear();
    const int at = c->kind.control == ParameterEditKind::UserList
                       ? FillUserParameterList(*record_, p, c->list)
                       : FillSelectionList(*record_, p, c->list);
    for (const DropDownItem& item : c->list.Items)
        c->combo->addItem(item.Text);
    // With no list position, an editable `other` combo outside Initialize mode shows the typed
    // value; otherwise nothing is selected.
    if (at >= 0)
        c->combo->setCurrentIndex(at);
    else if (c->kind.other && !initialize_ && c->combo->isEditable())
        c->combo->setEditText(GetParameterInfo(*record_, p, InfoValue, 0, 1).Value_Text);
    else
        c->combo->setCurrentIndex(-1);
}

// The text is parsed into a scratch value and written back as ParseParameterValue leaves it.
// refused records any result but ParseOk for leaveCheckRefused; accepted and acceptedRaw are set
// only on ParseOk.
int ParameterEditorDialog::CheckRange(QLineEdit* edit)
{
    const int n = edit->property("Tag").toInt();
    Controls* c = controls(n);
    // A Tag outside the record shows "ERROR" in red and counts as not a number.
    if (!record_ || n < 1 || n > record_->Parameter_Count()) {
        edit->setText(QStringLiteral("ERROR"));
        MarkError(edit);
        return ParseNotANumber;
    }
    QString text = edit->text();
    TScriptableInteger scratch; // the project's values stay as they are until a save
    const int result = ParseParameterValue(*record_, record_->Parameters[n], text, scratch);
    if (c)
        c->refused = result != ParseOk;
    // Typing "abc" over "12.5" brings "12.5" back with a beep and returns ParseNotANumber; other
    // failures keep the text and become the new lastAccepted.
    if (result == ParseNotANumber && c) {
        // Not a number: the text the edit last accepted comes back, with a beep to say so.
        text = c->lastAccepted;
        if (beep)
            beep();
    } else if (c) {
        c->lastAccepted = text;
        if (result == ParseOk) {
            c->acceptedRaw = scratch.Committed;
            c->accepted = true;
        }
    }
    edit->setText(text);
    return result;
}

int ParameterEditorDialog::CheckRange_ComboEdit(QComboBox* combo)
{
    bool number = false;
    combo->currentText().trimmed().toDouble(&number);
    // Text that is not a number is taken as a list entry and passes unchecked.
    if (!number)
        return ParseOk;
    const int n = combo->property("Tag").toInt();
    if (!record_ || n < 1 || n > record_->Parameter_Count()) {
        combo->setEditText(QStringLiteral("ERROR"));
        MarkError(combo);
        return ParseNotANumber;
    }
    QString text = combo->currentText();
    TScriptableInteger scratch;
    const int result = ParseParameterValue(*record_, record_->Parameters[n], text, scratch);
    combo->setEditText(text);
    if (Controls* c = controls(n))
        c->refused = result != ParseOk;
    return result;
}

// Only the focused control is checked; the others were checked when they lost focus.
int ParameterEditorDialog::checkFocusedControl()
{
    QWidget* focus = focusWidget();
    for (auto& [n, c] : controls_) {
        if (c.edit && focus == c.edit)
            return CheckRange(c.edit);
        if (c.combo && c.combo->isEditable() && (focus == c.combo || focus == c.combo->lineEdit()))
            return CheckRange_ComboEdit(c.combo);
    }
    return ParseOk;
}

bool ParameterEditorDialog::leaveCheckRefused()
{
    // The focused check runs first, since it may set a flag read below.
    bool refused = checkFocusedControl() != ParseOk;
    for (auto& [n, c] : controls_) {
        // Every flag is cleared after it is read, so a refusal stops exactly one button press.
        refused = refused || c.refused;
        c.refused = false;
    }
    return refused;
}

bool ParameterEditorDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Enter, Escape and Tab always pass so the dialog stays usable. A single printable or Ctrl
        // character that KeylockAccepts rejects is swallowed.
        const bool dialogKey = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                               key->key() == Qt::Key_Escape || key->key() == Qt::Key_Tab ||
                               key->key() == Qt::Key_Backtab;
        if (!dialogKey && text.size() == 1 && !KeylockAccepts(text.front()) &&
            (text.front().isPrint() || key->modifiers().testFlag(Qt::ControlModifier))) {
            if (beep)
                beep(); // dropped, audibly
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // Combo text is not checked on focus loss in Initialize mode.
        for (auto& [n, c] : controls_) {
            if (watched == c.edit)
                CheckRange(c.edit);
            else if (c.combo && watched == c.combo->lineEdit() && !initialize_)
                CheckRange_ComboEdit(c.combo);
        }
    }
    // Events are always passed on, so the watched controls still get them.
    return QDialog::eventFilter(watched, event);
}

SingleParameterDialog::SingleParameterDialog(DriveDatabase& database, Services services, QWidget* parent)
    : ParameterEditorDialog(false, parent), database_(database), services_(std::move(services))
{
    setObjectName(QStringLiteral("TGroupPRM2"));
    setWindowTitle(QStringLiteral("Single Parameter Overview"));
    WriteToDrive =
        addButton("WriteToDrive", QStringLiteral("&Write to Drive and Save Working Value"),
                  QStringLiteral("Save working value and all dependencies to the drive and project"),
                  QDialogButtonBox::ActionRole);
    SavePrmButton = addButton("SavePrmButton", QStringLiteral("&Save Working Value"),
                              QStringLiteral("Save working value in project"), QDialogButtonBox::AcceptRole);
    fitToPage(197);
    connect(SavePrmButton, &QPushButton::clicked, this, &SingleParameterDialog::SavePrmButtonClick);
    connect(WriteToDrive, &QPushButton::clicked, this, &SingleParameterDialog::WriteToDriveClick);
}

void SingleParameterDialog::FillControls(Drive_Prm_Array& record)
{
    setWindowTitle(QStringLiteral("Single Parameter Overview"));
    // Save is enabled only when a page was built.
    SavePrmButton->setEnabled(fillPage(record));
    fitToPage(197);
}

int SingleParameterDialog::Save_Field_Data(int parameterIndex)
{
    Controls* c = controls(parameterIndex);
    if (!record_ || !c || parameterIndex < 1 || parameterIndex > record_->Parameter_Count())
        return -1;
    // Text that is not a number in an edit returns SetBelowMin without calling the setter.
    auto number = [](const QString& text, bool* ok) { return text.trimmed().toDouble(ok); };
    if (c->edit) {
        bool ok = false;
        const double value = number(c->edit->text(), &ok);
        return ok ? SetParameterValueScaled(database_, *record_, parameterIndex, true, value) : SetBelowMin;
    }
    // The combo's position is copied into the list first, for the setters below.
    c->list.Selected = c->combo->currentIndex();
    if (c->kind.control == ParameterEditKind::UserList)
        return SetParameterFromUserList(database_, *record_, parameterIndex, true, c->list);
    // Editable `other` combos with a numeric text store that number; any other text falls through
    // to the selection.
    if (c->kind.other && c->combo->isEditable()) {
        bool ok = false;
        const double value = number(c->combo->currentText(), &ok);
        if (ok)
            return SetParameterValueScaled(database_, *record_, parameterIndex, true, value);
    }
    return SetParameterFromSelection(database_, *record_, parameterIndex, true, c->list);
}

int SingleParameterDialog::SaveControls()
{
    const int result = Save_Field_Data(Parameter_Index);
    // Value_Saved tells the caller whether the project changed.
    Value_Saved = result == SetOk;
    return result;
}

void SingleParameterDialog::SavePrmButtonClick()
{
    if (leaveCheckRefused())
        return; // the corrected text is shown; the user decides again
    // When mendable accepts the result, the dialog stays open; otherwise it closes.
    if (mendable(SaveControls()))
        return;
    accept();
}

void SingleParameterDialog::WriteToDriveClick()
{
    if (leaveCheckRefused())
        return;
    // Disabled while saving and writing, so the buttons cannot be pressed again meanwhile.
    for (QPushButton* b : {CancelButton, SavePrmButton, WriteToDrive})
        b->setEnabled(false);
    // Taken before SaveControls changes the record, so BuildWriteList gets the values as they were
    // before the save.
    const std::vector<int> before = record_ ? CommittedValues(*record_) : std::vector<int>{};
    const int result = SaveControls();
    if (result == SetOk) {
        const std::vector<int> list = BuildWriteList(*record_, Parameter_Index, before);
        // The write takes what the drive confirmed into its column, and says what it did not get.
        Value_Written = services_.writeParameterList(list);
        // The written list is kept only when writeParameterList reports success.
        if (Value_Written)
            Written_Parameters = list;
    }
    for (QPushButton* b : {CancelButton, SavePrmButton, WriteToDrive})
        b->setEnabled(true);
    if (mendable(result))
        return;
    accept();
}

void SingleParameterDialog::showEvent(QShowEvent* event)
{
    // Results are reset on every show, as the dialog may be reused.
    Value_Saved = false;
    Value_Written = false;
    Written_Parameters.clear();
    const bool online = record_ && record_->CommSettings.Drive_Online;
    WriteToDrive->setVisible(online);
    // isVisibleTo is used because the dialog itself is not yet visible here. Online without
    // editTwoButtons only Write shows; offline only Save; online with both, Save is the default.
    SavePrmButton->setVisible(!online || services_.editTwoButtons());
    // Enter saves; where writing is the only action, Enter writes.
    SavePrmButton->setDefault(SavePrmButton->isVisibleTo(this));
    WriteToDrive->setDefault(!SavePrmButton->isVisibleTo(this));
    QDialog::showEvent(event);
    // Focus is set after QDialog::showEvent; a combo takes it only for a selection list.
    if (const Controls* c = controlsOf(Parameter_Index)) {
        if (c->edit)
            c->edit->setFocus();
        else if (c->combo && c->kind.control == ParameterEditKind::SelectionList)
            c->combo->setFocus();
    }
}

InitializeDriveDialog::InitializeDriveDialog(QWidget* parent) : ParameterEditorDialog(true, parent)
{
    setObjectName(QStringLiteral("TADVPRM"));
    setWindowTitle(QStringLiteral("Initialize Drive (Online)"));
    // Only one page is shown, so the tab bar is hidden.
    ParameterTabs->tabBar()->hide();
    SetButton = addButton("SetButton", QStringLiteral("&Set"), QStringLiteral("Accept"),
                          QDialogButtonBox::AcceptRole);
    SetButton->setDefault(true);
    fitToPage(154);
    connect(SetButton, &QPushButton::clicked, this, &InitializeDriveDialog::SetButtonClick);
}

void InitializeDriveDialog::FillControls(Drive_Prm_Array& record)
{
    setWindowTitle(QStringLiteral("Initialize Drive (Online)"));
    const bool filled = fillPage(record);
    // Set stays off until ComboChanged finds a value.
    SetButton->setEnabled(false);
    if (filled)
        ComboChanged();
    fitToPage(154);
}

bool InitializeDriveDialog::hasValue() const
{
    const Controls* c = controlsOf(Parameter_Index);
    if (!c)
        return false;
    if (c->combo)
        return c->combo->currentIndex() > 0 && c->combo->currentIndex() < c->list.count();
    return c->accepted || !c->edit->text().trimmed().isEmpty(); // a typed value is checked on Set
}

void InitializeDriveDialog::ComboChanged()
{
    SetButton->setEnabled(hasValue());
}

void InitializeDriveDialog::controlChanged()
{
    if (const Controls* c = controlsOf(Parameter_Index); c && c->edit)
        controls(Parameter_Index)->accepted = false; // typed again: not yet accepted
    ComboChanged();
}

void InitializeDriveDialog::Save_Field_Data(int parameterIndex)
{
    const Controls* c = controlsOf(parameterIndex);
    if (!c)
        return;
    if (c->combo) {
        const int at = c->combo->currentIndex();
        if (at > 0 && at < c->list.count())
            Init_Value = static_cast<uint16_t>(c->list.Items[static_cast<size_t>(at)].Value & 0xFFFF);
    } else if (c->accepted) {
        Init_Value = static_cast<uint16_t>(c->acceptedRaw & 0xFFFF);
    }
}

void InitializeDriveDialog::SetButtonClick()
{
    if (leaveCheckRefused()) {
        ComboChanged();
        return;
    }
    Controls* c = controls(Parameter_Index);
    // An edit typed but not yet checked is checked now. On failure its flag is cleared here, since
    // this return already reported it.
    if (c && c->edit && !c->accepted && CheckRange(c->edit) != ParseOk) {
        c->refused = false;
        ComboChanged();
        return;
    }
    if (!hasValue())
        return;
    Save_Field_Data(Parameter_Index);
    Value_Set = true;
    accept();
}

void InitializeDriveDialog::showEvent(QShowEvent* event)
{
    // Reset on every show, so an earlier run's result does not carry over.
    Value_Set = false;
    Init_Value = 0;
    QDialog::showEvent(event);
    if (const Controls* c = controlsOf(Parameter_Index)) {
        if (c->edit)
            c->edit->setFocus();
        else if (c->combo)
            c->combo->setFocus();
    }
}
