#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The e-mail form of a report window: "To:", "Subject:", "Message:", the "Status:" line
// (`MAILSTAT`), a line of text and "Create &E-Mail" (`CreateMail`).
class ReportMailForm : public QWidget
{
    Q_OBJECT

public:
    // The object names of the address, subject and message fields.
    struct FieldNames
    {
        QString to;
        QString subject;
        QString body;
    };

    ReportMailForm(const FieldNames& names, const QString& text, QWidget* parent = nullptr);

    QString to() const;
    QString subject() const;
    QString body() const;
    void clear();

    // While a mail is made and handed over: the button off and the status text shown; finished()
    // puts back "-" and the button.
    void started();
    void setStatus(const QString& text);
    void finished();

    QPushButton* createButton() const { return create_; }
    // The row of the text and the button, for a window's further buttons.
    QHBoxLayout* buttonRow() const { return row_; }

private:
    QLineEdit* to_ = nullptr;
    QLineEdit* subject_ = nullptr;
    QPlainTextEdit* body_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* create_ = nullptr;
    QHBoxLayout* row_ = nullptr;
};
