#pragma once

#include "platform/ReportDocument.h"

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <optional>
#include <vector>

// A laid-out report as the writers of structured formats see it (word processor, spreadsheet):
// paragraphs of formatted runs, pictures and tables, in reading order.
struct ReportRun
{
    QString text; // a line break inside the paragraph is '\n'
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

struct ReportParagraph
{
    enum class Align
    {
        Left,
        Center,
        Right,
    };
    std::vector<ReportRun> runs;
    Align align = Align::Left;
    QByteArray png; // a picture paragraph when not empty
    QSizeF pictureMm;
    int page = 0; // the page of the laid-out report it starts on, from 0

    QString text() const;
    bool allBold() const; // every run with visible text is bold (and there is one)
};

struct ReportCell
{
    std::vector<ReportParagraph> paragraphs;
    int columnSpan = 1;
    std::optional<ReportColour> fill;

    QString text() const; // the paragraphs' texts joined by '\n'
    bool allBold() const;
};

struct ReportTableRow
{
    std::vector<ReportCell> cells;
    int page = 0;              // the page of the laid-out report it is on, from 0
    bool keepWithNext = false; // a heading or header row: on the page of the row after it
};

struct ReportTable
{
    std::vector<double> columnWidthsMm;
    int headerRows = 0;
    std::vector<ReportTableRow> rows;
};

struct ReportFlowItem
{
    std::optional<ReportParagraph> paragraph;
    std::optional<ReportTable> table;
};

using ReportFlow = std::vector<ReportFlowItem>;

// A laid-out report: its body, and the header and footer of every page, where the page number
// and the page count stand as ReportPageNumberToken and ReportPageCountToken.
struct PagedReportFlow
{
    ReportFlow header;
    ReportFlow body;
    ReportFlow footer;
    int pageCount = 1;
};
