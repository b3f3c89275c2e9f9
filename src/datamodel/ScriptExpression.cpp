/*
 * Evaluates dependency-script expressions. EvaluateExpression takes words from left to right and
 * turns each operand word into a number through OperandValue, which asks the ScriptOperands for
 * VAL and REGVAL. It folds each number into an accumulator with ApplyScriptOperator. Each sum,
 * difference, product and quotient is done in 64 bits and cut back to 32 bits by Wrap.
 */
#include "datamodel/ScriptExpression.h"

#include "datamodel/NumberText.h"
#include "datamodel/ScriptText.h"

#include <vector>

namespace {

// Keeps the low 32 bits of v as two's complement: 2147483647 + 1 = 2147483648 gives -2147483648.
int32_t Wrap(int64_t v)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

// VAL and REGVAL take their name from the word that follows in text, so that word is not read as
// an operator. A word that is neither a keyword nor a number counts as 0.
int32_t OperandValue(QStringView word, QStringView& text, ScriptOperands& operands)
{
    if (word == u"VAL")
        return operands.AttributeValue(TakeWord(text).text);
    if (word == u"REGVAL")
        return operands.RegisterValue(TakeWord(text).text);
    if (word == u"TRUE")
        return 1;
    if (word == u"FALSE")
        return 0;
    int32_t v = 0;
    return ParseScriptNumber(word, v) ? v : 0;
}

} // namespace

bool ParseScriptNumber(QStringView word, int32_t& value)
{
    if (word.startsWith(u"0X"))
        return ParseHex32(word.sliced(2), value);
    if (word.startsWith(u'X') || word.startsWith(u'$'))
        return ParseHex32(word.sliced(1), value);
    return ParseDecimal32(word, value);
}

int32_t ApplyScriptOperator(QStringView op, int32_t a, int32_t b)
{
    if (op.size() == 1) {
        switch (op.front().unicode()) {
        case u'*':
            return Wrap(int64_t(a) * b);
        case u'/':
            return b == 0 ? 0 : Wrap(int64_t(a) / b);
        case u'+':
            return Wrap(int64_t(a) + b);
        case u'-':
            return Wrap(int64_t(a) - b);
        case u'%':
            // The remainder always fits in 32 bits, so no wrap is needed; in 64 bits INT_MIN % -1
            // is 0.
            return b == 0 ? 0 : static_cast<int32_t>(int64_t(a) % b);
        case u'&':
            return a & b;
        case u'|':
            return a | b;
        case u'<':
            return a < b;
        case u'>':
            return a > b;
        default:
            return a;
        }
    }
    if (op == u"==")
        return a == b;
    if (op == u"!=")
        return a != b;
    if (op == u"<=")
        return a <= b;
    if (op == u">=")
        return a >= b;
    if (op == u"OR")
        return a != 0 || b != 0;
    if (op == u"AND")
        return a != 0 && b != 0;
    return a;
}

ScriptValue EvaluateExpression(QStringView text, ScriptOperands& operands)
{
    // A parenthesised word is a nested expression. The nesting is kept on an explicit stack, so
    // deeply nested input cannot exhaust the call stack.
    struct Level
    {
        QStringView text;
        // Starting at 1 with a pending "*" makes the first operand the value: "2 + 3 * 4" gives
        // 1*2 = 2, then 2+3 = 5, then 5*4 = 20. An empty expression yields 1.
        int32_t accumulator = 1;
        QStringView pending = u"*";
    };
    std::vector<Level> levels;
    levels.push_back({text});
    int error = 0;
    int32_t result = 1;
    for (;;) {
        Level& level = levels.back();
        bool finished = error != 0 || level.text.isEmpty();
        if (!finished) {
            const ScriptWord word = TakeWord(level.text);
            if (word.parenthesised) {
                levels.push_back({word.text});
                continue;
            }
            // A non-empty trimmed text gives an empty word only for an unmatched "(", which also
            // swallows the rest of the text.
            if (word.text.isEmpty()) {
                error = ScriptEmptyOperand;
                finished = true;
            } else {
                const int32_t operand = OperandValue(word.text, level.text, operands);
                level.accumulator = ApplyScriptOperator(level.pending, level.accumulator, operand);
                // The word after an operand is the next operator; at the end of the text it is
                // empty, and the level then finishes.
                level.pending = TakeWord(level.text).text;
                continue;
            }
        }
        // This level ends: hand its value to the enclosing one.
        result = level.accumulator;
        levels.pop_back();
        if (levels.empty())
            return {result, error};
        Level& outer = levels.back();
        // On error each enclosing level is closed without applying its pending operator, and the
        // error becomes ScriptNestedExpressionFailed. The value returned is what the outermost
        // level had reached.
        if (error != 0) {
            error = ScriptNestedExpressionFailed;
            continue;
        }
        outer.accumulator = ApplyScriptOperator(outer.pending, outer.accumulator, result);
        outer.pending = TakeWord(outer.text).text;
    }
}
