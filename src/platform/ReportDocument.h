#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class QPainter;
class QRectF;

// How a name set by the program is matched against the names a template uses.
enum class ReportNameMatch
{
    Exact,
    IgnoreCase,
};

struct ReportColour
{
    int red = 0;
    int green = 0;
    int blue = 0;

    QString css() const; // "#rrggbb"
    bool operator==(const ReportColour&) const = default;
};

// A picture drawn by the program at the output's own resolution (vector output stays vector).
struct ReportPicture
{
    QSizeF sizeMm; // the size it takes in the report
    std::function<void(QPainter&, const QRectF&)> paint;
};

// One row of the report's table: a heading (its first cell is the heading's text) or a data row.
struct ReportRow
{
    bool heading = false;
    QStringList cells; // by column; missing cells are empty
};

// What the program puts into a report: a template name and, by name, the texts, rich blocks,
// pictures, fill colours and visibility of the template's objects, plus a table of rows. The
// template decides where each of them shows; names the template does not use are left out.
class ReportDocument
{
public:
    explicit ReportDocument(QString templateName = {}) : templateName_(std::move(templateName)) {}

    const QString& templateName() const { return templateName_; }
    void setTemplateName(const QString& name) { templateName_ = name; }

    // A text field; the template's "{{Name}}" shows it as text, never as markup.
    void setField(const QString& name, const QString& text, ReportNameMatch match = ReportNameMatch::Exact);
    // An object hidden (removed with its content) or explicitly shown.
    void setHidden(const QString& name, bool hidden = true, ReportNameMatch match = ReportNameMatch::Exact);
    // HTML that replaces the object's content (rich text the program converted itself).
    void setRichBlock(const QString& name, const QString& html,
                      ReportNameMatch match = ReportNameMatch::Exact);
    void setPicture(const QString& name, ReportPicture picture,
                    ReportNameMatch match = ReportNameMatch::Exact);
    void setFillColour(const QString& name, ReportColour colour,
                       ReportNameMatch match = ReportNameMatch::Exact);

    // Lookups by a name as the template spells it.
    const QString* field(const QString& name) const;
    std::optional<bool> hidden(const QString& name) const; // nothing: as the template says
    const QString* richBlock(const QString& name) const;
    const ReportPicture* picture(const QString& name) const;
    std::optional<ReportColour> fillColour(const QString& name) const;

    // The table: column names (matched ignoring case) and rows in order.
    void setColumns(const QStringList& names) { columns_ = names; }
    const QStringList& columns() const { return columns_; }
    int columnIndex(const QString& name) const; // -1 when there is no such column
    void addHeading(const QString& text) { rows_.push_back({true, {text}}); }
    void addRow(const QStringList& cells) { rows_.push_back({false, cells}); }
    const std::vector<ReportRow>& rows() const { return rows_; }
    std::vector<ReportRow>& rows() { return rows_; }

    // The names of every object the program set, for a message about a template that uses none.
    QStringList objectNames() const;

private:
    template <typename T> struct Named
    {
        QString name;
        ReportNameMatch match;
        T value;
    };
    template <typename T> static const T* find(const std::vector<Named<T>>& list, const QString& name);
    template <typename T>
    static void put(std::vector<Named<T>>& list, const QString& name, ReportNameMatch match, T value);

    QString templateName_;
    std::vector<Named<QString>> fields_;
    std::vector<Named<bool>> hidden_;
    std::vector<Named<QString>> rich_;
    std::vector<Named<ReportPicture>> pictures_;
    std::vector<Named<ReportColour>> colours_;
    QStringList columns_;
    std::vector<ReportRow> rows_;
};

// The line at the foot of every report page, naming the program and its maker.
QString ReportFooterLine();
