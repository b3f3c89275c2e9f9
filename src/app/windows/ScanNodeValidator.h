#pragma once

#include <QValidator>

// Lets only whole numbers into the scan-node edit; on leaving it, an empty text becomes 1 and a
// number is brought within 1..254.
class ScanNodeValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
};
