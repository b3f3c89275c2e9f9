/*
 * Checks the script expression evaluator and the text helpers it rests on, using a fixed operand
 * source so that VAL and REGVAL lookups give known numbers. Each table case feeds one text to
 * EvaluateExpression and compares both the value and the error code, so a change in operator
 * order, overflow wrapping or number parsing shows up as one failing text. The ScriptText tests
 * cover word splitting at blanks and matching parentheses, line splitting at CR LF, and ASCII-only
 * upper-casing.
 */
#include "datamodel/ScriptExpression.h"

#include "datamodel/ScriptText.h"

#include <climits>
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

// Answers attribute and register lookups from two maps; any name not in them gives 0, which the
// cases with P2.VAL and register S rely on.
class FixedOperands : public ScriptOperands
{
public:
    std::map<QString, int32_t> attributes{{QStringLiteral("P1.VAL"), 7}, {QStringLiteral("P1.MAX"), 50}};
    std::map<QString, int32_t> registers{{QStringLiteral("R"), 3}};

    int32_t AttributeValue(QStringView name) override
    {
        const auto it = attributes.find(name.toString());
        return it == attributes.end() ? 0 : it->second;
    }
    int32_t RegisterValue(QStringView name) override
    {
        const auto it = registers.find(name.toString());
        return it == registers.end() ? 0 : it->second;
    }
};

TEST(ScriptExpression, EvaluatesLeftToRight)
{
    struct Case
    {
        const char* text;
        int32_t value;
        // Zero when the text is expected to evaluate without error.
        int error = 0;
    };
    // Operators apply strictly left to right with no precedence, so "2 + 3 * 4" is (2 + 3) * 4 =
    // 20. Division or remainder by zero gives 0, and 32-bit results wrap, so "2147483647 + 1"
    // gives INT_MIN. An empty text gives 1, an unknown operand counts as 0, an unknown operator
    // leaves the left value as it is, and a number too large for 32 bits reads as 0.
    const std::vector<Case> cases = {
        {"", 1},
        {"2 + 3 * 4", 20},
        {"( 3 * 4 ) + 2", 14},
        {"2 * (3 + (1 + 1))", 10},
        {"10 / 0", 0},
        {"10 % 0", 0},
        {"7 / 2", 3},
        {"-7 / 2", -3},
        {"-7 % 2", -1},
        {"7 - 10", -3},
        {"12 & 10", 8},
        {"12 | 3", 15},
        {"2 OR 0", 1},
        {"0 OR 0", 0},
        {"2 AND 3", 1},
        {"2 AND 0", 0},
        {"3 == 3", 1},
        {"3 != 3", 0},
        {"3 <= 3", 1},
        {"4 >= 5", 0},
        {"4 < 5", 1},
        {"4 > 5", 0},
        {"5 == 5 AND 2 > 1", 0}, // ((5 == 5) AND 2) > 1
        {"5 FOO 3", 5},
        {"5 + ABC", 5},
        {"TRUE", 1},
        {"FALSE + 2", 2},
        {"0X1A + X1A + $1A", 78},
        {"$FFFFFFFF", -1},
        {"$100000000", 0},
        {"+5 - -5", 10},
        {"2147483648", 0},
        {"2147483647 + 1", INT_MIN},
        {"-2147483648 - 1", INT_MAX},
        {"65536 * 65536", 0},
        {"-2147483648 / -1", INT_MIN},
        {"-2147483648 % -1", 0},
        {"VAL P1.VAL * 2", 14},
        {"VAL P1.MAX + VAL P2.VAL", 50},
        {"REGVAL R + REGVAL S", 3},
        {"REGVAL (R) * VAL (P1.VAL)", 21},
        {"()", 1},
        {"1+2", 0}, // one word, not a number
        {"5 + (", 5, ScriptEmptyOperand},
        {"2 * (3 + (", 2, ScriptEmptyOperand}, // the unmatched "(" swallows the rest
    };
    FixedOperands operands;
    for (const Case& c : cases) {
        const ScriptValue v = EvaluateExpression(QString::fromUtf8(c.text), operands);
        EXPECT_EQ(v.value, c.value) << c.text;
        EXPECT_EQ(v.error, c.error) << c.text;
    }
}

TEST(ScriptExpression, DeeplyNestedParentheses)
{
    FixedOperands operands;
    // 5000 levels of nesting around 2 must still evaluate to 2, so 3 times it gives 6; the
    // evaluator has to cope with this depth.
    const QString deep = QString(5000, u'(') + QStringLiteral("2") + QString(5000, u')');
    EXPECT_EQ(EvaluateExpression(QStringLiteral("3 * ") + deep, operands).value, 6);
}

TEST(ScriptText, WordsEndAtBlanksOrMatchingParentheses)
{
    struct Case
    {
        const char* text;
        std::vector<const char*> words;
    };
    // A parenthesised word comes back without its outer parentheses, and blanks inside it are
    // kept.
    const std::vector<Case> cases = {
        {"  A+B   C  ", {"A+B", "C"}},
        {"(A (B) C)D E", {"A (B) C", "D", "E"}},
        {"( P1 * 2 )", {"P1 * 2"}},
        {"A\tB C", {"A\tB", "C"}},
        {"(A (B) C", {""}}, // unmatched: an empty word, and nothing after it
    };
    for (const Case& c : cases) {
        const QString keep = QString::fromUtf8(c.text);
        QStringView text = keep;
        std::vector<QString> words;
        // A do-while is used so that even a text left empty by an unmatched parenthesis yields one
        // word, as the last case expects.
        do
            words.push_back(TakeWord(text).text.toString());
        while (!text.isEmpty());
        std::vector<QString> expected;
        for (const char* w : c.words)
            expected.push_back(QString::fromUtf8(w));
        EXPECT_EQ(words, expected) << c.text;
    }
}

TEST(ScriptText, LinesEndAtCrLfOnlyAndTheRestIsTrimmed)
{
    // After each line is taken, the rest is trimmed at both ends. This drops the empty line and
    // the blank and tab before SET, and the blanks after LAST, yet the blank in "B " before its CR
    // LF stays. A lone LF does not end a line.
    ScriptText text(QStringLiteral("TITLE\r\n\r\n \t SET A\nB \r\nLAST  \r\n "));
    EXPECT_EQ(text.takeLine(), u"TITLE");
    EXPECT_EQ(text.takeLine(), u"SET A\nB ");
    EXPECT_FALSE(text.isEmpty());
    EXPECT_EQ(text.takeLine(), u"LAST");
    EXPECT_TRUE(text.isEmpty());
}

TEST(ScriptText, UpperCaseChangesOnlyAsciiLetters)
{
    // Only a to z change; ä, ö, ß and the dotless ı stay as they are.
    EXPECT_EQ(ScriptUpperCase(QStringLiteral("set a1-01.val = 0x1f; äöß ı")),
              QStringLiteral("SET A1-01.VAL = 0X1F; äöß ı"));
}

} // namespace
