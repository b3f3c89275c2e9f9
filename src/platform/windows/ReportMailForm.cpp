/*
 * Builds a report window's mail form: the three fields take the object names the caller gives,
 * while the status label and the button have fixed ones. started, setStatus and finished drive one
 * mail: the button stays disabled from started until finished, which also resets the status to
 * "-".
 */
#include "platform/windows/ReportMailForm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

ReportMailForm::ReportMailForm(const FieldNames& names, const QString& text, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    // No margins, so the form sits flush inside its parent's layout.
    layout->setContentsMargins({});
    auto* form = new QFormLayout;
    to_ = new QLineEdit(this);
    to_->setObjectName(names.to);
    subject_ = new QLineEdit(this);
    subject_->setObjectName(names.subject);
    body_ = new QPlainTextEdit(this);
    body_->setObjectName(names.body);
    // Tab moves to the next field rather than typing a tab.
    body_->setTabChangesFocus(true);
    // At least three lines of the current font tall.
    body_->setMinimumHeight(body_->fontMetrics().lineSpacing() * 3);
    status_ = new QLabel(QStringLiteral("-"), this);
    status_->setObjectName(QStringLiteral("MAILSTAT"));
    form->addRow(QStringLiteral("To:"), to_);
    form->addRow(QStringLiteral("Subject:"), subject_);
    form->addRow(QStringLiteral("Message:"), body_);
    form->addRow(QStringLiteral("Status:"), status_);
    // Stretch 1 gives the spare height to the fields, not the button row.
    layout->addLayout(form, 1);

    // Kept so windows can add their own buttons through buttonRow.
    row_ = new QHBoxLayout;
    auto* label = new QLabel(text, this);
    label->setWordWrap(true);
    create_ = new QPushButton(QStringLiteral("Create &E-Mail"), this);
    create_->setObjectName(QStringLiteral("CreateMail"));
    row_->addWidget(label, 1);
    row_->addWidget(create_);
    layout->addLayout(row_);
}

QString ReportMailForm::to() const
{
    return to_->text();
}

QString ReportMailForm::subject() const
{
    return subject_->text();
}

QString ReportMailForm::body() const
{
    return body_->toPlainText();
}

void ReportMailForm::clear()
{
    to_->clear();
    subject_->clear();
    body_->clear();
}

void ReportMailForm::started()
{
    create_->setEnabled(false);
}

void ReportMailForm::setStatus(const QString& text)
{
    status_->setText(text);
}

void ReportMailForm::finished()
{
    status_->setText(QStringLiteral("-"));
    create_->setEnabled(true);
}
