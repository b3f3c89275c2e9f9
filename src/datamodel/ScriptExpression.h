#pragma once

#include <QStringView>
#include <cstdint>

// Expressions of dependency scripts: words evaluated strictly from left to right with no
// precedence, so "2 + 3 * 4" gives 20. Arithmetic is 32-bit two's complement and wraps.

// What the operands VAL and REGVAL read.
class ScriptOperands
{
public:
    virtual ~ScriptOperands() = default;
    // The working value of C.ATTR; 0 when C or ATTR is unknown.
    virtual int32_t AttributeValue(QStringView constantDotAttribute) = 0;
    // The value of a declared register; 0 when there is none of that name.
    virtual int32_t RegisterValue(QStringView name) = 0;
};

struct ScriptValue
{
    int32_t value = 1;
    int error = 0; // 0, or one of the codes below; value then holds what was reached
};

constexpr int ScriptNestedExpressionFailed = 0x25000021;
constexpr int ScriptEmptyOperand = 0x25000022;

ScriptValue EvaluateExpression(QStringView text, ScriptOperands& operands);

// A number word: decimal with an optional sign, or hexadecimal after "0X", "X" or "$" (up to 32
// bits, read as two's complement). False for anything else, including values beyond 32 bits.
bool ParseScriptNumber(QStringView word, int32_t& value);

// Applies an operator word to a and b: * / + - % & | OR AND == != <= >= < >. Division and
// remainder by 0 give 0; INT_MIN / -1 gives INT_MIN. An unknown operator gives a unchanged.
int32_t ApplyScriptOperator(QStringView op, int32_t a, int32_t b);
