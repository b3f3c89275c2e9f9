#pragma once

#include "platform/ReportDocument.h"
#include "platform/ReportTemplate.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QPrinter;
class ReportPages;

// The export formats, in the order of the report windows' buttons.
enum class ReportFormat
{
    Pdf,
    Xls,
    Rtf,
    Html,
    Jpeg,
    Gif,
    Bmp,
    Tiff,
};

struct ReportFormatDetails
{
    QString button;    // the caption of its button
    QString extension; // without the dot
    QString filter;    // for the file dialog
    bool pagePerFile;  // an image: one file per page
};
const ReportFormatDetails& DetailsOf(ReportFormat format);

// A report ready for output: its template read anew from the program folder, filled with the
// document and laid out on pages. Every output is made from this one preparation.
class PreparedReport
{
public:
    // Nothing when the template is missing or unusable (*error names the file and the reason).
    static std::unique_ptr<PreparedReport> prepare(const QString& programFolder,
                                                   const ReportDocument& document, QString* error);
    ~PreparedReport();

    const ReportPages& pages() const { return *pages_; }
    int pageCount() const;

    // The files an export to the path writes: the path itself, and for images "name-2.ext" and so
    // on for the pages after the first.
    QStringList outputFiles(ReportFormat format, const QString& path) const;
    // Writes each file atomically; a file that cannot be written keeps its old content and the
    // result is false with the file and the reason in *error.
    bool write(ReportFormat format, const QString& path, QString* error) const;

    // The bytes of each output file, in the order of outputFiles.
    std::optional<QList<QByteArray>> render(ReportFormat format, QString* error) const;
    QByteArray pdf() const;
    QString html() const;

    // Prints the pages the printer's range selects (all when it selects none); false when the
    // printer could not be started.
    bool print(QPrinter& printer) const;

    static constexpr int ImageDotsPerInch = 150;

private:
    PreparedReport(ReportTemplate layout, const ReportDocument& document);

    ReportTemplate template_;
    ReportDocument document_;
    std::unique_ptr<ReportPages> pages_;
};
