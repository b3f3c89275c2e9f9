/*
 * Turns a laid-out report body into an xlsx workbook through libxlsxwriter, which only writes to a
 * file, so the workbook is built in a temporary folder and read back as bytes. ReportXlsxBytes
 * walks the flow items in order and hands each paragraph or table to one Sheet. The Sheet keeps
 * the next free row, the last page seen, the rows that start pages, the repeated title rows, the
 * column widths and a cache of formats. finish must run after every item and before
 * workbook_close, because it applies the widths, title rows and page breaks gathered while
 * writing.
 */
#include "platform/ReportXlsxWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <vector>
#include <xlsxwriter.h>

namespace {

constexpr int MaxCellText = 32767;     // the format's limit per cell
constexpr double RowHeightMm = 5.3;    // a default row (15 points)
constexpr size_t MaxPageBreaks = 1023; // the format's limit per sheet

// XML 1.0 cannot carry control characters other than tab and line breaks.
QByteArray cellText(QString text)
{
    // Drops control characters other than newline and tab, so carriage returns go too and CR LF
    // becomes LF.
    text.removeIf(
        [](QChar c) { return c.unicode() < 0x20 && c != QLatin1Char('\n') && c != QLatin1Char('\t'); });
    text.replace(QChar::Nbsp, QLatin1Char(' '));
    // The limit is applied to the cleaned text and counted in QString (UTF-16) units.
    if (text.size() > MaxCellText)
        text.truncate(MaxCellText);
    return text.toUtf8();
}

// Writes one worksheet top to bottom; row_ only grows, so items land in the order they are given.
class Sheet
{
public:
    Sheet(lxw_workbook* book, lxw_worksheet* sheet) : book_(book), sheet_(sheet) {}

    void paragraph(const ReportParagraph& p)
    {
        if (!p.png.isEmpty()) {
            startPage(p.page);
            lxw_image_options options{};
            options.object_position = LXW_OBJECT_MOVE_DONT_SIZE;
            worksheet_insert_image_buffer_opt(sheet_, row_, 0,
                                              reinterpret_cast<const unsigned char*>(p.png.constData()),
                                              static_cast<size_t>(p.png.size()), &options);
            // Skips the rows the picture covers at default row height, rounded down plus one so
            // the next item starts below it: a 40 mm picture gives int(7.55) + 1 = 8 rows.
            row_ += static_cast<lxw_row_t>(p.pictureMm.height() / RowHeightMm) + 1;
            return;
        }
        // A blank paragraph takes no row and starts no page.
        const QString text = p.text().trimmed();
        if (text.isEmpty())
            return;
        startPage(p.page);
        write(0, text, p.allBold(), std::nullopt);
        ++row_;
    }

    // Each cell advances the column by its span (at least 1) whether or not it is written, so
    // later cells stay under their columns. A cell is written when it has text or a fill. A row
    // with nothing written takes no sheet row and starts no page.
    void table(const ReportTable& t)
    {
        // The header rows of the first table that has them are printed atop every page.
        const bool titles = !titles_ && t.headerRows > 0;
        for (const ReportTableRow& r : t.rows) {
            // Header rows are the first headerRows entries, found by the row's index in the
            // vector.
            const bool header = &r - t.rows.data() < t.headerRows;
            lxw_col_t column = 0;
            bool any = false;
            for (const ReportCell& c : r.cells) {
                const QString text = c.text().trimmed();
                if (!text.isEmpty() || c.fill) {
                    if (!any)
                        startPage(r.page);
                    write(column, text, c.allBold(), c.fill);
                    any = true;
                }
                column += static_cast<lxw_col_t>(std::max(1, c.columnSpan));
            }
            if (!any)
                continue;
            // titles is fixed for the whole table, so only the first table with header rows
            // records them. The range runs from its first written header row to its last: header
            // rows written at sheet rows 3 and 4 give (3, 4).
            if (titles && header) {
                if (!titles_)
                    titles_ = std::pair(row_, row_);
                titles_->second = row_;
            }
            ++row_;
        }
    }

    void finish()
    {
        // Each width gets two characters of padding, capped at 80.
        for (const auto& [column, width] : widths_)
            worksheet_set_column(sheet_, column, column, std::min(80.0, width + 2.0), nullptr);
        if (titles_)
            worksheet_repeat_rows(sheet_, titles_->first, titles_->second);
        if (!breaks_.empty()) {
            // The format takes at most MaxPageBreaks; the list ends with a 0.
            if (breaks_.size() > MaxPageBreaks)
                breaks_.resize(MaxPageBreaks);
            breaks_.push_back(0);
            worksheet_set_h_pagebreaks(sheet_, breaks_.data());
        }
    }

private:
    // A row of a later page of the laid-out report starts a page of the sheet when printed.
    void startPage(int page)
    {
        // Pages only move forward, so an item of the same or an earlier page adds no break. A new
        // page reached at row 0 adds no break either.
        if (page <= page_)
            return;
        page_ = page;
        if (row_ > 0)
            breaks_.push_back(row_);
    }

    void write(lxw_col_t column, const QString& text, bool bold, std::optional<ReportColour> fill)
    {
        // Text with a line break gets a wrapping format so that the cell shows every line.
        lxw_format* format = formatFor(bold, fill, text.contains(QLatin1Char('\n')));
        worksheet_write_string(sheet_, row_, column, cellText(text).constData(), format);
        // Width by the longest line; the first column only for table cells, where the paragraphs
        // above (titles) may run across.
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            double& w = widths_[column];
            // Estimates one unit per character and 10% more for bold: a bold 20-character line
            // gives 22, which finish sets as 24.
            w = std::max(w, static_cast<double>(line.size()) * (bold ? 1.1 : 1.0));
        }
    }

    // Formats are cached by (bold | wrap << 1, fill as 0xRRGGBB or -1), so each combination is
    // added to the workbook once. The plain combination returns null, which leaves the cell in the
    // default format.
    lxw_format* formatFor(bool bold, std::optional<ReportColour> fill, bool wrap)
    {
        const int key = (bold ? 1 : 0) | (wrap ? 2 : 0);
        // Red 255, green 128 and blue 0 pack to 0xFF8000.
        const long colour = fill ? (fill->red << 16 | fill->green << 8 | fill->blue) : -1;
        auto& slot = formats_[{key, colour}];
        if (slot)
            return slot;
        if (!bold && !wrap && !fill)
            return nullptr;
        slot = workbook_add_format(book_);
        if (bold)
            format_set_bold(slot);
        if (wrap)
            format_set_text_wrap(slot);
        if (fill) {
            format_set_pattern(slot, LXW_PATTERN_SOLID);
            format_set_bg_color(slot, static_cast<lxw_color_t>(colour));
        }
        // Every created format also aligns text to the top of its cell.
        format_set_align(slot, LXW_ALIGN_VERTICAL_TOP);
        return slot;
    }

    lxw_workbook* book_;
    lxw_worksheet* sheet_;
    lxw_row_t row_ = 0;
    int page_ = 0;
    // Rows that start a new printed page, in increasing order.
    std::vector<lxw_row_t> breaks_;
    // The first and last sheet row of the header rows repeated on each printed page.
    std::optional<std::pair<lxw_row_t, lxw_row_t>> titles_;
    std::map<lxw_col_t, double> widths_;
    std::map<std::pair<int, long>, lxw_format*> formats_;
};

} // namespace

// On each failure it returns nothing and, when error is given, sets the message. The temporary
// folder and its file are removed when folder goes out of scope, after the bytes have been read.
std::optional<QByteArray> ReportXlsxBytes(const PagedReportFlow& report, QString* error)
{
    // The library writes to a file; the caller saves the bytes where the user chose.
    QTemporaryDir folder;
    if (!folder.isValid()) {
        if (error)
            *error = folder.errorString();
        return std::nullopt;
    }
    const QString path = folder.filePath(QStringLiteral("report.xlsx"));
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    if (!book) {
        if (error)
            *error = QStringLiteral("the workbook could not be created");
        return std::nullopt;
    }
    lxw_worksheet* worksheet = workbook_add_worksheet(book, "Report");
    Sheet sheet(book, worksheet);
    for (const ReportFlowItem& item : report.body) {
        if (item.paragraph)
            sheet.paragraph(*item.paragraph);
        else if (item.table)
            sheet.table(*item.table);
    }
    sheet.finish();
    // workbook_close writes the file and frees the workbook, so it comes after finish, and book is
    // not used after it.
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR) {
        if (error)
            *error = QString::fromUtf8(lxw_strerror(result));
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    return file.readAll();
}
