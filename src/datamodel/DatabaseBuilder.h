#pragma once

#include "datamodel/SqliteDatabase.h"

#include <QString>
#include <QStringList>

// Builds a drive database file from SQL text: the schema's shared tables, its series section once
// per series that the content names ("-- @series AX" lines), then the content in order. The file
// is written whole or not at all (built beside the target, then renamed over it).
SqlOutcome BuildDriveDatabase(const QString& path, const QString& schemaSql, const QStringList& contentSql);

// The series section of a schema with @S@ replaced by the series name.
QString SeriesTablesSql(const QString& schemaSql, const QString& seriesName);
// The schema without its series section.
QString SharedTablesSql(const QString& schemaSql);
// The series names of "-- @series NAME" lines, in the order first named.
QStringList NamedSeries(const QStringList& contentSql);
