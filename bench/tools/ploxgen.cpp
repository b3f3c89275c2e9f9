// Writes a large drive database for benchmarks and manual tests.
// Usage: ploxgen <file.PLOXDATA> [parameters monitors faults] (default 2000 500 500)

#include "LargeDatabase.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

// Takes the output path alone, or the path followed by all three counts; any other number of
// arguments exits with 2.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2 && args.size() != 5) {
        std::fprintf(stderr, "usage: ploxgen <file.PLOXDATA> [parameters monitors faults]\n");
        return 2;
    }
    LargeDatabaseSize size;
    // Counts are not checked: toInt yields 0 for text that is not a number.
    if (args.size() == 5) {
        size.parameters = args[2].toInt();
        size.monitors = args[3].toInt();
        size.faults = args[4].toInt();
    }
    QString error;
    // A failed write prints the error and exits with 1.
    if (!writeLargeDatabase(args[1], size, &error)) {
        std::fprintf(stderr, "ploxgen: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("%s: %d parameters, %d monitors, %d faults\n", qPrintable(args[1]), size.parameters,
                size.monitors, size.faults);
    return 0;
}
