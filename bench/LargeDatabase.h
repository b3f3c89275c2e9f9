#pragma once

#include <QString>

// Size of a generated drive database: one series whose software versions each hold this many
// parameters, monitors and faults (the later versions add and remove a few; the defaults are what
// a drive record holds).
struct LargeDatabaseSize
{
    int parameters = 2000;
    int monitors = 500;
    int faults = 500;
};

// Writes a valid drive database file for benchmarks: one series "LG" with three software versions
// chained by BaseVer, 8 models, 4 control methods and 2 initialization modes, parameters in 11
// categories with selection lists (decimal and hexadecimal), access texts at every level, user
// parameters, the special parameters and dependency scripts that use every script command, monitors
// with status, I/O and fault-history signals, and faults. The schema is read from schemaPath.
// Returns false and sets error when the file cannot be written or a size is out of range
// (parameters 50..9000, monitors 40..900, faults 1..9999).
bool writeLargeDatabase(const QString& path, const LargeDatabaseSize& size, QString* error,
                        const QString& schemaPath = QString());

// The schema of the source tree the benchmarks were built from.
QString defaultSchemaPath();
