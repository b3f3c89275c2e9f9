#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QPushButton;
class DocumentOpener;
class LinkLabel;

// The about box: the program's version, the installed drive databases with their revisions, the
// maker's web address and the way to the revision history.
class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    // databases: one line per valid drive database ("name: Vrevision").
    AboutDialog(const QStringList& databases, DocumentOpener& opener, QWidget* parent = nullptr);

    QComboBox* RevisionBox;
    QLabel* VersionLabel;
    LinkLabel* WebLink;
    QPushButton* RevisionButton;

signals:
    void revisionHistoryRequested();

protected:
    void showEvent(QShowEvent* event) override;
};
