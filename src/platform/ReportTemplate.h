#pragma once

#include "platform/ReportDocument.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// A report template filled with a document: the body, and the page header and footer that paged
// outputs repeat on every page (page number and count appear there as the two tokens below).
struct FilledReport
{
    QString css;        // the template's style sheet, for the header and footer too
    QString body;       // a whole HTML document
    QString pageHeader; // HTML fragments; empty when the template has none
    QString pageFooter;
};

// Stand-ins for the page number and the page count in a paged output's header and footer; field
// texts never contain them.
inline constexpr QChar ReportPageNumberToken = QChar(0xE001);
inline constexpr QChar ReportPageCountToken = QChar(0xE002);
// Put by the paged output at the start of each heading row's text: the page layout keeps the row
// on the page of the row after it, and takes the character out.
inline constexpr QChar ReportKeepWithNextToken = QChar(0xE003);

// An HTML report template (well-formed, XHTML-style). Its objects are elements whose id is the
// object's name; "{{Name}}" places a text field or, inside a row block, a column; the element
// marked data-repeat="row" repeats per data row and data-repeat="heading" per heading row (at the
// place of the first of them); data-page="header" and data-page="footer" are the page header and
// footer; an element marked data-paged shows only in paged outputs; the attribute hidden hides an
// object unless the program shows it.
class ReportTemplate
{
public:
    enum class Output
    {
        Paged,   // for the page layout: header and footer apart, pages counted
        OneFile, // one HTML file: header first, footer last, without what needs page numbers
    };
    // The src of a picture's img element.
    using PictureSource = std::function<QString(const QString& name, const ReportPicture& picture)>;

    ~ReportTemplate();
    ReportTemplate(ReportTemplate&&) noexcept;
    ReportTemplate& operator=(ReportTemplate&&) noexcept;

    // Reads the file anew (a changed template takes effect at once). On failure the message names
    // the file and the reason.
    static std::optional<ReportTemplate> load(const QString& path, QString* error);
    static std::optional<ReportTemplate> parse(const QByteArray& bytes, const QString& fileName,
                                               QString* error);

    FilledReport fill(const ReportDocument& document, Output output, const PictureSource& pictures) const;

    struct Tree;

private:
    ReportTemplate();
    std::unique_ptr<Tree> tree_;
};

// The template file of a report in the program folder: "<folder>/<name>.html".
QString ReportTemplatePath(const QString& programFolder, const QString& templateName);

// The text with &, <, > and " written as entities.
QString EscapeReportHtml(const QString& text);

// The content of an HTML document's body (the text itself when it has no body element).
QString HtmlBodyContent(const QString& html);
