#include "platform/windows/ReportPages.h"

#include "platform/ReportPageBreaks.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextObjectInterface>
#include <QTextTable>
#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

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

// The pieces of the body that page breaks keep whole, in order down the body: each line of text
// outside tables and each table row with all its cells. Heading rows (marked by the template) and a
// table's header rows stay with the piece after them.
class BodyPieces
{
public:
    BodyPieces(QTextDocument& body, double pageHeight) : body_(body), pageHeight_(pageHeight) {}

    // Takes the template's heading marks out of the text, remembering their rows and blocks.
    void takeHeadingMarks()
    {
        const QString mark(ReportKeepWithNextToken);
        QTextCursor at(&body_);
        while (!(at = body_.find(mark, at)).isNull()) {
            if (const QTextTable* table = at.currentTable())
                keptRows_.insert({table, table->cellAt(at).row()});
            else
                keptBlocks_.insert(at.blockNumber());
            at.removeSelectedText();
        }
    }

    std::vector<ReportBodyPiece> collect()
    {
        pieces_.clear();
        frame(body_.rootFrame());
        return std::move(pieces_);
    }

    bool keptWithNext(const QTextTable* table, int row) const { return keptRows_.contains({table, row}); }

    // The block's box in the body.
    QRectF box(const QTextBlock& block) const { return body_.documentLayout()->blockBoundingRect(block); }

private:
    void frame(const QTextFrame* f)
    {
        for (auto it = f->begin(); !it.atEnd(); ++it) {
            if (const QTextFrame* child = it.currentFrame()) {
                if (const auto* t = qobject_cast<const QTextTable*>(child))
                    table(*t);
                else
                    frame(child);
            } else {
                lines(it.currentBlock(), keptBlocks_.contains(it.currentBlock().blockNumber()));
            }
        }
    }

    void lines(const QTextBlock& block, bool keep)
    {
        const QTextLayout* layout = block.layout();
        if (!block.isVisible() || !layout || layout->lineCount() == 0)
            return;
        const double origin = box(block).top() - layout->boundingRect().top();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            ReportBodyPiece piece;
            piece.top = origin + line.y();
            piece.bottom = piece.top + line.height();
            piece.keepWithNext = keep && i + 1 == layout->lineCount();
            pieces_.push_back(std::move(piece));
        }
    }

    void table(const QTextTable& t)
    {
        const int number = tables_++;
        const int headerRows = t.format().headerRowCount();
        int spannedTo = -1; // the last row a cell spanning down from an earlier row reaches
        for (int r = 0; r < t.rows(); ++r) {
            ReportBodyPiece piece;
            piece.table = number;
            piece.tableHeader = r < headerRows;
            piece.top = std::numeric_limits<double>::max();
            piece.bottom = std::numeric_limits<double>::lowest();
            for (int c = 0; c < t.columns(); ++c) {
                const QTextTableCell cell = t.cellAt(r, c);
                if (!cell.isValid() || cell.row() != r || cell.column() != c)
                    continue;
                piece.top = std::min(piece.top, box(cell.firstCursorPosition().block()).top());
                piece.bottom = std::max(piece.bottom, box(cell.lastCursorPosition().block()).bottom());
                spannedTo = std::max(spannedTo, r + cell.rowSpan() - 1);
            }
            if (piece.top > piece.bottom)
                continue; // every cell spans down from above
            piece.keepWithNext = piece.tableHeader || r < spannedTo || keptWithNext(&t, r);
            if (piece.bottom - piece.top > pageHeight_ / 2)
                piece.innerBreaks = lineBreaks(t, r);
            pieces_.push_back(std::move(piece));
        }
    }

    // Where a row taller than a page may be broken: below a line of one of its cells that no line
    // of another cell crosses.
    std::vector<double> lineBreaks(const QTextTable& t, int row) const
    {
        std::vector<std::pair<double, double>> spans;
        for (int c = 0; c < t.columns(); ++c) {
            const QTextTableCell cell = t.cellAt(row, c);
            if (!cell.isValid() || cell.row() != row || cell.column() != c)
                continue;
            const int end = cell.lastPosition();
            for (QTextBlock b = cell.firstCursorPosition().block(); b.isValid() && b.position() <= end;
                 b = b.next()) {
                const QTextLayout* layout = b.layout();
                if (!layout)
                    continue;
                const double origin = box(b).top() - layout->boundingRect().top();
                for (int i = 0; i < layout->lineCount(); ++i)
                    spans.emplace_back(origin + layout->lineAt(i).y(),
                                       origin + layout->lineAt(i).y() + layout->lineAt(i).height());
            }
        }
        std::vector<double> out;
        for (const auto& [top, bottom] : spans) {
            const bool crossed = std::any_of(spans.begin(), spans.end(), [at = bottom](const auto& s) {
                return s.first < at && at < s.second;
            });
            if (!crossed)
                out.push_back(bottom);
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    QTextDocument& body_;
    double pageHeight_;
    std::set<std::pair<const QTextTable*, int>> keptRows_;
    std::set<int> keptBlocks_;
    std::vector<ReportBodyPiece> pieces_;
    int tables_ = 0;
};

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
    std::vector<ReportPageSlice> pages;
    std::unique_ptr<BodyPieces> pieces;

    void prepare(QTextDocument& doc, const ReportDocument& document)
    {
        doc.documentLayout()->setPaintDevice(&device);
        doc.setDocumentMargin(0);
        doc.setUseDesignMetrics(true);
        if (!pictures)
            pictures = std::make_unique<PictureObject>(document);
        doc.documentLayout()->registerHandler(PictureObjectType, pictures.get());
    }

    // A header or footer with its numbers (or, for page 0, with the number tokens kept); its height
    // when the fragment is empty is 0.
    std::unique_ptr<QTextDocument> block(const QString& fragment, int page, int pages,
                                         const ReportDocument& document)
    {
        auto doc = std::make_unique<QTextDocument>();
        prepare(*doc, document);
        doc->setDefaultStyleSheet(css);
        doc->setHtml(page > 0 ? withPageNumbers(fragment, page, pages) : fragment);
        bindPictures(*doc);
        doc->setTextWidth(width);
        return doc;
    }

    // Draws the part of the body from top to bottom at the painter's origin. Lines are drawn only
    // where they lie wholly inside, so that no text of another page is drawn (not even clipped away,
    // which would leave it in a PDF's text).
    void drawBody(QPainter& painter, double top, double bottom) const
    {
        constexpr double inside = 0.5; // a fiftieth of a millimetre
        painter.save();
        painter.setClipRect(QRectF(0, 0, width, bottom - top), Qt::IntersectClip);
        painter.translate(0, -top);
        body.documentLayout()->draw(&painter,
                                    blackOnWhite(QRectF(0, top + inside, width, bottom - top - 2 * inside)));
        painter.restore();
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

    // The body is laid out as one long page and broken into pages here, not by the text layout,
    // which would break a table row between the lines of its cells. Until the text has its width
    // (an empty page size) the layout waits, so that the heading marks come out and the pictures
    // are bound without a layout of the whole table for each edit: it is laid out once, at the end.
    d_->prepare(d_->body, document_);
    d_->body.setUndoRedoEnabled(false);
    d_->body.setPageSize(QSizeF(0, 0));
    d_->body.setHtml(filled.body);
    d_->pieces = std::make_unique<BodyPieces>(d_->body, d_->bodyHeight);
    d_->pieces->takeHeadingMarks();
    bindPictures(d_->body);
    d_->body.setTextWidth(d_->width);
    d_->pages = BreakReportPages(d_->pieces->collect(), d_->bodyHeight, d_->body.size().height());
}

ReportPages::~ReportPages() = default;

int ReportPages::pageCount() const
{
    return static_cast<int>(d_->pages.size());
}

const QTextDocument& ReportPages::body() const
{
    return d_->body;
}

int ReportPages::pageOf(const QTextBlock& block) const
{
    return ReportPageAt(d_->pages, d_->pieces->box(block).top());
}

bool ReportPages::keptWithNext(const QTextTable& table, int row) const
{
    return row < table.format().headerRowCount() || d_->pieces->keptWithNext(&table, row);
}

std::unique_ptr<QTextDocument> ReportPages::pageBlock(bool footer) const
{
    const QString& fragment = footer ? d_->footer : d_->header;
    if (fragment.trimmed().isEmpty())
        return nullptr;
    return d_->block(fragment, 0, 0, document_);
}

void ReportPages::paintPage(QPainter& painter, int page, const QRectF& sheet) const
{
    const int pages = pageCount();
    const ReportPageSlice& slice = d_->pages[static_cast<size_t>(std::clamp(page, 0, pages - 1))];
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
    if (slice.repeatsHeader) {
        d_->drawBody(painter, slice.headerTop, slice.headerBottom);
        painter.translate(0, slice.headerHeight());
    }
    d_->drawBody(painter, slice.top, slice.bottom);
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
