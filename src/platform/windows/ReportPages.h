#pragma once

#include "platform/ReportDocument.h"
#include "platform/ReportTemplate.h"

#include <QImage>
#include <QSizeF>
#include <memory>

class QPainter;
class QRectF;
class QTextDocument;
class QTextFormat;

// A filled report laid out once on A4 pages: the body flows over the pages, the page header and
// footer repeat on each with its number. Layout happens at a fixed high resolution, independent of
// the screen, so the preview, the printer, the PDF and the images break pages alike.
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
