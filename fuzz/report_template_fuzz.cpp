// Feeds arbitrary bytes to the report layout reader and fills whatever it accepts with a document
// that uses every kind of object (fields, hidden and shown objects, rich blocks, pictures, fill
// colours, headings and rows) in both outputs. Every outcome is fine except a crash, a hang or
// undefined behaviour; a refused layout must say why.
#include "platform/ReportTemplate.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

ReportDocument document()
{
    ReportDocument doc(QStringLiteral("FUZZ"));
    doc.setField(QStringLiteral("ProjectName"), QStringLiteral("Pump <A> & \"B\"\nline"));
    doc.setField(QStringLiteral("PRINTFOOTER"), QStringLiteral("Footer"), ReportNameMatch::IgnoreCase);
    doc.setHidden(QStringLiteral("Value2Field"));
    doc.setHidden(QStringLiteral("PlaybackFile"), false);
    doc.setRichBlock(QStringLiteral("UserInfo"), QStringLiteral("<body><p><b>info</b></p></body>"));
    doc.setPicture(QStringLiteral("CHART01"), {QSizeF(10, 5), {}});
    doc.setFillColour(QStringLiteral("IS1"), {0, 255, 0});
    doc.setColumns({QStringLiteral("title"), QStringLiteral("value")});
    doc.addHeading(QStringLiteral("Group"));
    doc.addRow({QStringLiteral("A1-01 Name"), QStringLiteral("1 Hz")});
    doc.addRow({});
    return doc;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const ReportDocument doc = document();
    QString error;
    const auto layout =
        ReportTemplate::parse(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)),
                              QStringLiteral("fuzz.html"), &error);
    if (!layout) {
        if (error.isEmpty())
            std::abort(); // a refusal always says why
        return 0;
    }
    const auto pictures = [](const QString& name, const ReportPicture&) { return name; };
    layout->fill(doc, ReportTemplate::Output::Paged, pictures);
    layout->fill(doc, ReportTemplate::Output::OneFile, pictures);
    return 0;
}
