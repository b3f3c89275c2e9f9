/*
 * Checks spelling against a Hunspell dictionary, together with a user word list and an ignore set,
 * and finds the words in a text. The constructor loads the dictionary when both files exist, then
 * reads the word file and adds each distinct word to the checker. addWord extends the list and
 * rewrites the whole file. encode and decode convert between QString and the dictionary's
 * encoding, UTF-8 or Latin-1. SpellingWords scans a text into word spans, which SpellingWordAt
 * searches by position.
 */
#include "platform/SpellChecker.h"

#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <hunspell/hunspell.hxx>

namespace {

bool isApostrophe(QChar c)
{
    // Both the ASCII apostrophe and U+2019 can join letters inside a word, as in "don't".
    return c == u'\'' || c == QChar(0x2019);
}

bool isWordCharacter(QChar c)
{
    // Marks count as word characters, so a combining accent stays part of its word.
    return c.isLetterOrNumber() || c.isMark();
}

} // namespace

SpellChecker::SpellChecker(const QString& affixFile, const QString& dictionaryFile, QString userWordFile)
    : userWordFile_(std::move(userWordFile))
{
    if (QFileInfo::exists(affixFile) && QFileInfo::exists(dictionaryFile)) {
        hunspell_ = std::make_unique<Hunspell>(QFile::encodeName(affixFile).constData(),
                                               QFile::encodeName(dictionaryFile).constData());
        const QByteArray encoding = QByteArray::fromStdString(hunspell_->get_dict_encoding()).toUpper();
        // Any dictionary encoding other than UTF-8 is handled as Latin-1.
        utf8_ = encoding == "UTF-8" || encoding == "UTF8";
    }
    QFile file(userWordFile_);
    if (!userWordFile_.isEmpty() && file.open(QIODevice::ReadOnly)) {
        // Lines are split on LF only; trimmed() removes the CR of CRLF lines, and blank or
        // repeated words are skipped.
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QString word = QString::fromUtf8(line).trimmed();
            if (word.isEmpty() || userWords_.contains(word))
                continue;
            userWords_.append(word);
            if (hunspell_)
                hunspell_->add(encode(word));
        }
    }
}

SpellChecker::~SpellChecker() = default;

QString SpellChecker::SystemAffixFile()
{
    return QStringLiteral("/usr/share/hunspell/en_US.aff");
}

QString SpellChecker::SystemDictionaryFile()
{
    return QStringLiteral("/usr/share/hunspell/en_US.dic");
}

QString SpellChecker::DefaultUserWordFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
           QStringLiteral("/UserWords.txt");
}

std::string SpellChecker::encode(const QString& word) const
{
    // toLatin1 replaces characters outside Latin-1, which is why isCorrect screens such words
    // first.
    return utf8_ ? word.toStdString() : word.toLatin1().toStdString();
}

QString SpellChecker::decode(const std::string& word) const
{
    return utf8_ ? QString::fromStdString(word) : QString::fromLatin1(word.data(), qsizetype(word.size()));
}

bool SpellChecker::isCorrect(const QString& word) const
{
    // Longer "words" are codes or pasted data, and the checker's time grows with the length.
    if (!hunspell_ || word.isEmpty() || word.size() > MaxCheckedLength || ignored_.contains(word))
        return true;
    // If a word changes on a round trip through Latin-1, it holds a character the dictionary's
    // encoding cannot carry.
    if (!utf8_ && word != QString::fromLatin1(word.toLatin1()))
        return true; // the dictionary cannot hold the word at all
    return hunspell_->spell(encode(word));
}

QStringList SpellChecker::suggestions(const QString& word) const
{
    QStringList out;
    if (!hunspell_ || word.isEmpty() || word.size() > MaxCheckedLength)
        return out;
    for (const std::string& s : hunspell_->suggest(encode(word)))
        out.append(decode(s));
    return out;
}

bool SpellChecker::addWord(const QString& word, QString* error)
{
    if (word.isEmpty())
        return true;
    if (hunspell_)
        hunspell_->add(encode(word));
    if (!userWords_.contains(word))
        userWords_.append(word);
    if (userWordFile_.isEmpty()) {
        if (error)
            *error = QStringLiteral("There is no file for the user's words.");
        return false;
    }
    // Makes the word file's folder first, then writes the full list with a final newline through
    // WriteFileAtomically.
    QDir().mkpath(QFileInfo(userWordFile_).absolutePath());
    return WriteFileAtomically(userWordFile_,
                               (userWords_.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8(), error);
}

void SpellChecker::ignoreAll(const QString& word)
{
    // Only isCorrect looks at ignored_; suggestions are still given for ignored words.
    ignored_.insert(word);
}

std::vector<SpellingWord> SpellingWords(QStringView text)
{
    std::vector<SpellingWord> words;
    qsizetype i = 0;
    while (i < text.size()) {
        if (!isWordCharacter(text[i])) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        bool digits = false;
        while (i < text.size()) {
            if (isWordCharacter(text[i])) {
                digits = digits || text[i].isDigit();
                ++i;
            } else if (isApostrophe(text[i]) && i + 1 < text.size() && isWordCharacter(text[i + 1]) &&
                       text[i + 1].isLetter()) {
                ++i;
            } else {
                break;
            }
        }
        // A word joined to digits or a hyphenated code ("b1-01") is not checked.
        const bool partOfCode =
            (start > 0 && text[start - 1] == u'-' && start > 1 && text[start - 2].isDigit()) ||
            (i < text.size() && text[i] == u'-' && i + 1 < text.size() && text[i + 1].isDigit());
        if (!digits && !partOfCode)
            words.push_back({start, i - start});
    }
    return words;
}

SpellingWord SpellingWordAt(QStringView text, qsizetype position)
{
    // The end is inclusive: in "cat dog", position 3 (the blank after "cat") returns start 0,
    // length 3.
    for (const SpellingWord& w : SpellingWords(text))
        if (position >= w.start && position <= w.start + w.length)
            return w;
    return {};
}
