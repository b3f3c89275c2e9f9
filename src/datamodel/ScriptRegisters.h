#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>

// The named integer registers of dependency scripts. They belong to the program, not to one run:
// names and values stay from one script run to the next. A declaration beyond the 40 registers
// lands in an overflow register that no name finds.
class ScriptRegisters
{
public:
    static constexpr int Count = 40;

    struct Register
    {
        QString Name; // empty: free
        int32_t Value = 0;
    };

    // REG: nothing when the name is declared; else the first free register (or the overflow
    // register) gets the name and value 0. An empty name declares nothing.
    void Declare(QStringView name);
    // The declared register of that name; nullptr when there is none (never the overflow one).
    Register* Find(QStringView name);

    // Register 1..40.
    const Register& At(int i) const { return registers_.at(static_cast<size_t>(i - 1)); }
    const Register& Overflow() const { return overflow_; }
    void Clear();

private:
    std::array<Register, Count> registers_;
    Register overflow_;
};
