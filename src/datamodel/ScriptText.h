#pragma once

#include <QString>
#include <QStringView>

// The line and word rules of dependency scripts.
//
// A line ends at the first CR LF, or takes the whole text without one; the rest is stripped of
// blanks and control characters at both ends. Only the blank separates words: "A+B" is one word. A word that
// starts with "(" runs to the matching ")" (nested parentheses counted) and is handed back without
// its outer parentheses; an unmatched "(" gives an empty word and swallows the rest of the text.

// The text without leading and trailing characters up to and including the blank.
QStringView TrimScript(QStringView text);

struct ScriptWord
{
    QStringView text;
    bool parenthesised = false; // the word was written as "( ... )"
};

// Takes the first word of text (trimmed first); text keeps what follows, trimmed.
ScriptWord TakeWord(QStringView& text);
// The first word of text without taking it.
inline QStringView PeekWord(QStringView text)
{
    return TakeWord(text).text;
}

// Scripts are matched in upper case. Only ASCII letters change, so the result never depends on the
// user's locale.
QString ScriptUpperCase(const QString& text);

// The unread rest of one script's text. The statement lists of a script share one ScriptText, so a
// command that consumes or discards text does so for every enclosing list.
class ScriptText
{
public:
    ScriptText() = default;
    explicit ScriptText(QString text);

    bool isEmpty() const { return pos_ >= end_; }
    QStringView rest() const { return QStringView(buffer_).sliced(pos_, end_ - pos_); }

    // Takes the next line. The view stays valid until the text is next put back or replaced.
    QStringView takeLine();

    // Puts part of the line last taken back in front of the text, followed by a line end, so that
    // it is the next line taken.
    void putBackLine(QStringView part);

    // Drops everything up to and including the first occurrence of word; nothing when it is absent.
    void dropThrough(QStringView word);

    // Replaces the text.
    void assign(QString text);
    void clear() { pos_ = end_; }

private:
    void trimRest();

    QString buffer_;
    qsizetype pos_ = 0;
    qsizetype end_ = 0;
    qsizetype lineStart_ = 0; // the line last taken, as positions in buffer_
    qsizetype lineEnd_ = 0;
};
