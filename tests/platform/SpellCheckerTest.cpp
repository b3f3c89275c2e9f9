/*
 * Tests the spell checker in two layers. SpellingWords and SpellingWordAt find the spans of text
 * worth checking, and SpellChecker judges words and suggests others from an affix and dictionary
 * pair plus a per-user word file. The Spelling fixture puts the user word file in a folder owned
 * by the fixture. Persistence is tested by building a second checker on the same file after the
 * first has gone out of scope. A checker whose dictionary cannot be loaded must mark nothing.
 */
#include "platform/SpellChecker.h"

#include "support/TempFolder.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The fixture paths are absolute, built from the source directory macro, so the tests do not
// depend on the working directory.
const QString TinyAffix = QStringLiteral(CORVANEL_SOURCE_DIR "/tests/fixtures/spelling/tiny.aff");
const QString TinyDictionary = QStringLiteral(CORVANEL_SOURCE_DIR "/tests/fixtures/spelling/tiny.dic");

// Turns the start and length spans from SpellingWords into the substrings themselves, so each case
// compares as a plain list; "fan cleaned." gives {"fan", "cleaned"}.
QStringList words(const QString& text)
{
    QStringList out;
    for (const SpellingWord& w : SpellingWords(text))
        out << text.mid(w.start, w.length);
    return out;
}

TEST(SpellingWords, FindsWordsAndLeavesCodesAndNumbersOut)
{
    // Apostrophes inside a word, straight or curly, stay part of it, while quote marks around it
    // do not. Accented letters count whether precomposed or built with a combining mark. A token
    // with a digit, or joined by a hyphen to one with a digit, is left out whole, so "AX-1" and
    // "2-pole" give nothing. Blank input gives no words.
    const struct
    {
        QString text;
        QStringList words;
    } cases[] = {
        {QStringLiteral("Motor checked, fan cleaned."), {"Motor", "checked", "fan", "cleaned"}},
        {QStringLiteral("don't \u2018quote\u2019 fan's"), {"don't", "quote", "fan's"}},
        {QStringLiteral("caf\u00e9 na\u0308ive"), {"caf\u00e9", "na\u0308ive"}},
        {QStringLiteral("b1-01 A1-00 set to 50Hz at 1450 rpm"), {"set", "to", "at", "rpm"}},
        {QStringLiteral("AX-1 and 2-pole"), {"and"}},
        {QStringLiteral("  \t"), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(words(c.text), c.words) << c.text.toStdString();

    // "motr" covers indices 4 to 7. Position 4 (its first letter), 6 (inside it) and 8 (the full
    // stop just after it) all resolve to it, while 9, the end of the text, gives an empty span.
    const QString text = QStringLiteral("fan motr.");
    for (qsizetype at : {4, 6, 8}) {
        const SpellingWord w = SpellingWordAt(text, at);
        EXPECT_EQ(text.mid(w.start, w.length), QStringLiteral("motr")) << at;
    }
    EXPECT_EQ(SpellingWordAt(text, 9).length, 0);
}

class Spelling : public ::testing::Test
{
protected:
    class TempFolder folder;
    // The data subfolder is not created here, so a successful addWord has to create it.
    QString wordFile() { return folder.file(QStringLiteral("data/UserWords.txt")); }
};

TEST_F(Spelling, ChecksAndSuggestsFromTheDictionary)
{
    SpellChecker checker(TinyAffix, TinyDictionary, wordFile());
    ASSERT_TRUE(checker.isLoaded());
    EXPECT_TRUE(checker.isCorrect(QStringLiteral("motor")));
    EXPECT_TRUE(checker.isCorrect(QStringLiteral("Motor")));
    EXPECT_FALSE(checker.isCorrect(QStringLiteral("motr")));
    // "Motor" is accepted though only the lower-case form is expected to be in the tiny
    // dictionary. A word far from every entry gets no suggestions at all.
    EXPECT_EQ(checker.suggestions(QStringLiteral("motr")), QStringList{QStringLiteral("motor")});
    EXPECT_TRUE(checker.suggestions(QStringLiteral("qqqqqqq")).isEmpty());

    // Words up to the longest checked length are checked; longer ones count as correct.
    const qsizetype limit = SpellChecker::MaxCheckedLength;
    // Exactly MaxCheckedLength letters is still looked up and rejected; one letter more skips the
    // lookup, so it counts as correct and gets no suggestions.
    EXPECT_FALSE(checker.isCorrect(QString(limit, QLatin1Char('q'))));
    EXPECT_TRUE(checker.isCorrect(QString(limit + 1, QLatin1Char('q'))));
    EXPECT_TRUE(checker.suggestions(QString(limit + 1, QLatin1Char('q'))).isEmpty());
}

TEST_F(Spelling, AddedWordsLastAndIgnoredWordsEndWithTheRun)
{
    {
        // The inner scope destroys the first checker before the second one reads the same word
        // file.
        SpellChecker checker(TinyAffix, TinyDictionary, wordFile());
        QString error;
        EXPECT_TRUE(checker.addWord(QStringLiteral("Tervane"), &error)) << error.toStdString();
        EXPECT_TRUE(checker.addWord(QStringLiteral("r\u00e9glage"), &error));
        checker.ignoreAll(QStringLiteral("inverterz"));
        EXPECT_TRUE(checker.isCorrect(QStringLiteral("Tervane")));
        EXPECT_TRUE(checker.isCorrect(QStringLiteral("inverterz")));
    }
    SpellChecker next(TinyAffix, TinyDictionary, wordFile());
    EXPECT_TRUE(next.isCorrect(QStringLiteral("Tervane")));
    EXPECT_TRUE(next.isCorrect(QStringLiteral("r\u00e9glage")));
    // ignoreAll lasts only for the checker that was told, so a new checker on the same file
    // rejects the word again.
    EXPECT_FALSE(next.isCorrect(QStringLiteral("inverterz")));
    // A checker on a different word file sees none of the words added to the first one.
    SpellChecker otherUser(TinyAffix, TinyDictionary, folder.file(QStringLiteral("other.txt")));
    EXPECT_FALSE(otherUser.isCorrect(QStringLiteral("Tervane")));
}

TEST_F(Spelling, AWordFileThatCannotBeWrittenKeepsTheWordForTheRun)
{
    // "blocker" is made an ordinary file, so a word file path below it cannot be created. addWord
    // must then fail with a message, yet still accept the word for the rest of this checker's
    // life.
    QFile blocker(folder.file(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SpellChecker checker(TinyAffix, TinyDictionary, folder.file(QStringLiteral("blocker/UserWords.txt")));
    QString error;
    EXPECT_FALSE(checker.addWord(QStringLiteral("Tervane"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(checker.isCorrect(QStringLiteral("Tervane")));
}

TEST_F(Spelling, WithoutADictionaryNothingIsMarked)
{
    // Neither file exists, so loading fails. Every word then counts as correct and nothing is
    // suggested, so no text gets marked.
    SpellChecker checker(folder.file(QStringLiteral("none.aff")), folder.file(QStringLiteral("none.dic")),
                         wordFile());
    EXPECT_FALSE(checker.isLoaded());
    EXPECT_TRUE(checker.isCorrect(QStringLiteral("motr")));
    EXPECT_TRUE(checker.suggestions(QStringLiteral("motr")).isEmpty());
}

TEST_F(Spelling, TheSystemDictionaryKnowsCommissioningWords)
{
    // This test needs the system affix and dictionary files on the machine; the assert stops it
    // with an installation hint when they are absent.
    SpellChecker checker(SpellChecker::SystemAffixFile(), SpellChecker::SystemDictionaryFile(), wordFile());
    ASSERT_TRUE(checker.isLoaded()) << "hunspell-en-us is installed by scripts/deps.sh";
    EXPECT_TRUE(checker.isCorrect(QStringLiteral("commissioning")));
    EXPECT_TRUE(checker.isCorrect(QStringLiteral("Motor's")));
    EXPECT_FALSE(checker.isCorrect(QStringLiteral("comissioning")));
    EXPECT_TRUE(
        checker.suggestions(QStringLiteral("comissioning")).contains(QStringLiteral("commissioning")));
}

} // namespace
