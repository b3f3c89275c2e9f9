// Builds a drive database file from the schema and content SQL files:
//   corvanel_dbbuild OUTPUT.PLOXDATA schema.sql [content.sql ...]
#include "datamodel/DatabaseBuilder.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

namespace {

// Reads the whole file as UTF-8 into *text; returns false, leaving *text unchanged, when the file
// cannot be opened.
bool ReadText(const QString& path, QString* text)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    *text = QString::fromUtf8(f.readAll());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    // Drops the program name, so args[0] is the output path, args[1] the schema file and the rest
    // content files.
    const QStringList args = app.arguments().mid(1);
    // Exit code 2 marks a usage error; 1 marks an unreadable input or a failed build.
    if (args.size() < 2) {
        err << "usage: corvanel_dbbuild OUTPUT schema.sql [content.sql ...]\n";
        return 2;
    }
    QString schema;
    if (!ReadText(args[1], &schema)) {
        err << "cannot read " << args[1] << "\n";
        return 1;
    }
    QStringList content;
    // Content files keep their command-line order; one unreadable file stops before the build
    // starts.
    for (const QString& file : args.mid(2)) {
        QString text;
        if (!ReadText(file, &text)) {
            err << "cannot read " << file << "\n";
            return 1;
        }
        content << text;
    }
    const SqlOutcome outcome = BuildDriveDatabase(args[0], schema, content);
    if (!outcome) {
        err << args[0] << ": " << outcome.error << "\n";
        return 1;
    }
    return 0;
}
