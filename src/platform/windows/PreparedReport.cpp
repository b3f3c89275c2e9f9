/*
 * Prepares a report once and turns it into files, print or bytes. prepare loads the template named
 * by the document. The constructor fills it for paged output and builds the ReportPages that PDF,
 * image, RTF, XLSX and printing all draw from, while HTML fills the template again as a single
 * file. render produces one byte array per output file, and write saves each to the name
 * outputFiles gives it.
 */
#include "platform/windows/PreparedReport.h"

#include "platform/AtomicFile.h"
#include "platform/ReportRtfWriter.h"
#include "platform/ReportXlsxWriter.h"
#include "platform/windows/GifEncoder.h"
#include "platform/windows/ReportFlowReader.h"
#include "platform/windows/ReportPages.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

const ReportFormatDetails& DetailsOf(ReportFormat format)
{
    // Rows are looked up by the format's enum value; the last field marks formats written as one
    // file per page.
    static const ReportFormatDetails details[] = {
        {QStringLiteral("PDF"), QStringLiteral("pdf"), QStringLiteral("PDF document (*.pdf)"), false},
        {QStringLiteral("XLS"), QStringLiteral("xlsx"), QStringLiteral("Excel workbook (*.xlsx)"), false},
        {QStringLiteral("RTF"), QStringLiteral("rtf"), QStringLiteral("Rich text document (*.rtf)"), false},
        {QStringLiteral("HTM"), QStringLiteral("html"), QStringLiteral("HTML document (*.html *.htm)"),
         false},
        {QStringLiteral("JPG"), QStringLiteral("jpg"), QStringLiteral("JPEG image (*.jpg *.jpeg)"), true},
        {QStringLiteral("GIF"), QStringLiteral("gif"), QStringLiteral("GIF image (*.gif)"), true},
        {QStringLiteral("BMP"), QStringLiteral("bmp"), QStringLiteral("Bitmap image (*.bmp)"), true},
        {QStringLiteral("TIFF"), QStringLiteral("tiff"), QStringLiteral("TIFF image (*.tiff *.tif)"), true},
    };
    return details[static_cast<int>(format)];
}

PreparedReport::PreparedReport(ReportTemplate layout, const ReportDocument& document)
    : template_(std::move(layout)), document_(document)
{
    // In the paged fill each picture is referred to as "report-picture:" followed by its name.
    const FilledReport filled = template_.fill(
        document_, ReportTemplate::Output::Paged,
        [](const QString& name, const ReportPicture&) { return QStringLiteral("report-picture:") + name; });
    pages_ = std::make_unique<ReportPages>(filled, document_);
}

PreparedReport::~PreparedReport() = default;

std::unique_ptr<PreparedReport> PreparedReport::prepare(const QString& programFolder,
                                                        const ReportDocument& document, QString* error)
{
    // A template that cannot be loaded yields null, with *error as load left it.
    auto layout = ReportTemplate::load(ReportTemplatePath(programFolder, document.templateName()), error);
    if (!layout)
        return nullptr;
    return std::unique_ptr<PreparedReport>(new PreparedReport(std::move(*layout), document));
}

int PreparedReport::pageCount() const
{
    return pages_->pageCount();
}

QStringList PreparedReport::outputFiles(ReportFormat format, const QString& path) const
{
    if (!DetailsOf(format).pagePerFile)
        return {path};
    const QFileInfo info(path);
    // Pages after the first take -2, -3 and so on before the last suffix. A three-page
    // "archive.tar.gz" gives archive.tar.gz, archive.tar-2.gz and archive.tar-3.gz, and a name
    // without a suffix just gets -2, -3.
    const QString stem = info.suffix().isEmpty() ? path : path.left(path.size() - info.suffix().size() - 1);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    QStringList files{path};
    for (int page = 2; page <= pageCount(); ++page)
        files << stem + QLatin1Char('-') + QString::number(page) + suffix;
    return files;
}

QByteArray PreparedReport::pdf() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // At 1200 dots per inch with no margins, sheet covers the whole A4 page in device units.
        writer.setResolution(1200);
        writer.setCreator(QStringLiteral(" "));
        QPainter painter(&writer);
        const QRectF sheet(0, 0, writer.width(), writer.height());
        for (int page = 0; page < pageCount(); ++page) {
            if (page > 0)
                writer.newPage();
            pages_->paintPage(painter, page, sheet);
        }
    }
    return bytes;
}

QString PreparedReport::html() const
{
    // Pictures are embedded as base64 PNG data addresses at ImageDotsPerInch, so the HTML stands
    // alone; only the filled body is returned.
    return template_
        .fill(document_, ReportTemplate::Output::OneFile,
              [](const QString&, const ReportPicture& picture) {
                  return QStringLiteral("data:image/png;base64,") +
                         QString::fromLatin1(ReportPages::picturePng(picture, ImageDotsPerInch).toBase64());
              })
        .body;
}

std::optional<QList<QByteArray>> PreparedReport::render(ReportFormat format, QString* error) const
{
    switch (format) {
    case ReportFormat::Pdf:
        return QList<QByteArray>{pdf()};
    case ReportFormat::Html:
        return QList<QByteArray>{html().toUtf8()};
    case ReportFormat::Rtf:
        return QList<QByteArray>{ReportRtfBytes(ReadReportFlow(*pages_, ImageDotsPerInch))};
    case ReportFormat::Xls: {
        auto bytes = ReportXlsxBytes(ReadReportFlow(*pages_, ImageDotsPerInch), error);
        if (!bytes)
            return std::nullopt;
        return QList<QByteArray>{*bytes};
    }
    case ReportFormat::Jpeg:
    case ReportFormat::Gif:
    case ReportFormat::Bmp:
    case ReportFormat::Tiff:
        break;
    }
    // Image formats give one encoded page per entry, in page order, and the first page that fails
    // ends the whole render.
    QList<QByteArray> files;
    for (int page = 0; page < pageCount(); ++page) {
        const QImage image = pages_->pageImage(page, ImageDotsPerInch);
        if (format == ReportFormat::Gif) {
            auto gif = EncodeGif(image, error);
            if (!gif)
                return std::nullopt;
            files << *gif;
            continue;
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format == ReportFormat::Jpeg  ? "jpeg"
                                     : format == ReportFormat::Bmp ? "bmp"
                                                                   : "tiff");
        if (format == ReportFormat::Jpeg)
            writer.setQuality(90);
        if (!writer.write(image)) {
            if (error)
                *error = writer.errorString();
            return std::nullopt;
        }
        files << bytes;
    }
    return files;
}

bool PreparedReport::write(ReportFormat format, const QString& path, QString* error) const
{
    QString reason;
    // Rendering is done in full before anything is written, so a failed render leaves no file.
    const auto contents = render(format, &reason);
    const QStringList files = outputFiles(format, path);
    if (!contents) {
        if (error)
            *error = QStringLiteral("The report could not be written to \"%1\": %2")
                         .arg(QDir::toNativeSeparators(path), reason);
        return false;
    }
    // Files are written one by one. A failure stops there, and the pages written before it stay.
    for (int i = 0; i < files.size() && i < contents->size(); ++i) {
        if (!WriteFileAtomically(files[i], contents->at(i), &reason)) {
            if (error)
                *error = QStringLiteral("The report could not be written to \"%1\": %2")
                             .arg(QDir::toNativeSeparators(files[i]), reason);
            return false;
        }
    }
    return true;
}

bool PreparedReport::print(QPrinter& printer) const
{
    // Full page puts the painter's origin at the paper corner, and sheet below is the paper
    // rectangle shifted by the printable area's offset.
    printer.setFullPage(true);
    int first = 0;
    int last = pageCount() - 1;
    // The dialog counts pages from 1, so pages 2 to 4 become indexes 1 to 3, and a To page of 0
    // runs to the last page.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(0, printer.fromPage() - 1);
        last = std::min(last, printer.toPage() > 0 ? printer.toPage() - 1 : last);
    }
    QPainter painter(&printer);
    // No active painter means the printer could not begin, and nothing is printed.
    if (!painter.isActive())
        return false;
    const QRectF sheet = printer.paperRect(QPrinter::DevicePixel)
                             .translated(-printer.pageRect(QPrinter::DevicePixel).topLeft());
    for (int page = first; page <= last; ++page) {
        if (page > first)
            printer.newPage();
        pages_->paintPage(painter, page, sheet);
    }
    // The result is whether the printer finished the job.
    return painter.end();
}
