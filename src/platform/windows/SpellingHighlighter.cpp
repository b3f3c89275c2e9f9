/*
 * Underlines, in red spell-check style, each word of a text block that the checker rejects.
 * QSyntaxHighlighter calls highlightBlock again for every block whose text changes.
 */
#include "platform/windows/SpellingHighlighter.h"

#include "platform/SpellChecker.h"

SpellingHighlighter::SpellingHighlighter(QTextDocument* document, const SpellChecker& checker)
    : QSyntaxHighlighter(document), checker_(checker)
{}

void SpellingHighlighter::highlightBlock(const QString& text)
{
    QTextCharFormat misspelled;
    misspelled.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    misspelled.setUnderlineColor(Qt::red);
    // Each word is cut from the block by its own start and length before it is checked.
    for (const SpellingWord& w : SpellingWords(text))
        if (!checker_.isCorrect(text.mid(w.start, w.length)))
            setFormat(int(w.start), int(w.length), misspelled);
}
