#pragma once

#include <QDialog>

class QComboBox;
class QRadioButton;

// "Parameter Search": asks for the text the parameter overview is narrowed to.
class ParameterSearchDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ParameterSearchDialog(QWidget* parent = nullptr);

    bool Search_Requested = false;
    QString Search_Text;

    QComboBox* searchBox() const { return SearchBox; }
    void SearchButtonClick();
    void CloseClick();

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QComboBox* SearchBox = nullptr;
};

// "Modified Parameter Overview": which comparison the modified-parameters group shows.
class ModifiedSelectionDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ModifiedSelectionDialog(QWidget* parent = nullptr);

    int Overview_Selection = 0; // 2 working/default, 3 drive/default, 4 working/drive

    QRadioButton* option(int code) const; // 2..4
    void AcceptClick();

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QRadioButton* OPT1 = nullptr;
    QRadioButton* OPT2 = nullptr;
    QRadioButton* OPT3 = nullptr;
    QRadioButton* tickedAtOpening_ = nullptr;
};
