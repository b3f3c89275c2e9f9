/*
 * Runs external reader programs to completion and collects their exit status, standard output and
 * standard error as UTF-8 text. PdfText and DecodedImage wrap this for pdftotext and a small
 * Pillow script, and each adds a test failure on a nonzero exit.
 */
#include "support/ExternalTool.h"

#include <QProcess>
#include <gtest/gtest.h>

ToolResult RunTool(const QString& program, const QStringList& arguments, int timeoutMs)
{
    ToolResult result;
    QProcess process;
    process.start(program, arguments);
    // Starting may take up to 10 seconds and running up to timeoutMs. On either failure the test
    // is marked failed, the process is killed and reaped, and a result with ran false and exitCode
    // -1 is returned.
    if (!process.waitForStarted(10000) || !process.waitForFinished(timeoutMs)) {
        ADD_FAILURE() << program.toStdString()
                      << " could not be run: " << process.errorString().toStdString();
        process.kill();
        process.waitForFinished();
        return result;
    }
    // A crashed program leaves ran false, although its exit code and output are still read.
    result.ran = process.exitStatus() == QProcess::NormalExit;
    result.exitCode = process.exitCode();
    result.output = QString::fromUtf8(process.readAllStandardOutput());
    result.errors = QString::fromUtf8(process.readAllStandardError());
    return result;
}

QString PdfText(const QString& path)
{
    const ToolResult r =
        RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
    return r.output;
}

QString DecodedImage(const QString& path)
{
    // The system's Python with Debian's Pillow, not one a user's environment may put first.
    const ToolResult r =
        RunTool(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\nim.load()\n"
                                "print(im.format, im.size[0], im.size[1])"),
                 path});
    EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
    return r.output.trimmed();
}
