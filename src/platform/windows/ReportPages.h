#pragma once

#include "platform/ReportDocument.h"
#include "platform/ReportTemplate.h"

#include <QImage>
#include <QSizeF>
#include <memory>

class QPainter;
class QRectF;
class QTextBlock;
class QTextDocument;
class QTextFormat;
class QTextTable;

// A filled report laid out once on A4 pages: the body is broken into pages between its lines and
// table rows (a row stays whole, a heading goes with the row after it, a table's header rows show
// again atop each page it continues on), and the page header and footer repeat on each page with
// its number. Layout happens at a fixed high resolution, independent of the screen, and every
// output draws these pages, so the preview, the printer, the PDF and the images break pages alike.
class ReportPages
{
public:
    ReportPages(const FilledReport& filled, const ReportDocument& document);
    ~ReportPages();
    ReportPages(const ReportPages&) = delete;
    ReportPages& operator=(const ReportPages&) = delete;

    static QSizeF pageSizeMm() { return {210.0, 297.0}; }

    int pageCount() const;
    // Paints the page (numbered from 0) so that the whole sheet fills the rectangle.
    void paintPage(QPainter& painter, int page, const QRectF& sheet) const;
    // The page as an image at the resolution, on white.
    QImage pageImage(int page, int dotsPerInch) const;

    // The body as laid out (for the writers that follow its structure).
    const QTextDocument& body() const;
    // The page (from 0) on which a block of the body starts.
    int pageOf(const QTextBlock& block) const;
    // Whether a row of a body table stays on the page of the row after it (a heading, a header row).
    bool keptWithNext(const QTextTable& table, int row) const;
    // The page header or footer laid out with the page number and count as the template's tokens;
    // nothing when the template has none.
    std::unique_ptr<QTextDocument> pageBlock(bool footer) const;
    const ReportDocument& document() const { return document_; }

    // The picture an object character of the body stands for; nullptr for other characters.
    const ReportPicture* pictureOf(const QTextFormat& format) const;

    // A picture of the document drawn into a PNG at the resolution.
    static QByteArray picturePng(const ReportPicture& picture, int dotsPerInch);

private:
    struct Impl;
    ReportDocument document_;
    std::unique_ptr<Impl> d_;
};
