#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class Hunspell;

// Spelling against a Hunspell dictionary, with the user's own words kept in a file (one word a
// line, UTF-8) and words ignored for the rest of the run. One thread only.
class SpellChecker
{
public:
    // Loads the dictionary and the user's words; a missing word file is an empty one.
    SpellChecker(const QString& affixFile, const QString& dictionaryFile, QString userWordFile);
    ~SpellChecker();
    SpellChecker(const SpellChecker&) = delete;
    SpellChecker& operator=(const SpellChecker&) = delete;

    // The Debian dictionary that the program uses.
    static QString SystemAffixFile();
    static QString SystemDictionaryFile();
    // The user's word file in the per-user data folder.
    static QString DefaultUserWordFile();

    // False when the dictionary could not be read: then every word counts as correct.
    bool isLoaded() const { return static_cast<bool>(hunspell_); }

    // Words longer than MaxCheckedLength count as correct.
    bool isCorrect(const QString& word) const;
    static constexpr qsizetype MaxCheckedLength = 60;
    QStringList suggestions(const QString& word) const;

    // Adds the word for good: to the checker at once and to the word file. When the file cannot be
    // written the word stays added for this run, and the result is false with the reason in *error.
    bool addWord(const QString& word, QString* error = nullptr);
    // Counts the word as correct until the program ends.
    void ignoreAll(const QString& word);

private:
    std::string encode(const QString& word) const;
    QString decode(const std::string& word) const;

    std::unique_ptr<Hunspell> hunspell_;
    bool utf8_ = true;
    QString userWordFile_;
    QStringList userWords_;
    QSet<QString> ignored_;
};

// Where the words of a text are: runs of letters, with apostrophes inside them. Words with digits
// (parameter numbers such as "b1-01") are not words to check.
struct SpellingWord
{
    qsizetype start = 0;
    qsizetype length = 0;
};
std::vector<SpellingWord> SpellingWords(QStringView text);

// The word that holds the position or ends at it; length 0 when there is none.
SpellingWord SpellingWordAt(QStringView text, qsizetype position);
