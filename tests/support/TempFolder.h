#pragma once

#include <QString>
#include <QTemporaryDir>

// A temporary folder removed at the end of the test.
class TempFolder
{
public:
    TempFolder() = default;
    bool ok() const { return dir_.isValid(); }
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }
    // Writes bytes to a file in the folder; returns its path.
    QString write(const QString& name, const QByteArray& bytes) const;

private:
    QTemporaryDir dir_;
};
