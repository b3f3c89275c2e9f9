#pragma once

#include "app/DriveDocuments.h"

#include <QDialog>
#include <vector>

class QTextBrowser;

// "Drive Documentation": each drive series' quick start guide and technical manual, as links that
// open the PDF beside the program or the web page.
class DocumentationDialog : public QDialog
{
    Q_OBJECT

public:
    // series: read at every showing (the catalogue may change between showings).
    DocumentationDialog(std::function<std::vector<SeriesDocuments>()> series, const DocumentCommands& open,
                        QWidget* parent = nullptr);

    QTextBrowser* PInfo;
    const std::vector<DocumentationLine>& lines() const { return lines_; }

    // A click on link n (numbered from 0 in the order of the list).
    void PInfoJump(int link);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();

    std::function<std::vector<SeriesDocuments>()> series_;
    const DocumentCommands& open_;
    std::vector<DocumentationLine> lines_;
    std::vector<int> links_; // line index of each link
};
