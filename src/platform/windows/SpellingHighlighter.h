#pragma once

#include <QSyntaxHighlighter>

class SpellChecker;

// Underlines misspelled words as the text changes. The underline is a display format only: it is
// not part of the document, so it never reaches the saved text.
class SpellingHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    SpellingHighlighter(QTextDocument* document, const SpellChecker& checker);

protected:
    void highlightBlock(const QString& text) override;

private:
    const SpellChecker& checker_;
};
