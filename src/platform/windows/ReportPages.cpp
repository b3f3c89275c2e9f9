#include "platform/windows/ReportPages.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextObjectInterface>
#include <QTextTable>
#include <cmath>

namespace {

// Layout units: pixels of a 1200 dpi device.
constexpr double LayoutDpi = 1200.0;
constexpr double MarginLeftMm = 15.0;
constexpr double MarginRightMm = 15.0;
constexpr double MarginTopMm = 12.0;
constexpr double MarginBottomMm = 12.0;
constexpr double BlockGapMm = 3.0; // between the header or footer and the body

double units(double mm)
{
    return mm / 25.4 * LayoutDpi;
}

const QString PictureScheme = QStringLiteral("report-picture:");
constexpr int PictureObjectType = QTextFormat::UserObject + 17;
constexpr int PictureNameProperty = QTextFormat::UserProperty + 17;

// Draws the document's pictures where the template placed them, at the painter's resolution.
class PictureObject : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    explicit PictureObject(const ReportDocument& document) : document_(document) {}

    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat& format) override
    {
        const ReportPicture* p = document_.picture(format.property(PictureNameProperty).toString());
        return p ? QSizeF(units(p->sizeMm.width()), units(p->sizeMm.height())) : QSizeF();
    }

    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                    const QTextFormat& format) override
    {
        const ReportPicture* p = document_.picture(format.property(PictureNameProperty).toString());
        if (!p || !p->paint)
            return;
        painter->save();
        painter->setClipRect(rect, Qt::IntersectClip);
        p->paint(*painter, rect);
        painter->restore();
    }

private:
    const ReportDocument& document_;
};

QImage layoutDevice()
{
    QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    const int dpm = static_cast<int>(std::lround(LayoutDpi / 0.0254));
    device.setDotsPerMeterX(dpm);
    device.setDotsPerMeterY(dpm);
    return device;
}

// Turns the img elements that stand for pictures into objects the picture handler draws.
void bindPictures(QTextDocument& doc)
{
    QTextCursor cursor(&doc);
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!format.isImageFormat())
                continue;
            const QString name = format.toImageFormat().name();
            if (!name.startsWith(PictureScheme))
                continue;
            QTextCharFormat object;
            object.setObjectType(PictureObjectType);
            object.setProperty(PictureNameProperty, name.mid(PictureScheme.size()));
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(object);
        }
    }
}

QString withPageNumbers(QString html, int page, int pages)
{
    html.replace(ReportPageNumberToken, QString::number(page));
    html.replace(ReportPageCountToken, QString::number(pages));
    return html;
}

QAbstractTextDocumentLayout::PaintContext blackOnWhite(const QRectF& clip)
{
    // Reports are paper: the screen's colour theme does not apply.
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    context.palette.setColor(QPalette::WindowText, Qt::black);
    context.palette.setColor(QPalette::Link, Qt::blue);
    context.clip = clip;
    return context;
}

} // namespace

struct ReportPages::Impl
{
    QImage device = layoutDevice();
    QTextDocument body;
    std::unique_ptr<PictureObject> pictures;
    QString css;
    QString header;
    QString footer;
    double width = 0;
    double headerHeight = 0;
    double footerHeight = 0;
    double bodyHeight = 0;

    void prepare(QTextDocument& doc, const ReportDocument& document)
    {
        doc.documentLayout()->setPaintDevice(&device);
        doc.setDocumentMargin(0);
        doc.setUseDesignMetrics(true);
        if (!pictures)
            pictures = std::make_unique<PictureObject>(document);
        doc.documentLayout()->registerHandler(PictureObjectType, pictures.get());
    }

    // A header or footer with its numbers; its height when the fragment is empty is 0.
    std::unique_ptr<QTextDocument> block(const QString& fragment, int page, int pages,
                                         const ReportDocument& document)
    {
        auto doc = std::make_unique<QTextDocument>();
        prepare(*doc, document);
        doc->setDefaultStyleSheet(css);
        doc->setHtml(withPageNumbers(fragment, page, pages));
        bindPictures(*doc);
        doc->setTextWidth(width);
        return doc;
    }
};

ReportPages::ReportPages(const FilledReport& filled, const ReportDocument& document)
    : document_(document), d_(std::make_unique<Impl>())
{
    d_->css = filled.css;
    d_->header = filled.pageHeader;
    d_->footer = filled.pageFooter;
    d_->width = units(pageSizeMm().width() - MarginLeftMm - MarginRightMm);
    // Measured with wide numbers, so no page's header or footer outgrows its room.
    if (!d_->header.trimmed().isEmpty())
        d_->headerHeight = d_->block(d_->header, 9999, 9999, document_)->size().height() + units(BlockGapMm);
    if (!d_->footer.trimmed().isEmpty())
        d_->footerHeight = d_->block(d_->footer, 9999, 9999, document_)->size().height() + units(BlockGapMm);
    const double contentHeight = units(pageSizeMm().height() - MarginTopMm - MarginBottomMm);
    d_->bodyHeight = std::max(contentHeight / 4, contentHeight - d_->headerHeight - d_->footerHeight);

    d_->prepare(d_->body, document_);
    d_->body.setHtml(filled.body);
    bindPictures(d_->body);
    d_->body.setPageSize(QSizeF(d_->width, d_->bodyHeight));
}

ReportPages::~ReportPages() = default;

int ReportPages::pageCount() const
{
    return std::max(1, d_->body.pageCount());
}

const QTextDocument& ReportPages::body() const
{
    return d_->body;
}

void ReportPages::paintPage(QPainter& painter, int page, const QRectF& sheet) const
{
    const int pages = pageCount();
    painter.save();
    painter.translate(sheet.topLeft());
    const double scale = sheet.width() / units(pageSizeMm().width());
    painter.scale(scale, scale);
    painter.translate(units(MarginLeftMm), units(MarginTopMm));

    if (d_->headerHeight > 0) {
        auto header = d_->block(d_->header, page + 1, pages, document_);
        header->documentLayout()->draw(&painter, blackOnWhite(QRectF(0, 0, d_->width, d_->headerHeight)));
    }

    painter.save();
    painter.translate(0, d_->headerHeight);
    painter.setClipRect(QRectF(0, 0, d_->width, d_->bodyHeight));
    painter.translate(0, -page * d_->bodyHeight);
    d_->body.documentLayout()->draw(
        &painter, blackOnWhite(QRectF(0, page * d_->bodyHeight, d_->width, d_->bodyHeight)));
    painter.restore();

    if (d_->footerHeight > 0) {
        auto footer = d_->block(d_->footer, page + 1, pages, document_);
        painter.translate(0, d_->headerHeight + d_->bodyHeight + units(BlockGapMm));
        footer->documentLayout()->draw(&painter, blackOnWhite(QRectF(0, 0, d_->width, d_->footerHeight)));
    }
    painter.restore();
}

const ReportPicture* ReportPages::pictureOf(const QTextFormat& format) const
{
    if (format.objectType() != PictureObjectType)
        return nullptr;
    return document_.picture(format.property(PictureNameProperty).toString());
}

QImage ReportPages::pageImage(int page, int dotsPerInch) const
{
    const QSize size(static_cast<int>(std::lround(pageSizeMm().width() / 25.4 * dotsPerInch)),
                     static_cast<int>(std::lround(pageSizeMm().height() / 25.4 * dotsPerInch)));
    QImage image(size, QImage::Format_RGB32);
    const int dpm = static_cast<int>(std::lround(dotsPerInch / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    paintPage(painter, page, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

QByteArray ReportPages::picturePng(const ReportPicture& picture, int dotsPerInch)
{
    const QSize size(
        std::max(1, static_cast<int>(std::lround(picture.sizeMm.width() / 25.4 * dotsPerInch))),
        std::max(1, static_cast<int>(std::lround(picture.sizeMm.height() / 25.4 * dotsPerInch))));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    if (picture.paint) {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        picture.paint(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

#include "ReportPages.moc"
