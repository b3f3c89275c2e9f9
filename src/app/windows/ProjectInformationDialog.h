#pragma once

#include "platform/RichText.h"

#include <QDialog>
#include <QTextEdit>
#include <functional>

class QAction;
class QKeySequence;
class QLabel;
class QTextCharFormat;
class QLineEdit;
class QMenu;
class Prompter;
class SpellChecker;
class SpellingHighlighter;

// The information editor: pasted text keeps only what the information can store, and the context
// menu is the one its dialog fills (spelling and text formats).
class InformationEditor : public QTextEdit
{
    Q_OBJECT

public:
    explicit InformationEditor(QWidget* parent = nullptr);

    void insertFromMimeData(const QMimeData* source) override;

signals:
    void menuRequested(const QPoint& position);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
};

// "Project Information": the project's name, user name and information (rich text kept as RTF).
// It lives for the run; the caller hands in the project's strings and how to mark the project
// modified. The information string is rewritten only when the user changed the information or it
// was empty, so text this editor cannot show survives a change of the name.
class ProjectInformationDialog : public QDialog
{
    Q_OBJECT

public:
    ProjectInformationDialog(SpellChecker& checker, Prompter& prompter, QWidget* parent = nullptr);

    static constexpr int MaxTypedLength = 60;

    // Shows the dialog modally on the three strings; on OK after an edit they take the dialog's
    // values, and setProjectModified runs when any of them changed. Returns the dialog's result.
    int Show_Project_Info(QString& name, QString& user, QString& info,
                          const std::function<void()>& setProjectModified);

    void Set_Project_Info(const QString& name, const QString& user, const QString& info);
    void Save_Project_Info(QString& name, QString& user, QString& info,
                           const std::function<void()>& setProjectModified);
    void Clear_Project_Info();

    // Set by the user's edits only; cleared when the dialog is filled.
    bool Info_Edited = false;

    // Fills the spelling menu for the misspelled word at a position of the information, selecting
    // the word; false (and an empty menu) when there is no misspelled word there.
    bool PopupMenu1Popup(int position);
    QMenu* PopupMenu1 = nullptr;

    QLineEdit* ProjectName_Edit = nullptr;
    QLineEdit* UserName_Edit = nullptr;
    InformationEditor* info_rtf = nullptr;

    // The line under the editor that says what the information holds beyond what is shown.
    QLabel* skippedNote() const { return note_; }

    // Bold, italic and underline of the typed text or the selection (Ctrl+B, Ctrl+I, Ctrl+U in the
    // editor, and checkable items of its context menu); each shows the format at the cursor.
    QAction* boldAction() const { return bold_; }
    QAction* italicAction() const { return italic_; }
    QAction* underlineAction() const { return underline_; }

    // Fills the editor's context menu for a click at the position: the spelling items when the
    // click is on a misspelled word (not inside a selection, which it keeps), then the formats.
    void fillContextMenu(int position);

signals:
    void helpRequested(const QString& topic);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void replaceWord(int start, int length, const QString& replacement);
    void markCorrect();
    QAction* formatAction(const QString& text, const QKeySequence& key, const QString& name,
                          const std::function<void(QTextCharFormat&, bool)>& apply);
    void showFormat(const QTextCharFormat& format);

    SpellChecker& checker_;
    Prompter& prompter_;
    SpellingHighlighter* highlighter_ = nullptr;
    QLabel* note_ = nullptr;
    QAction* bold_ = nullptr;
    QAction* italic_ = nullptr;
    QAction* underline_ = nullptr;
    RichTextDocument shown_; // the information as the editor showed it when filled
    QString menuWord_;
};
