#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

class Prompter;

// What a drive record load had to leave out: rows that could not be read and rows beyond a
// capacity. Collected while loading and shown once at the end, not once per row.
class LoadReport
{
public:
    void SkippedRow(const QString& what) { ++unreadable_[what]; }
    void OverCapacity(const QString& what, int capacity);
    bool IsEmpty() const { return unreadable_.isEmpty() && capacity_.isEmpty(); }
    QString Text() const;
    // One box with every line; nothing when nothing was left out.
    void Show(Prompter& prompter) const;

private:
    QMap<QString, int> unreadable_;
    QStringList capacity_;
};
