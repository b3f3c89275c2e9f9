/*
 * Turns each drive series' document texts into the rows of the documentation list, and opens a
 * chosen row. BuildList keeps a text only as a web address or as a plain file name, and marks the
 * file names as PDF. OpenLink routes a row by that mark. A PDF row first needs a viewer and an
 * existing file in the program folder; an address goes straight to the opener.
 */
#include "app/DriveDocuments.h"

#include "platform/DocumentOpener.h"
#include "platform/Prompter.h"

#include <QDir>
#include <QFileInfo>

namespace DriveDocuments {

namespace {

bool isWebAddress(const QString& text)
{
    return text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

} // namespace

// A name is rejected if it is empty, holds any slash, backslash or colon, is "." or "..", or
// starts with '-'. Whatever is left names an entry directly inside the program folder.
bool IsPlainFileName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QLatin1Char(':')) && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.startsWith(QLatin1Char('-'));
}

std::vector<DocumentationLine> BuildList(const std::vector<SeriesDocuments>& series)
{
    using Kind = DocumentationLine::Kind;
    std::vector<DocumentationLine> lines;
    // Counted across all series, so MaxLinks caps the whole list. Once the cap is hit, later
    // series still get their heading and blank lines, with no documents under them.
    int links = 0;
    for (const SeriesDocuments& s : series) {
        const QString quick = s.quickStartGuide.trimmed();
        const QString manual = s.technicalManual.trimmed();
        // The texts are trimmed first, so a series whose texts are empty or only whitespace gets
        // no heading at all.
        if (quick.isEmpty() && manual.isEmpty())
            continue;
        lines.push_back({Kind::Heading, s.displayName, {}, {}, false});
        lines.push_back({Kind::Blank, {}, {}, {}, false});
        const std::pair<QString, QString> documents[] = {{QStringLiteral("Quick Start Guide"), quick},
                                                         {QStringLiteral("Technical Manual"), manual}};
        for (const auto& [label, target] : documents) {
            if (target.isEmpty() || links >= MaxLinks)
                continue;
            DocumentationLine line{Kind::Document, label, {}, target, false};
            // A text that is neither a web address nor a plain file name, such as
            // "docs/manual.pdf", reaches the last branch. It is dropped without a row and without
            // counting a link.
            if (isWebAddress(target)) {
                line.linkText = QStringLiteral("View (Online Document/Internet Required)");
            } else if (IsPlainFileName(target)) {
                line.pdf = true;
                // Only the quick start label gains " (PDF)"; the manual keeps its plain label.
                if (label.startsWith(QLatin1String("Quick")))
                    line.text = QStringLiteral("Quick Start Guide (PDF)");
                line.linkText = QStringLiteral("View (PDF Document)");
            } else {
                continue;
            }
            lines.push_back(line);
            ++links;
        }
        lines.push_back({Kind::Blank, {}, {}, {}, false});
    }
    return lines;
}

} // namespace DriveDocuments

DocumentCommands::DocumentCommands(QString programFolder, DocumentOpener& opener, Prompter& prompter,
                                   std::function<bool()> pdfViewerInstalled)
    : folder_(std::move(programFolder)), opener_(opener), prompter_(prompter),
      pdfViewerInstalled_(std::move(pdfViewerInstalled))
{}

void DocumentCommands::Open_PDF_File(const QString& fileName) const
{
    // A check function that was never set counts as no viewer installed.
    if (!pdfViewerInstalled_ || !pdfViewerInstalled_()) {
        prompter_.information(
            QStringLiteral("This option requires a PDF viewer to be installed on your PC."));
        return;
    }
    const QString path = QDir(folder_).absoluteFilePath(fileName);
    // The name is checked again here because Open_PDF_File is public and may get any name. A name
    // with a folder part and a file that does not exist both give the same message.
    if (!DriveDocuments::IsPlainFileName(fileName) || !QFileInfo(path).isFile()) {
        prompter_.error(QStringLiteral("PDF File not found!"));
        return;
    }
    opener_.open(path);
}

void DocumentCommands::Open_Web_File(const QString& address) const
{
    // OpenLink sends here every row not marked PDF, and BuildList makes those only from http and
    // https texts.
    opener_.open(address);
}

void DocumentCommands::OpenLink(const DocumentationLine& line) const
{
    if (line.pdf)
        Open_PDF_File(line.target);
    else
        Open_Web_File(line.target);
}
