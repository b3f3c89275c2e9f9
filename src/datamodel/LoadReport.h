#pragma once

#include "platform/Prompter.h"

#include <QMap>
#include <QString>
#include <QStringList>

// What a drive record load had to leave out: rows that could not be read and rows beyond a
// capacity. Collected while loading and shown once at the end, not once per row. As a Prompter it
// takes the messages of the readers the load calls (a selection list's unreadable rows) the same
// way: each text once, answered as a refusing user would.
class LoadReport : public Prompter
{
public:
    Button ask(Kind kind, const QString& text, Buttons buttons, const QString& caption = {}) override;

    void SkippedRow(const QString& what) { ++unreadable_[what]; }
    void OverCapacity(const QString& what, int capacity);
    bool IsEmpty() const { return unreadable_.isEmpty() && lines_.isEmpty(); }
    QString Text() const;
    // One box with every line; nothing when nothing was left out.
    void Show(Prompter& prompter) const;

private:
    QMap<QString, int> unreadable_;
    QStringList lines_;
};
