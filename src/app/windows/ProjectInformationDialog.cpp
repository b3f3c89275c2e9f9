/*
 * Builds the Project Information dialog, with two name fields and a rich-text editor whose content
 * is stored as an RTF string. Show_Project_Info fills the controls through Set_Project_Info, runs
 * the dialog modally, and on OK writes the strings back through Save_Project_Info, but only if
 * Info_Edited was set by an edit. The editor's menuRequested signal leads to fillContextMenu. That
 * puts the spelling items from PopupMenu1Popup ahead of the shared bold, italic and underline
 * actions. Those actions also carry the editor's shortcuts, and showFormat keeps their checks in
 * step with the cursor. shown_ records the information as first shown, so an editor left unchanged
 * keeps the stored RTF as it was.
 */
#include "app/windows/ProjectInformationDialog.h"

#include "platform/Prompter.h"
#include "platform/RtfReader.h"
#include "platform/RtfWriter.h"
#include "platform/SpellChecker.h"
#include "platform/windows/RichTextEditing.h"
#include "platform/windows/SpellingHighlighter.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

InformationEditor::InformationEditor(QWidget* parent) : QTextEdit(parent)
{
    setObjectName(QStringLiteral("info_rtf"));
    setAcceptRichText(true);
    // Tab moves focus on to the next control instead of typing a tab character into the
    // information.
    setTabChangesFocus(true);
}

void InformationEditor::contextMenuEvent(QContextMenuEvent* event)
{
    // The default QTextEdit menu never appears: the dialog fills PopupMenu1 and maps this position
    // through the editor's viewport.
    emit menuRequested(event->pos());
    // Accepting stops the event from travelling on to the dialog.
    event->accept();
}

void InformationEditor::insertFromMimeData(const QMimeData* source)
{
    // Pasted rich text goes through the information's own model, so that what shows is what is kept.
    QTextDocument pasted;
    // The scratch document gets the editor's base font, so pasted text with no font of its own
    // converts against the same base.
    pasted.setDefaultFont(document()->defaultFont());
    // HTML wins over plain text; data with neither inserts nothing and leaves the document
    // untouched.
    if (source->hasHtml())
        pasted.setHtml(source->html());
    else if (source->hasText())
        pasted.setPlainText(source->text());
    else
        return;
    // The round trip through RichTextDocument drops whatever the information's model cannot hold,
    // before anything reaches the editor.
    RichTextDocument model = FromTextDocument(pasted);
    // The editor's family replaces the source's base font, so a paste cannot change the
    // information's default font.
    model.defaultFont = document()->defaultFont().family();
    QTextDocument kept;
    kept.setDefaultFont(document()->defaultFont());
    // A second document is rebuilt from the filtered model, so the fragment carries only what the
    // model kept.
    SetTextDocument(kept, model);
    textCursor().insertFragment(QTextDocumentFragment(&kept));
    ensureCursorVisible();
}

ProjectInformationDialog::ProjectInformationDialog(SpellChecker& checker, Prompter& prompter, QWidget* parent)
    : QDialog(parent), checker_(checker), prompter_(prompter)
{
    setObjectName(QStringLiteral("TProject_Information"));
    setWindowTitle(QStringLiteral("Project Information"));

    ProjectName_Edit = new QLineEdit(this);
    ProjectName_Edit->setObjectName(QStringLiteral("ProjectName_Edit"));
    UserName_Edit = new QLineEdit(this);
    UserName_Edit->setObjectName(QStringLiteral("UserName_Edit"));

    info_rtf = new InformationEditor(this);
    QFont editorFont = info_rtf->document()->defaultFont();
    // Arial is only the starting base font; Set_Project_Info replaces it with the font named in
    // the stored RTF.
    editorFont.setFamilies({QStringLiteral("Arial")});
    info_rtf->document()->setDefaultFont(editorFont);
    // The highlighter marks words the checker rejects; markCorrect re-runs it after a word is
    // added or ignored.
    highlighter_ = new SpellingHighlighter(info_rtf->document(), checker_);

    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("SkippedNote"));
    note_->setWordWrap(true);
    // The note stays hidden until Set_Project_Info finds content that was refused or skipped.
    note_->setVisible(false);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));

    auto* form = new QFormLayout;
    auto* nameLabel = new QLabel(QStringLiteral("&Project Name:"), this);
    // The buddy lets the label's Alt key move focus into the field.
    nameLabel->setBuddy(ProjectName_Edit);
    auto* userLabel = new QLabel(QStringLiteral("&User Name:"), this);
    userLabel->setBuddy(UserName_Edit);
    auto* infoLabel = new QLabel(QStringLiteral("&Information:"), this);
    infoLabel->setBuddy(info_rtf);
    form->addRow(nameLabel, ProjectName_Edit);
    form->addRow(userLabel, UserName_Edit);
    auto* infoColumn = new QVBoxLayout;
    infoColumn->addWidget(info_rtf, 1);
    infoColumn->addWidget(note_);
    form->addRow(infoLabel, infoColumn);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("&Ok"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OkButton"));
    ok->setToolTip(QStringLiteral("Accept project information"));
    // As the default button, OK takes Enter pressed in a name field.
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    cancel->setToolTip(QStringLiteral("Discard changes"));
    QPushButton* help = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    help->setObjectName(QStringLiteral("HelpButton"));
    // Help is not auto-default, so having focus on it does not make Enter press it.
    help->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this,
            [this] { emit helpRequested(QStringLiteral("Starting_a_New_Project")); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addWidget(buttons);
    resize(520, 400);

    // Only the user's edits count: filling the controls happens with their signals blocked.
    connect(ProjectName_Edit, &QLineEdit::textEdited, this, [this] { Info_Edited = true; });
    // textEdited fires for typing only, never for setText, so filling the fields does not count as
    // an edit.
    connect(UserName_Edit, &QLineEdit::textEdited, this, [this] { Info_Edited = true; });
    // The editor has no typing-only signal, so any new undo step counts as an edit, including a
    // format change from the bold, italic or underline actions.
    connect(info_rtf->document(), &QTextDocument::undoCommandAdded, this, [this] { Info_Edited = true; });
    // Each format action changes a single property; here a check gives Bold weight and no check
    // gives Normal.
    bold_ =
        formatAction(QStringLiteral("&Bold"), QKeySequence::Bold, QStringLiteral("BoldAction"),
                     [](QTextCharFormat& f, bool on) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); });
    italic_ = formatAction(QStringLiteral("&Italic"), QKeySequence::Italic, QStringLiteral("ItalicAction"),
                           [](QTextCharFormat& f, bool on) { f.setFontItalic(on); });
    underline_ =
        formatAction(QStringLiteral("&Underline"), QKeySequence::Underline, QStringLiteral("UnderlineAction"),
                     [](QTextCharFormat& f, bool on) { f.setFontUnderline(on); });
    // Moving the cursor or changing the format keeps the three checks in step with the text at the
    // cursor.
    connect(info_rtf, &QTextEdit::currentCharFormatChanged, this, &ProjectInformationDialog::showFormat);
    connect(info_rtf, &InformationEditor::menuRequested, this, [this](const QPoint& at) {
        // The click point becomes a document position, and the menu is filled for that position
        // before it opens.
        fillContextMenu(info_rtf->cursorForPosition(at).position());
        // exec blocks until an item is chosen or the menu is dismissed; a chosen item's lambda
        // runs before this returns.
        PopupMenu1->exec(info_rtf->viewport()->mapToGlobal(at));
    });

    // Clear_Project_Info empties only the two name fields; the editor is filled later by
    // Set_Project_Info.
    Clear_Project_Info();
}

int ProjectInformationDialog::Show_Project_Info(QString& name, QString& user, QString& info,
                                                const std::function<void()>& setProjectModified)
{
    // Resetting the flag first stops edits from an earlier showing from counting on this one.
    Info_Edited = false;
    Set_Project_Info(name, user, info);
    const int result = exec();
    // Cancel, or OK with no edit, leaves all three caller strings exactly as they came in.
    if (result == QDialog::Accepted && Info_Edited)
        Save_Project_Info(name, user, info, setProjectModified);
    return result;
}

void ProjectInformationDialog::Set_Project_Info(const QString& name, const QString& user, const QString& info)
{
    // The blockers keep the fields' change signals quiet for the whole of the filling.
    const QSignalBlocker blockName(ProjectName_Edit);
    const QSignalBlocker blockUser(UserName_Edit);
    // Typing stops at the limit, but a longer text from a file is shown whole and kept unless edited.
    ProjectName_Edit->setMaxLength(std::max<int>(MaxTypedLength, int(name.size())));
    UserName_Edit->setMaxLength(std::max<int>(MaxTypedLength, int(user.size())));
    ProjectName_Edit->setText(name);
    UserName_Edit->setText(user);

    // The editor's own edits while filling set Info_Edited; it is cleared again below.
    const RtfReadResult read = ReadRtfText(info);
    QFont font = info_rtf->document()->defaultFont();
    // RTF that names no default font falls back to Arial, the same as the constructor.
    font.setFamilies(
        {read.document.defaultFont.isEmpty() ? QStringLiteral("Arial") : read.document.defaultFont});
    info_rtf->document()->setDefaultFont(font);
    SetTextDocument(*info_rtf->document(), read.document);
    // Clearing the undo history stops the first Ctrl+Z from undoing the filling itself.
    info_rtf->document()->clearUndoRedoStacks();
    info_rtf->document()->setModified(false);
    info_rtf->moveCursor(QTextCursor::Start);
    // The checks are set here directly so they match the text at the start.
    showFormat(info_rtf->currentCharFormat());
    // shown_ is taken back from the editor, not from read.document, so Save compares two documents
    // that have been through the same conversion.
    shown_ = FromTextDocument(*info_rtf->document());

    if (read.refused)
        note_->setText(read.message + QStringLiteral(" Editing the information replaces it."));
    else if (!read.skipped.isEmpty())
        note_->setText(QStringLiteral("This information holds more than can be shown here (%1); editing the "
                                      "information removes what could not be shown.")
                           .arg(read.skipped.join(QStringLiteral(", "))));
    // Information with nothing refused or skipped hides the note, so a note from the last project
    // does not linger.
    note_->setVisible(read.refused || !read.skipped.isEmpty());
    Info_Edited = false;
}

void ProjectInformationDialog::Save_Project_Info(QString& name, QString& user, QString& info,
                                                 const std::function<void()>& setProjectModified)
{
    // The old values are kept only to decide whether the project changed.
    const QString oldName = name;
    const QString oldUser = user;
    const QString oldInfo = info;
    name = ProjectName_Edit->text();
    user = UserName_Edit->text();
    // The information is compared as the editor shows it, so typing and undoing changes nothing;
    // unchanged, the stored string stays byte for byte.
    const RichTextDocument now = FromTextDocument(*info_rtf->document());
    // Changing only the name leaves now equal to shown_, so the old RTF, including content the
    // editor could not show, is kept. Empty information is always written.
    if (info.isEmpty() || now != shown_)
        info = QString::fromLatin1(WriteRtf(now));
    // The callback is optional, and it runs only on a real change: retyping the same name sets
    // Info_Edited but calls nothing.
    if ((name != oldName || user != oldUser || info != oldInfo) && setProjectModified)
        setProjectModified();
}

void ProjectInformationDialog::Clear_Project_Info()
{
    const QSignalBlocker blockName(ProjectName_Edit);
    const QSignalBlocker blockUser(UserName_Edit);
    ProjectName_Edit->clear();
    UserName_Edit->clear();
}

void ProjectInformationDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Each time the dialog opens, focus goes to the project name.
    ProjectName_Edit->setFocus();
}

bool ProjectInformationDialog::PopupMenu1Popup(int position)
{
    // The old items and word are cleared first, so a false return always leaves an empty menu.
    PopupMenu1->clear();
    menuWord_.clear();
    const QTextBlock block = info_rtf->document()->findBlock(position);
    // A position past the document's end finds no valid block.
    if (!block.isValid())
        return false;
    const QString text = block.text();
    // The document position is made relative to the block, e.g. a block starting at 40 and a click
    // at 45 give offset 5.
    const SpellingWord w = SpellingWordAt(text, position - block.position());
    // No word at the click, or a word the checker accepts, gives no spelling items.
    if (w.length == 0 || checker_.isCorrect(text.mid(w.start, w.length)))
        return false;

    // The word's start is turned back into a document position for selecting and replacing.
    const int start = block.position() + int(w.start);
    const int length = int(w.length);
    menuWord_ = text.mid(w.start, w.length);
    QTextCursor selection(info_rtf->document());
    selection.setPosition(start);
    selection.setPosition(start + length, QTextCursor::KeepAnchor);
    // Selecting the word shows the user which word the menu is for.
    info_rtf->setTextCursor(selection);

    const QStringList suggestions = checker_.suggestions(menuWord_);
    for (const QString& suggestion : suggestions) {
        QAction* item = PopupMenu1->addAction(suggestion);
        // Each suggestion captures the word's place by value and replaces that range when chosen.
        connect(item, &QAction::triggered, this,
                [this, start, length, suggestion] { replaceWord(start, length, suggestion); });
    }
    if (suggestions.isEmpty())
        PopupMenu1->addAction(QStringLiteral("(no suggestions)"))->setEnabled(false);
    PopupMenu1->addSeparator();
    connect(PopupMenu1->addAction(QStringLiteral("&Add to Dictionary")), &QAction::triggered, this, [this] {
        QString error;
        // If the word cannot be saved, the user is warned, and markCorrect still runs afterwards.
        if (!checker_.addWord(menuWord_, &error))
            prompter_.warning(QStringLiteral("The word \"%1\" could not be saved in the user's dictionary "
                                             "(%2); it counts as correct until the program ends.")
                                  .arg(menuWord_, error));
        markCorrect();
    });
    connect(PopupMenu1->addAction(QStringLiteral("&Ignore All")), &QAction::triggered, this, [this] {
        // Ignore All goes to the checker only, and nothing is saved here.
        checker_.ignoreAll(menuWord_);
        markCorrect();
    });
    return true;
}

QAction* ProjectInformationDialog::formatAction(const QString& text, const QKeySequence& key,
                                                const QString& name,
                                                const std::function<void(QTextCharFormat&, bool)>& apply)
{
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    action->setCheckable(true);
    action->setShortcut(key);
    // The keys belong to the editor: in the name fields they do nothing.
    action->setShortcutContext(Qt::WidgetShortcut);
    // Adding the action to the editor is what makes the widget-only shortcut context refer to the
    // editor.
    info_rtf->addAction(action);
    connect(action, &QAction::triggered, this, [this, apply](bool on) {
        // A fresh format with one property set means the merge changes only that property and
        // leaves the others alone.
        QTextCharFormat format;
        apply(format, on);
        info_rtf->mergeCurrentCharFormat(format);
    });
    return action;
}

void ProjectInformationDialog::showFormat(const QTextCharFormat& format)
{
    // Any weight from DemiBold up shows as bold, so semi-bold text from RTF checks the item.
    bold_->setChecked(format.fontWeight() >= QFont::DemiBold);
    italic_->setChecked(format.fontItalic());
    underline_->setChecked(format.fontUnderline());
}

void ProjectInformationDialog::fillContextMenu(int position)
{
    const QTextCursor current = info_rtf->textCursor();
    // A click inside a selection, or on either end of it, counts as inside.
    const bool inSelection =
        current.hasSelection() && position >= current.selectionStart() && position <= current.selectionEnd();
    if (inSelection) {
        // A click inside a selection keeps the selection and offers no spelling items.
        PopupMenu1->clear();
    } else {
        QTextCursor caret(info_rtf->document());
        // The caret moves to the click, so the format items act there; PopupMenu1Popup may then
        // select a misspelled word.
        caret.setPosition(position);
        info_rtf->setTextCursor(caret);
        PopupMenu1Popup(position);
    }
    // A separator goes in only when spelling items come before the formats.
    if (!PopupMenu1->isEmpty())
        PopupMenu1->addSeparator();
    // The checks are refreshed because the caret or selection may just have moved.
    showFormat(info_rtf->currentCharFormat());
    // clear() deletes only items the menu owns; these three belong to the dialog and are shown in
    // the editor, so they survive between menus.
    PopupMenu1->addActions({bold_, italic_, underline_});
}

void ProjectInformationDialog::replaceWord(int start, int length, const QString& replacement)
{
    // The replacement takes the format of the word's first character.
    QTextCursor probe(info_rtf->document());
    // A cursor's charFormat is that of the character before it, so start + 1 reads the word's
    // first letter.
    probe.setPosition(start + 1);
    const QTextCharFormat format = probe.charFormat();
    QTextCursor cursor(info_rtf->document());
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    // The insert replaces the selected word in one step.
    cursor.insertText(replacement, format);
    info_rtf->setTextCursor(cursor);
}

void ProjectInformationDialog::markCorrect()
{
    // Rehighlighting the whole document removes the mark from every occurrence of the word.
    highlighter_->rehighlight();
}
