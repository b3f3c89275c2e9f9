#pragma once

#include <QLabel>

// A word-wrapped label that asks its layout for the height its text needs at the width it was
// given. Tab pages and stacked pages do not pass height-for-width on to their window, so a plain
// wrapped label there can be squeezed below its text, or squeeze the controls under it.
class WrapLabel : public QLabel
{
    Q_OBJECT

public:
    explicit WrapLabel(const QString& text, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;
};
