#include "RichTextFixtures.h"
#include "platform/RtfReader.h"
#include "platform/RtfWriter.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A document with every feature the writer has: formats, sizes, fonts, colours, alignment and
// indents, characters beyond ASCII, RTF syntax as text, tabs, line breaks, and a run long enough
// to be wrapped over several lines.
RichTextDocument Everything(bool beyondSixteenBits)
{
    RichTextRun red = BoldRun(TextRun(QStringLiteral("red bold")));
    red.colour = RichColour{255, 0, 0};
    red.underline = true;
    RichTextRun mono = TextRun(QStringLiteral("mono 10 pt"));
    mono.fontFamily = QStringLiteral("Courier New");
    mono.halfPoints = 20;
    mono.italic = true;
    RichTextParagraph centred = ParagraphOf({TextRun(QStringLiteral("[DEVICE END]"))});
    centred.alignment = RichAlignment::Centre;
    centred.leftIndent = 720;
    centred.firstLineIndent = -360;
    QString wide = QStringLiteral("caf\u00e9 \u20ac \u65e5\u672c\u8a9e \u041f\u0440\u0438\u0432\u043e\u0434");
    if (beyondSixteenBits)
        wide += QStringLiteral(" \U0001F600");
    QString longRun;
    for (int i = 0; i < 60; ++i)
        longRun += QStringLiteral("word%1 ").arg(i);
    return DocumentOf(
        {ParagraphOf({TextRun(QStringLiteral("Motor ")), red, TextRun(QStringLiteral(" and ")), mono}),
         centred, ParagraphOf({TextRun(wide)}),
         ParagraphOf({TextRun(QStringLiteral("back\\slash {braces} tab\there\nnext line"))}),
         ParagraphOf({TextRun(longRun + QString(250, QLatin1Char('z')))})});
}

QString Normalised(QString text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.replace(QChar(0x00a0), QLatin1Char(' ')).replace(blanks, QStringLiteral(" ")).trimmed();
}

// Runs a converter on the RTF and gives its standard output as UTF-8 text.
QString Convert(const QString& program, QStringList arguments, const QByteArray& rtf)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        ADD_FAILURE() << program.toStdString() << " is not installed (scripts/deps.sh installs it)";
        return {};
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("info.rtf"));
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(rtf);
    f.close();
    QProcess process;
    arguments << file;
    process.start(path, arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// What unrtf reads from the RTF, as text. Its configuration prints comments as <!-- --> and
// characters beyond ASCII as &#N; (the two halves of a character beyond 16 bits each as its own
// number).
QString UnrtfText(const QByteArray& rtf)
{
    QString out = Convert(QStringLiteral("unrtf"),
                          {QStringLiteral("-P"), QStringLiteral(CORVANEL_SOURCE_DIR "/tests/fixtures/unrtf"),
                           QStringLiteral("--text")},
                          rtf);
    static const QRegularExpression comment(QStringLiteral("<!--.*?-->"));
    out.remove(comment);
    static const QRegularExpression number(QStringLiteral("&#(\\d+);"));
    QString decoded;
    qsizetype at = 0;
    for (auto it = number.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        decoded += out.mid(at, m.capturedStart() - at) + QChar(char16_t(m.captured(1).toUInt()));
        at = m.capturedEnd();
    }
    decoded += out.mid(at);
    return decoded;
}

// A paragraph with Windows paths after `letters` letters: over the lengths 0 to 199 a backslash
// comes at every place where the writer may end a line.
RichTextDocument PathAfter(int letters)
{
    return DocumentOf({ParagraphOf({TextRun(QString(letters, QLatin1Char('p')) +
                                            QStringLiteral(" C:\\Old\\par {x} \\\\server\\share\\ end"))})});
}

TEST(RtfIndependentReaders, UnrtfReadsOurTextAsWeWroteIt)
{
    const RichTextDocument document = Everything(true);
    EXPECT_EQ(Normalised(UnrtfText(WriteRtf(document))), Normalised(document.plainText()));
}

TEST(RtfIndependentReaders, UnrtfReadsWindowsPathsAtEveryLinePositionAsWeDo)
{
    for (int letters = 0; letters < 200; ++letters) {
        const QByteArray rtf = WriteRtf(PathAfter(letters));
        const QString ours = Normalised(ReadRtf(rtf).document.plainText());
        EXPECT_EQ(Normalised(UnrtfText(rtf)), ours) << letters << "\n" << rtf.constData();
    }
}

TEST(RtfIndependentReaders, PandocReadsOurTextAsWeWroteIt)
{
    // Pandoc reads each half of a character beyond 16 bits on its own, so the text has none.
    const RichTextDocument document = Everything(false);
    const QString out = Convert(QStringLiteral("pandoc"),
                                {QStringLiteral("-f"), QStringLiteral("rtf"), QStringLiteral("-t"),
                                 QStringLiteral("plain"), QStringLiteral("--wrap=none")},
                                WriteRtf(document));
    EXPECT_EQ(Normalised(out), Normalised(document.plainText()));

    // The paths at every line position, in one document.
    RichTextDocument paths = DocumentOf({});
    for (int letters = 0; letters < 200; ++letters)
        paths.paragraphs.push_back(PathAfter(letters).paragraphs[0]);
    const QByteArray rtf = WriteRtf(paths);
    const QString pandoc = Convert(QStringLiteral("pandoc"),
                                   {QStringLiteral("-f"), QStringLiteral("rtf"), QStringLiteral("-t"),
                                    QStringLiteral("plain"), QStringLiteral("--wrap=none")},
                                   rtf);
    EXPECT_EQ(Normalised(pandoc), Normalised(ReadRtf(rtf).document.plainText()));
}

} // namespace
