#pragma once

#include "datamodel/ParameterChange.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

// The "Related Parameters" dialog: lists what a parameter's dependency script would change and
// lets the user accept or discard the whole change. Created once at start-up and refilled for
// every change that needs it.
class RelatedParametersDialog : public QDialog, public ChangeConfirmer
{
    Q_OBJECT

public:
    explicit RelatedParametersDialog(QWidget* parent = nullptr);

    // Shows the rows modally; true when the user pressed Accept.
    bool ConfirmChanges(const std::vector<ChangeListRow>& rows) override;
    // Puts the rows into the grid without showing the dialog.
    void Fill(const std::vector<ChangeListRow>& rows);

    // Columns of the grid; the last one, hidden, holds the parameter index.
    enum Column
    {
        ColNo,
        ColParameter,
        ColProgram,
        ColNew,
        ColInfoProgram,
        ColInfoNew,
        ColIndex,
        ColumnCount
    };

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTableWidget* grid_;
    QLabel* text_;
    QPushButton* accept_;
    QPushButton* cancel_;
};
