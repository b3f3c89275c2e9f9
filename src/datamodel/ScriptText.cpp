/*
 * Splits script text into lines and words as views into one buffer. ScriptText moves a read
 * position through its buffer, and takeLine records the line's bounds so that putBackLine can
 * rewind into that line instead of copying. TakeWord cuts words off a view in place.
 */
#include "datamodel/ScriptText.h"

namespace {

bool IsTrimmed(QChar c)
{
    // Every code unit up to U+0020 counts, so tabs, CR and LF are trimmed like blanks.
    return c.unicode() <= u' ';
}

} // namespace

QStringView TrimScript(QStringView text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && IsTrimmed(text[b]))
        ++b;
    while (e > b && IsTrimmed(text[e - 1]))
        --e;
    return text.sliced(b, e - b);
}

ScriptWord TakeWord(QStringView& text)
{
    text = TrimScript(text);
    if (text.isEmpty())
        return {};
    if (text.front() == u'(') {
        const char16_t* chars = text.utf16();
        int open = 0;
        // Counting starts at the first "(", so "((A) B) C" gives the word "(A) B" and leaves "C".
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (chars[i] == u'(') {
                ++open;
            } else if (chars[i] == u')' && --open == 0) {
                const QStringView word = TrimScript(text.sliced(1, i - 1));
                text = TrimScript(text.sliced(i + 1));
                return {word, true};
            }
        }
        // Unmatched: nothing usable follows.
        text = {};
        return {};
    }
    // Only U+0020 splits: "A" and "B" separated by a tab stay one word.
    const qsizetype blank = text.indexOf(u' ');
    if (blank < 0) {
        const QStringView word = text;
        text = {};
        return {word, false};
    }
    const QStringView word = text.first(blank);
    text = TrimScript(text.sliced(blank + 1));
    return {word, false};
}

QString ScriptUpperCase(const QString& text)
{
    QString upper = text;
    for (QChar& c : upper) {
        const char16_t u = c.unicode();
        if (u >= u'a' && u <= u'z')
            c = QChar(static_cast<char16_t>(u - (u'a' - u'A')));
    }
    return upper;
}

ScriptText::ScriptText(QString text)
{
    assign(std::move(text));
}

void ScriptText::assign(QString text)
{
    buffer_ = std::move(text);
    pos_ = 0;
    end_ = buffer_.size();
    lineStart_ = lineEnd_ = 0;
}

void ScriptText::trimRest()
{
    while (pos_ < end_ && IsTrimmed(buffer_[pos_]))
        ++pos_;
    while (end_ > pos_ && IsTrimmed(buffer_[end_ - 1]))
        --end_;
}

QStringView ScriptText::takeLine()
{
    const QStringView text = rest();
    const qsizetype crlf = text.indexOf(u"\r\n");
    lineStart_ = pos_;
    if (crlf < 0) {
        lineEnd_ = end_;
        pos_ = end_;
    } else {
        lineEnd_ = pos_ + crlf;
        pos_ = lineEnd_ + 2;
        // Trimming here drops blank lines and leading blanks, so the next takeLine starts at text.
        trimRest();
    }
    return QStringView(buffer_).sliced(lineStart_, lineEnd_ - lineStart_);
}

void ScriptText::putBackLine(QStringView part)
{
    // The part normally lies in the line last taken: the text from its start up to the line end,
    // the CR LF and the rest takes the same next line and leaves the same rest as a copy would.
    const QChar* line = buffer_.constData();
    // Rewinding works only inside the line last taken. Resetting lineStart_ and lineEnd_ sends any
    // further put-back down the copying path, because the rewound text is no longer one taken
    // line.
    if (!part.isEmpty() && part.data() >= line + lineStart_ && part.data() + part.size() <= line + lineEnd_) {
        pos_ = part.data() - line;
        lineStart_ = lineEnd_ = pos_;
        return;
    }
    // The new text is built before assign because part and rest() are views into buffer_, which
    // assign replaces; views taken earlier become invalid.
    QString text;
    text.reserve(part.size() + 2 + (end_ - pos_));
    text.append(part);
    text.append(u"\r\n");
    text.append(rest());
    assign(std::move(text));
}

void ScriptText::dropThrough(QStringView word)
{
    // The search is case-sensitive, and the rest is not trimmed afterwards.
    const qsizetype at = rest().indexOf(word);
    if (at >= 0)
        pos_ += at + word.size();
}
