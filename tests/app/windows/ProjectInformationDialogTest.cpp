/*
 * Checks the project information dialog through its public members, using a spell checker over a
 * tiny dictionary whose user word file sits in a temporary folder, and a scripted prompter. Most
 * tests hand the name, user and info strings to Show. A callback plays the user while the dialog
 * is modal, and the strings and the modified flag are read back after it returns. Other tests call
 * Set_Project_Info, fillContextMenu and PopupMenu1Popup directly and never show the dialog. The
 * checks cover unedited information coming back unchanged, edits saved as RTF with their formats,
 * the spelling menu's items, and the window's fit at several font sizes.
 */
#include "app/windows/ProjectInformationDialog.h"

#include "app/windows/ModalDialog.h"
#include "platform/RichTextFixtures.h"
#include "platform/RtfReader.h"
#include "platform/RtfWriter.h"
#include "platform/SpellChecker.h"
#include "platform/windows/RichTextEditing.h"
#include "support/ScriptedPrompter.h"
#include "support/TempFolder.h"
#include "support/WindowLook.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Both paths are fixed at compile time from the source directory, so the tests read the dictionary
// from the source tree.
const QString TinyAffix = QStringLiteral(CORVANEL_SOURCE_DIR "/tests/fixtures/spelling/tiny.aff");
const QString TinyDictionary = QStringLiteral(CORVANEL_SOURCE_DIR "/tests/fixtures/spelling/tiny.dic");

class ProjectInformation : public ::testing::Test
{
protected:
    // Members are built in declaration order: the folder exists before wordFile names a file in
    // it, and the checker and prompter exist before the dialog that is given them.
    class TempFolder folder;
    QString wordFile = folder.file(QStringLiteral("UserWords.txt"));
    SpellChecker checker{TinyAffix, TinyDictionary, wordFile};
    ScriptedPrompter prompter;
    ProjectInformationDialog dialog{checker, prompter};

    QString name = QStringLiteral("Pump station 3");
    QString user = QStringLiteral("J. Meyer");
    // Empty unless a test sets it before Show; an empty string is itself one of the cases checked.
    QString info;
    // Only the callback passed to Show_Project_Info sets this, so it stays false whenever the
    // dialog reports no change.
    bool modified = false;

    // Shows the dialog on the strings, lets the action play the user, and gives the result.
    int Show(const std::function<void(ProjectInformationDialog&)>& act)
    {
        // Show_Project_Info does not return until the dialog closes, so the act has to run while
        // it is modal; the check on fired() fails a test whose act never ran.
        WhenModal<ProjectInformationDialog> when([&](ProjectInformationDialog* d) { act(*d); });
        // The test reads name, user and info after the call to see what the dialog wrote back into
        // them.
        const int result = dialog.Show_Project_Info(name, user, info, [this] { modified = true; });
        EXPECT_TRUE(when.fired());
        return result;
    }
    static void Ok(ProjectInformationDialog& d)
    {
        d.findChild<QPushButton*>(QStringLiteral("OkButton"))->click();
    }

    // Each pass searches from one past the previous hit, counting occurrences from 0. For "motr"
    // in "fan motr motr", occurrence 0 gives 4 and occurrence 1 gives 9.
    int PositionOf(const QString& text, int occurrence = 0)
    {
        const QString all = dialog.info_rtf->document()->toPlainText();
        qsizetype at = -1;
        for (int i = 0; i <= occurrence; ++i)
            at = all.indexOf(text, at + 1);
        return int(at);
    }
    // A separator shows as "-", so one string list can compare both the items and where the groups
    // break.
    QStringList MenuTexts() const
    {
        QStringList out;
        for (QAction* a : dialog.PopupMenu1->actions())
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return out;
    }
    // The text must match exactly, mnemonic ampersand included; the result is nullptr when no item
    // matches.
    QAction* MenuItem(const QString& text) const
    {
        for (QAction* a : dialog.PopupMenu1->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }
    // The words the editor shows underlined as misspelled.
    QStringList Underlined() const
    {
        QStringList out;
        // Walks every block and collects the ranges that its layout formats with the spell-check
        // underline. Underlining set on the text itself with Ctrl+U is therefore not counted.
        for (QTextBlock b = dialog.info_rtf->document()->begin(); b.isValid(); b = b.next())
            for (const QTextLayout::FormatRange& r : b.layout()->formats())
                if (r.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
                    out << b.text().mid(r.start, r.length);
        return out;
    }
};

// Cancel after typing in both fields, then OK without typing, must both leave every string as
// passed and never call the modified callback.
TEST_F(ProjectInformation, CancelAndOkWithoutEditLeaveEverythingAsItWas)
{
    info = QString::fromLatin1(RtfFixture("editor-small.rtf")); // another writer's RTF
    const QString before = info;
    EXPECT_EQ(Show([](ProjectInformationDialog& d) {
                  QTest::keyClicks(d.ProjectName_Edit, QStringLiteral(" changed"));
                  QTest::keyClicks(d.info_rtf, QStringLiteral("typed"));
                  // reject() closes as Cancel does, so the typed name and text must not reach name
                  // or info.
                  d.reject();
              }),
              QDialog::Rejected);
    EXPECT_EQ(Show([](ProjectInformationDialog& d) {
                  // On opening, focus is in the name field, nothing counts as edited, and this
                  // fixture raises no skipped-content note.
                  EXPECT_EQ(QApplication::focusWidget(), d.ProjectName_Edit);
                  EXPECT_FALSE(d.Info_Edited);
                  EXPECT_FALSE(d.skippedNote()->isVisible());
                  Ok(d);
              }),
              QDialog::Accepted);
    EXPECT_EQ(name, QStringLiteral("Pump station 3"));
    EXPECT_EQ(user, QStringLiteral("J. Meyer"));
    // The other writer's RTF comes back exactly as it was given.
    EXPECT_EQ(info, before);
    EXPECT_FALSE(modified);
}

TEST_F(ProjectInformation, TypingAndUndoingChangesNothing)
{
    info = QString::fromLatin1(RtfFixture("processor-full.rtf"));
    const QString before = info;
    Show([](ProjectInformationDialog& d) {
        QTest::keyClicks(d.info_rtf, QStringLiteral("abc"));
        d.ProjectName_Edit->end(false);
        QTest::keyClicks(d.ProjectName_Edit, QStringLiteral("x"));
        // Backspace removes the "x" again, so the name ends as it began.
        QTest::keyClick(d.ProjectName_Edit, Qt::Key_Backspace);
        // Info_Edited stays set after the undo, yet info must come back as before and modified
        // must stay false, so the flag alone does not decide what is written back.
        d.info_rtf->undo();
        EXPECT_TRUE(d.Info_Edited);
        Ok(d);
    });
    EXPECT_EQ(info, before);
    EXPECT_EQ(name, QStringLiteral("Pump station 3"));
    EXPECT_FALSE(modified);
}

TEST_F(ProjectInformation, ChangingTheNameKeepsInformationThatCannotBeShown)
{
    info = QString::fromLatin1(RtfFixture("pictures.rtf"));
    const QString before = info;
    Show([](ProjectInformationDialog& d) {
        // The note must name the pictures the editor cannot show, and warn that editing the
        // information drops them.
        EXPECT_TRUE(d.skippedNote()->isVisible());
        EXPECT_TRUE(d.skippedNote()->text().contains(QStringLiteral("pictures")));
        EXPECT_TRUE(d.skippedNote()->text().contains(QStringLiteral("editing the information removes")));
        d.ProjectName_Edit->selectAll();
        QTest::keyClicks(d.ProjectName_Edit, QStringLiteral("Fan room"));
        Ok(d);
    });
    EXPECT_EQ(name, QStringLiteral("Fan room"));
    // Only the name changed, so info, pictures included, comes back as passed, while modified is
    // still set because of the name.
    EXPECT_EQ(info, before);
    EXPECT_TRUE(modified);
}

TEST_F(ProjectInformation, TextAfterTheEndIsNamedBeforeAnEditDropsIt)
{
    // The outer group closes after "bold", so " second" lies outside the RTF body. The editor
    // shows only "first bold", and the note names the text left out.
    dialog.Set_Project_Info(name, user, QStringLiteral("{\\rtf1 first {\\b bold}} second\\par}"));
    EXPECT_EQ(dialog.info_rtf->toPlainText(), QStringLiteral("first bold"));
    EXPECT_FALSE(dialog.skippedNote()->isHidden());
    EXPECT_TRUE(dialog.skippedNote()->text().contains(QStringLiteral("(text after its end)")))
        << dialog.skippedNote()->text().toStdString();

    // A CRLF after the closing brace does not count as text after the end, and loading again on
    // the same dialog hides the note.
    dialog.Set_Project_Info(name, user, QStringLiteral("{\\rtf1 first}\r\n"));
    EXPECT_TRUE(dialog.skippedNote()->isHidden());
}

TEST_F(ProjectInformation, CtrlBIAndUFormatTheSelectionAndWhatIsTypedNext)
{
    // One paragraph with a single plain run, written by the project's own RTF writer.
    info =
        QString::fromLatin1(WriteRtf(DocumentOf({ParagraphOf({TextRun(QStringLiteral("Motor checked"))})})));
    Show([this](ProjectInformationDialog& d) {
        // Shortcuts reach the focused widget of the active window only.
        d.activateWindow();
        // ASSERT ends the callback before any key is sent if the window never becomes active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        d.info_rtf->setFocus();
        QTextCursor selection(d.info_rtf->document());
        // The selection runs from the first character of "checked" to the end of that word.
        selection.setPosition(PositionOf(QStringLiteral("checked")));
        selection.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
        d.info_rtf->setTextCursor(selection);
        QTest::keyClick(d.info_rtf, Qt::Key_B, Qt::ControlModifier);
        EXPECT_TRUE(d.boldAction()->isChecked());
        // Moving to the end drops the selection but leaves "checked" bold; the next Ctrl keys set
        // the format for the text typed after them.
        d.info_rtf->moveCursor(QTextCursor::End);
        QTest::keyClick(d.info_rtf, Qt::Key_B, Qt::ControlModifier); // off again for what follows
        QTest::keyClick(d.info_rtf, Qt::Key_I, Qt::ControlModifier);
        QTest::keyClick(d.info_rtf, Qt::Key_U, Qt::ControlModifier);
        QTest::keyClicks(d.info_rtf, QStringLiteral(" today"));
        // In the name field the keys do nothing to the information.
        d.ProjectName_Edit->setFocus();
        QTest::keyClick(d.ProjectName_Edit, Qt::Key_B, Qt::ControlModifier);
        Ok(d);
    });
    EXPECT_TRUE(modified);
    // The raw RTF must carry the bold control word itself, not only the editor's display.
    EXPECT_TRUE(info.contains(QLatin1String("\\b "))) << info.toStdString();
    const RichTextDocument saved = ReadRtfText(info).document;
    ASSERT_EQ(saved.paragraphs.size(), 1u);
    const auto& runs = saved.paragraphs[0].runs;
    // Expects three runs: "Motor " plain, "checked" bold only, and " today" italic and underlined.
    // A toggle that reached the wrong text would change this count or one of the flags below.
    ASSERT_EQ(runs.size(), 3u) << info.toStdString();
    EXPECT_EQ(runs[0].text, QStringLiteral("Motor "));
    EXPECT_FALSE(runs[0].bold || runs[0].italic || runs[0].underline);
    EXPECT_EQ(runs[1].text, QStringLiteral("checked"));
    EXPECT_TRUE(runs[1].bold && !runs[1].italic && !runs[1].underline);
    EXPECT_EQ(runs[2].text, QStringLiteral(" today"));
    EXPECT_TRUE(!runs[2].bold && runs[2].italic && runs[2].underline);
}

TEST_F(ProjectInformation, TheContextMenuOffersTheFormatsAsCheckableItems)
{
    info = QString::fromLatin1(WriteRtf(DocumentOf(
        {ParagraphOf({BoldRun(TextRun(QStringLiteral("fan"))), TextRun(QStringLiteral(" motr room"))})})));
    dialog.Set_Project_Info(name, user, info);
    // Each format action is listed with " on" or " off" from its checked state, so all three are
    // compared in one list.
    const auto formats = [this] {
        QStringList out;
        for (QAction* a : {dialog.boldAction(), dialog.italicAction(), dialog.underlineAction()})
            out << a->text() + (a->isChecked() ? QStringLiteral(" on") : QStringLiteral(" off"));
        return out;
    };

    // On a bold word: the formats only, bold ticked.
    dialog.fillContextMenu(PositionOf(QStringLiteral("fan")) + 1);
    // On a correctly spelled word the menu holds only the format items, with bold ticked because
    // the clicked character is bold.
    EXPECT_EQ(MenuTexts(), (QStringList{"&Bold", "&Italic", "&Underline"}));
    EXPECT_EQ(formats(), (QStringList{"&Bold on", "&Italic off", "&Underline off"}));
    // All format items are checkable, whether or not they are ticked.
    for (QAction* a : dialog.PopupMenu1->actions())
        EXPECT_TRUE(a->isCheckable());

    // On a misspelled word: the spelling items first.
    dialog.fillContextMenu(PositionOf(QStringLiteral("motr")) + 1);
    // The tiny dictionary offers "motor" for "motr". The suggestion comes first, then the spelling
    // actions, then the formats, with a separator between groups.
    EXPECT_EQ(MenuTexts(), (QStringList{"motor", "-", "&Add to Dictionary", "&Ignore All", "-", "&Bold",
                                        "&Italic", "&Underline"}));

    // Inside a selection the selection stays, and an item formats it.
    QTextCursor selection(dialog.info_rtf->document());
    // The selection covers "room" up to the end of the word.
    selection.setPosition(PositionOf(QStringLiteral("room")));
    selection.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    dialog.info_rtf->setTextCursor(selection);
    // Two characters into the selected "room" is inside the selection, so it is kept rather than
    // replaced by a caret at the click.
    dialog.fillContextMenu(PositionOf(QStringLiteral("room")) + 2);
    EXPECT_EQ(MenuTexts(), (QStringList{"&Bold", "&Italic", "&Underline"}));
    EXPECT_EQ(dialog.info_rtf->textCursor().selectedText(), QStringLiteral("room"));
    // Italic applies to the kept selection and splits the plain text, so "room" becomes a third
    // run after bold "fan" and " motr ".
    MenuItem(QStringLiteral("&Italic"))->trigger();
    EXPECT_TRUE(dialog.Info_Edited);
    const RichTextDocument now = FromTextDocument(*dialog.info_rtf->document());
    ASSERT_EQ(now.paragraphs[0].runs.size(), 3u);
    EXPECT_EQ(now.paragraphs[0].runs[2].text, QStringLiteral("room"));
    EXPECT_TRUE(now.paragraphs[0].runs[2].italic);

    // A right click opens the menu at the click.
    QTimer::singleShot(0, [this] {
        // Runs on the next pass of an event loop, here the one that runs while the menu is open.
        // Closing the menu lets the sendEvent below return.
        EXPECT_TRUE(dialog.PopupMenu1->isVisible());
        dialog.PopupMenu1->close();
    });
    // The click targets the caret rectangle, which is still inside the selected "room"; the second
    // position is the same point in global coordinates.
    const QRect at = dialog.info_rtf->cursorRect(dialog.info_rtf->textCursor());
    QContextMenuEvent event(QContextMenuEvent::Mouse, at.center(),
                            dialog.info_rtf->viewport()->mapToGlobal(at.center()));
    QApplication::sendEvent(dialog.info_rtf->viewport(), &event);
    // The menu was filled for the right click, so its items can still be read after it closed.
    EXPECT_TRUE(MenuTexts().contains(QStringLiteral("&Bold")));
}

TEST_F(ProjectInformation, EmptyInformationBecomesTheRtfOfAnEmptyDocument)
{
    Show([](ProjectInformationDialog& d) {
        d.UserName_Edit->end(false);
        QTest::keyClicks(d.UserName_Edit, QStringLiteral("!"));
        Ok(d);
    });
    EXPECT_EQ(user, QStringLiteral("J. Meyer!"));
    // info started empty and nobody typed in the editor, yet after OK it is an RTF document with
    // empty text rather than an empty string.
    EXPECT_TRUE(info.startsWith(QStringLiteral("{\\rtf1")));
    const RtfReadResult read = ReadRtfText(info);
    EXPECT_TRUE(read.isRtf);
    EXPECT_EQ(read.document.plainText(), QString());
    EXPECT_TRUE(modified);
}

TEST_F(ProjectInformation, PlainTextIsShownAndKeptUntilEdited)
{
    info = QStringLiteral("Commissioned in May\r\nby the site team");
    Show([](ProjectInformationDialog& d) {
        // Each CRLF in the plain text shows as one line break in the editor.
        EXPECT_EQ(d.info_rtf->toPlainText(), QStringLiteral("Commissioned in May\nby the site team"));
        QTest::keyClicks(d.ProjectName_Edit, QStringLiteral("!"));
        Ok(d);
    });
    // Only the name changed, so the plain text comes back with its CRLFs and is not turned into
    // RTF.
    EXPECT_EQ(info, QStringLiteral("Commissioned in May\r\nby the site team"));

    // Reset so the second Show is judged on its own.
    modified = false;
    Show([](ProjectInformationDialog& d) {
        d.info_rtf->moveCursor(QTextCursor::End);
        QTest::keyClicks(d.info_rtf, QStringLiteral("."));
        Ok(d);
    });
    EXPECT_TRUE(modified);
    // Once the information itself is edited it is saved as RTF; reading it back gives the text
    // with plain newlines and the added full stop.
    EXPECT_EQ(ReadRtfText(info).document.plainText(),
              QStringLiteral("Commissioned in May\nby the site team."));
}

TEST_F(ProjectInformation, EditedInformationIsSavedAsRtfWithItsFormats)
{
    Show([](ProjectInformationDialog& d) {
        QTest::keyClicks(d.info_rtf, QStringLiteral("Motor "));
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        bold.setForeground(QColor(200, 0, 0));
        // The merge sets the format for the characters typed next, so "Motor " stays plain and
        // "checked" becomes the bold red second run.
        d.info_rtf->mergeCurrentCharFormat(bold);
        QTest::keyClicks(d.info_rtf, QStringLiteral("checked"));
        Ok(d);
    });
    const RichTextDocument saved = ReadRtfText(info).document;
    ASSERT_EQ(saved.paragraphs.size(), 1u);
    ASSERT_EQ(saved.paragraphs[0].runs.size(), 2u);
    EXPECT_EQ(saved.paragraphs[0].runs[1].text, QStringLiteral("checked"));
    EXPECT_TRUE(saved.paragraphs[0].runs[1].bold);
    EXPECT_EQ(saved.paragraphs[0].runs[1].colour, (RichColour{200, 0, 0}));
    // The saved document names Arial as its default font.
    EXPECT_EQ(saved.defaultFont, QStringLiteral("Arial"));
    EXPECT_TRUE(modified);
}

TEST_F(ProjectInformation, TheLengthLimitStopsTypingButKeepsLongerNamesFromAFile)
{
    const struct
    {
        int length;
        int afterTyping;
    } cases[] = {{59, 60}, {60, 60}, {61, 61}, {70, 70}};
    for (const auto& c : cases) {
        name = QString(c.length, QLatin1Char('n'));
        Show([](ProjectInformationDialog& d) {
            d.ProjectName_Edit->end(false);
            QTest::keyClicks(d.ProjectName_Edit, QStringLiteral("x"));
            d.UserName_Edit->end(false);
            QTest::keyClicks(d.UserName_Edit, QStringLiteral("y"));
            Ok(d);
        });
        EXPECT_EQ(name.size(), c.afterTyping) << c.length;
        // The user field takes its "y" whatever the name's length.
        EXPECT_EQ(user.endsWith(QLatin1Char('y')), true);
    }
    // Deleting from a long name is an edit like any other.
    name = QString(70, QLatin1Char('n'));
    Show([](ProjectInformationDialog& d) {
        d.ProjectName_Edit->end(false);
        QTest::keyClick(d.ProjectName_Edit, Qt::Key_Backspace);
        Ok(d);
    });
    // 70 less one backspace gives 69: a name over the limit can still shrink, and the shorter name
    // is saved.
    EXPECT_EQ(name.size(), 69);
}

TEST_F(ProjectInformation, PastedTextKeepsOnlyWhatTheInformationCanHold)
{
    dialog.Set_Project_Info(name, user, QString());
    QMimeData pasted;
    // Bold, strike-through, a picture and a table. The checks keep the text and the bold, drop the
    // picture and the table markup, and leave the cell text as its own line.
    pasted.setHtml(QStringLiteral("<p><b>Bold</b> <s>struck</s><img src=\"x.png\"/></p>"
                                  "<table><tr><td>cell</td></tr></table>"));
    // Called directly with the MIME data, so no clipboard is involved.
    dialog.info_rtf->insertFromMimeData(&pasted);
    EXPECT_TRUE(dialog.Info_Edited);
    const RichTextDocument now = FromTextDocument(*dialog.info_rtf->document());
    EXPECT_EQ(now.plainText().trimmed(), QStringLiteral("Bold struck\ncell"));
    EXPECT_TRUE(now.paragraphs[0].runs[0].bold);
    EXPECT_FALSE(dialog.info_rtf->document()->toHtml().contains(QStringLiteral("<img")));
    EXPECT_FALSE(dialog.info_rtf->document()->toHtml().contains(QStringLiteral("<table")));
}

TEST_F(ProjectInformation, HelpAsksForItsTopic)
{
    QSignalSpy help(&dialog, &ProjectInformationDialog::helpRequested);
    dialog.findChild<QPushButton*>(QStringLiteral("HelpButton"))->click();
    ASSERT_EQ(help.count(), 1);
    // The first argument of the single emission is the help topic, read as a string.
    EXPECT_EQ(help.at(0).at(0).toString(), QStringLiteral("Starting_a_New_Project"));
}

TEST_F(ProjectInformation, TheSpellingMenuOffersSuggestionsForAMisspelledWordOnly)
{
    info = QString::fromLatin1(WriteRtf(
        DocumentOf({ParagraphOf({TextRun(QStringLiteral("fan ")), BoldRun(TextRun(QStringLiteral("motr"))),
                                 TextRun(QStringLiteral(" motr qqqqqq"))})})));
    dialog.Set_Project_Info(name, user, info);
    // Underlines come from the checker: both "motr" and "qqqqqq" are unknown, "fan" is known, and
    // the bold run is underlined like the plain one.
    EXPECT_EQ(Underlined(), (QStringList{"motr", "motr", "qqqqqq"}));

    // On a correct word the popup reports false and the menu stays empty.
    EXPECT_FALSE(dialog.PopupMenu1Popup(PositionOf(QStringLiteral("fan")) + 1));
    EXPECT_TRUE(dialog.PopupMenu1->actions().isEmpty());

    // Offset 6 is just past the last "q", and still counts as on the word.
    ASSERT_TRUE(dialog.PopupMenu1Popup(PositionOf(QStringLiteral("qqqqqq")) + 6));
    EXPECT_EQ(MenuTexts(), (QStringList{"(no suggestions)", "-", "&Add to Dictionary", "&Ignore All"}));
    // The placeholder is disabled so it cannot be chosen.
    EXPECT_FALSE(MenuItem(QStringLiteral("(no suggestions)"))->isEnabled());

    ASSERT_TRUE(dialog.PopupMenu1Popup(PositionOf(QStringLiteral("motr")) + 2));
    EXPECT_EQ(MenuTexts(), (QStringList{"motor", "-", "&Add to Dictionary", "&Ignore All"}));
    // Opening the menu selects the misspelled word, so a suggestion replaces exactly that word.
    EXPECT_EQ(dialog.info_rtf->textCursor().selectedText(), QStringLiteral("motr"));
    // Only the selected, bold "motr" is replaced; it keeps its bold, and the later plain "motr"
    // stays underlined.
    MenuItem(QStringLiteral("motor"))->trigger();
    EXPECT_TRUE(dialog.Info_Edited);

    const RichTextDocument now = FromTextDocument(*dialog.info_rtf->document());
    EXPECT_EQ(now.plainText(), QStringLiteral("fan motor motr qqqqqq"));
    ASSERT_EQ(now.paragraphs[0].runs.size(), 3u);
    EXPECT_EQ(now.paragraphs[0].runs[1].text, QStringLiteral("motor"));
    EXPECT_TRUE(now.paragraphs[0].runs[1].bold);
    EXPECT_EQ(Underlined(), (QStringList{"motr", "qqqqqq"}));
}

TEST_F(ProjectInformation, AddedWordsLastAndIgnoredWordsAreCorrectForThisRunOnly)
{
    info = QStringLiteral("Tervane drive, inverterz");
    dialog.Set_Project_Info(name, user, info);
    EXPECT_EQ(Underlined(), (QStringList{"Tervane", "inverterz"}));

    ASSERT_TRUE(dialog.PopupMenu1Popup(PositionOf(QStringLiteral("Tervane"))));
    // The second checker below shows that Add to Dictionary reaches the word file, while Ignore
    // All does not.
    MenuItem(QStringLiteral("&Add to Dictionary"))->trigger();
    ASSERT_TRUE(dialog.PopupMenu1Popup(PositionOf(QStringLiteral("inverterz"))));
    MenuItem(QStringLiteral("&Ignore All"))->trigger();
    EXPECT_TRUE(Underlined().isEmpty());
    // A word ignored for this run no longer opens the spelling menu.
    EXPECT_FALSE(dialog.PopupMenu1Popup(PositionOf(QStringLiteral("inverterz"))));
    // Neither action changes the text, so the information is not edited.
    EXPECT_FALSE(dialog.Info_Edited);

    // A new checker over the same word file stands for the program's next run.
    SpellChecker nextRun(TinyAffix, TinyDictionary, wordFile);
    EXPECT_TRUE(nextRun.isCorrect(QStringLiteral("Tervane")));
    EXPECT_FALSE(nextRun.isCorrect(QStringLiteral("inverterz")));
    // No message box is raised when saving the word succeeds.
    EXPECT_TRUE(prompter.boxes.empty());
}

TEST_F(ProjectInformation, AWordThatCannotBeSavedIsSaidAndStaysAddedForTheRun)
{
    // An ordinary file named "blocker" sits where a folder is needed, so the word file under
    // "blocker/" cannot be written.
    QFile blocker(folder.file(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SpellChecker unsaved(TinyAffix, TinyDictionary, folder.file(QStringLiteral("blocker/UserWords.txt")));
    ProjectInformationDialog window(unsaved, prompter);
    window.Set_Project_Info(name, user, QStringLiteral("Tervane"));
    // The save failure raises a box that no script queued; this lets the prompter answer it with
    // OK.
    prompter.allowUnqueuedOk = true;
    ASSERT_TRUE(window.PopupMenu1Popup(1));
    // The items are searched here because MenuItem reads the fixture's dialog, not this window.
    for (QAction* a : window.PopupMenu1->actions())
        if (a->text() == QStringLiteral("&Add to Dictionary"))
            a->trigger();
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_TRUE(prompter.boxes[0].text.contains(QStringLiteral("Tervane")));
    // Though it was not saved, the word stays correct for this checker, so position 1 no longer
    // opens a spelling menu.
    EXPECT_TRUE(unsaved.isCorrect(QStringLiteral("Tervane")));
    EXPECT_FALSE(window.PopupMenu1Popup(1));
}

} // namespace

namespace {

// The dialog as a user meets it, at the usual font sizes (and once more at 1.5 x scale): nothing
// cut, the note under the editor in full, Enter for OK and Escape for Cancel.
class ProjectInformationWindowLook : public ProjectInformation
{};

// At each point size the window gets a 70-character name and the pictures note, must clip no
// control, and is captured as an image. Then Escape cancels and Return accepts without the OK
// button being pressed.
TEST_F(ProjectInformationWindowLook, FitsWithItsNoteAndAnswersEnterAndEscape)
{
    for (qreal points : look::PointSizes()) {
        look::AppFont font(points);
        SCOPED_TRACE(points);
        ProjectInformationDialog window(checker, prompter);
        // Seventy capitals plus the skipped-content note give the layout its widest content to
        // fit.
        window.Set_Project_Info(QString(70, QLatin1Char('N')), user,
                                QString::fromLatin1(RtfFixture("pictures.rtf")));
        look::settle(window);
        EXPECT_TRUE(window.skippedNote()->isVisible());
        EXPECT_EQ(look::clippedControls(window), QStringList());
        look::shoot(window, QStringLiteral("ProjectInformationDialog-%1pt").arg(points));
        // Hidden before the next size, so each pass lays out its own window.
        window.hide();
    }
    info = QStringLiteral("notes");
    // Escape in the name field ends the dialog as Rejected, and info is left unchanged.
    EXPECT_EQ(Show([](ProjectInformationDialog& d) { QTest::keyClick(d.ProjectName_Edit, Qt::Key_Escape); }),
              QDialog::Rejected);
    EXPECT_EQ(Show([](ProjectInformationDialog& d) {
                  d.ProjectName_Edit->end(false);
                  QTest::keyClicks(d.ProjectName_Edit, QStringLiteral("!"));
                  // Return in the name field accepts the dialog, which saves the name with its
                  // "!".
                  QTest::keyClick(d.ProjectName_Edit, Qt::Key_Return);
              }),
              QDialog::Accepted);
    EXPECT_EQ(name, QStringLiteral("Pump station 3!"));
}

} // namespace
