#pragma once

#include <QString>
#include <QStringList>

// Runs a reader program of the system (pdftotext, xlsx2csv, unrtf, python3) and returns what it
// printed; a test fails when the program cannot be run or exits with an error.
struct ToolResult
{
    bool ran = false;
    int exitCode = -1;
    QString output;
    QString errors;
};
ToolResult RunTool(const QString& program, const QStringList& arguments, int timeoutMs = 60000);

// The text of a PDF (pdftotext, layout kept).
QString PdfText(const QString& path);
// "FORMAT WIDTH HEIGHT" of an image as Pillow decodes it, after decoding every pixel.
QString DecodedImage(const QString& path);
