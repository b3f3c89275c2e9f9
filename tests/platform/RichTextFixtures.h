/*
 * Builders for small rich-text documents: a run from text, a bold copy of a run, a paragraph from
 * runs, and a document from paragraphs with Arial as its default font. There is also a reader for
 * RTF fixture files and a printer that shows a document as its written RTF in gtest failure
 * messages.
 */
#pragma once

#include "platform/RichText.h"
#include "platform/RtfWriter.h"

#include <QFile>
#include <QString>
#include <initializer_list>

// Small builders for rich-text documents in tests.

inline RichTextRun TextRun(const QString& text)
{
    RichTextRun run;
    run.text = text;
    return run;
}

inline RichTextRun BoldRun(RichTextRun run)
{
    run.bold = true;
    return run;
}

inline RichTextParagraph ParagraphOf(std::initializer_list<RichTextRun> runs)
{
    RichTextParagraph p;
    for (const RichTextRun& r : runs)
        p.runs.push_back(r);
    return p;
}

inline RichTextDocument DocumentOf(std::initializer_list<RichTextParagraph> paragraphs)
{
    RichTextDocument d;
    d.defaultFont = QStringLiteral("Arial");
    for (const RichTextParagraph& p : paragraphs)
        d.paragraphs.push_back(p);
    return d;
}

inline QByteArray RtfFixture(const char* name)
{
    QFile f(QStringLiteral(CORVANEL_SOURCE_DIR "/tests/fixtures/rtf/") + QString::fromLatin1(name));
    // A missing or unreadable fixture gives an empty byte array rather than a failure, so a test
    // reads it as empty input.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Failure messages show a document as the RTF that stands for it.
inline void PrintTo(const RichTextDocument& d, std::ostream* os)
{
    *os << WriteRtf(d).toStdString();
}
