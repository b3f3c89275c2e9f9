#include "platform/ReportRtfWriter.h"

#include "platform/RtfWriter.h"

#include <cmath>

namespace {

int twips(double mm)
{
    return static_cast<int>(std::lround(mm / 25.4 * 1440.0));
}

class Writer
{
public:
    explicit Writer(const ReportFlow& flow)
    {
        // Fill colours go into the colour table first.
        for (const ReportFlowItem& item : flow)
            if (item.table)
                for (const ReportTableRow& r : item.table->rows)
                    for (const ReportCell& c : r.cells)
                        if (c.fill && colourIndex(*c.fill) == 0)
                            colours_.push_back(*c.fill);
    }

    QByteArray write(const ReportFlow& flow)
    {
        out_ += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\r\n{\\fonttbl{\\f0\\fswiss\\fcharset0 "
                "Arial;}}\r\n{\\colortbl;";
        for (const ReportColour& c : colours_)
            out_ += "\\red" + QByteArray::number(c.red) + "\\green" + QByteArray::number(c.green) + "\\blue" +
                    QByteArray::number(c.blue) + ';';
        out_ += "}\r\n\\paperw11906\\paperh16838\\margl" + QByteArray::number(twips(15)) + "\\margr" +
                QByteArray::number(twips(15)) + "\\margt" + QByteArray::number(twips(12)) + "\\margb" +
                QByteArray::number(twips(12)) + "\r\n";
        for (const ReportFlowItem& item : flow) {
            if (item.paragraph)
                paragraph(*item.paragraph, false);
            else if (item.table)
                table(*item.table);
        }
        out_ += "}\r\n";
        return out_;
    }

private:
    int colourIndex(const ReportColour& c) const
    {
        for (size_t i = 0; i < colours_.size(); ++i)
            if (colours_[i] == c)
                return static_cast<int>(i) + 1;
        return 0;
    }

    void paragraph(const ReportParagraph& p, bool inTable)
    {
        out_ += inTable ? "\\pard\\intbl\\plain\\f0\\fs20" : "\\pard\\plain\\f0\\fs20";
        out_ += p.align == ReportParagraph::Align::Center  ? "\\qc "
                : p.align == ReportParagraph::Align::Right ? "\\qr "
                                                           : "\\ql ";
        if (!p.png.isEmpty()) {
            out_ += "{\\pict\\pngblip\\picwgoal" + QByteArray::number(twips(p.pictureMm.width())) +
                    "\\pichgoal" + QByteArray::number(twips(p.pictureMm.height())) + "\r\n";
            const QByteArray hex = p.png.toHex();
            for (qsizetype i = 0; i < hex.size(); i += 128)
                out_ += hex.mid(i, 128) + "\r\n";
            out_ += '}';
        }
        for (const ReportRun& r : p.runs) {
            out_ += '{';
            if (r.bold)
                out_ += "\\b";
            if (r.italic)
                out_ += "\\i";
            if (r.underline)
                out_ += "\\ul";
            if (r.bold || r.italic || r.underline)
                out_ += ' '; // ends the control word; anywhere else a blank would be text
            out_ += RtfEscapeText(r.text);
            out_ += '}';
        }
        out_ += inTable ? "" : "\\par\r\n";
    }

    void table(const ReportTable& t)
    {
        for (const ReportTableRow& r : t.rows) {
            out_ += "\\trowd\\trgaph60\\trleft0";
            if (&r - t.rows.data() < t.headerRows)
                out_ += "\\trhdr";
            double right = 0;
            size_t column = 0;
            for (const ReportCell& c : r.cells) {
                for (int span = 0; span < std::max(1, c.columnSpan) && column < t.columnWidthsMm.size();
                     ++span)
                    right += t.columnWidthsMm[column++];
                if (c.fill)
                    out_ += "\\clcbpat" + QByteArray::number(colourIndex(*c.fill));
                out_ += "\\cellx" + QByteArray::number(twips(right));
            }
            out_ += "\r\n";
            for (const ReportCell& c : r.cells) {
                if (c.paragraphs.empty())
                    out_ += "\\pard\\intbl\\plain\\f0\\fs20 ";
                for (size_t i = 0; i < c.paragraphs.size(); ++i) {
                    paragraph(c.paragraphs[i], true);
                    if (i + 1 < c.paragraphs.size())
                        out_ += "\\par ";
                }
                out_ += "\\cell\r\n";
            }
            out_ += "\\row\r\n";
        }
        out_ += "\\pard\r\n";
    }

    std::vector<ReportColour> colours_;
    QByteArray out_;
};

} // namespace

QByteArray ReportRtfBytes(const ReportFlow& flow)
{
    return Writer(flow).write(flow);
}
