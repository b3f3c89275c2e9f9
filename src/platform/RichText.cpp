/*
 * Builds the rich-text model's plain-text views and its runs. A paragraph's text concatenates its
 * runs, a document's text joins its paragraphs with newlines, and append merges a run into the
 * previous one when their formats match.
 */
#include "platform/RichText.h"

#include <QStringList>

QString RichTextParagraph::plainText() const
{
    QString text;
    for (const RichTextRun& run : runs)
        text += run.text;
    return text;
}

void RichTextParagraph::append(const RichTextRun& run)
{
    if (run.text.isEmpty())
        return;
    if (!runs.empty() && runs.back().sameFormat(run))
        runs.back().text += run.text;
    else
        runs.push_back(run);
}

QString RichTextDocument::plainText() const
{
    QString text;
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        if (i > 0)
            text += QLatin1Char('\n');
        text += paragraphs[i].plainText();
    }
    return text;
}

RichTextDocument PlainTextDocument(const QString& text)
{
    RichTextDocument document;
    QString normalised = text;
    // Replacing CR LF first makes it one break rather than two once the lone CRs are replaced.
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString& line : normalised.split(QLatin1Char('\n'))) {
        RichTextParagraph paragraph;
        RichTextRun run;
        run.text = line;
        // An empty line gives a paragraph with no runs, since append drops empty text.
        paragraph.append(run);
        document.paragraphs.push_back(std::move(paragraph));
    }
    return document;
}
