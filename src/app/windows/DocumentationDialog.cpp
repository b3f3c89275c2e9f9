/*
 * Lists the drive documents as HTML in a text browser. Each showing rebuilds the list from the
 * series callback and numbers the document links in order. links_ maps each link number back to
 * its line, so a clicked number reaches the line that is handed to the document commands.
 */
#include "app/windows/DocumentationDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

DocumentationDialog::DocumentationDialog(std::function<std::vector<SeriesDocuments>()> series,
                                         const DocumentCommands& open, QWidget* parent)
    : QDialog(parent), series_(std::move(series)), open_(open)
{
    setObjectName(QStringLiteral("DocForm"));
    setWindowTitle(QStringLiteral("Drive Documentation"));
    auto* heading = new QLabel(QStringLiteral("Available Documentation"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    PInfo = new QTextBrowser(this);
    PInfo->setObjectName(QStringLiteral("PInfo"));
    // Both kinds of link opening are off, so the browser neither follows nor launches links. A
    // click only arrives through anchorClicked.
    PInfo->setOpenLinks(false);
    PInfo->setOpenExternalLinks(false);
    connect(PInfo, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        bool ok = false;
        // The fragment is the link number written by rebuild(); a fragment that is not a number is
        // ignored.
        const int link = url.fragment().toInt(&ok);
        if (ok)
            PInfoJump(link);
    });
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("CloseButton"));
    close->setToolTip(QStringLiteral("Close"));
    close->setDefault(true);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(close, QDialogButtonBox::RejectRole);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(PInfo, 1);
    layout->addWidget(buttons);
    resize(560, 380);
}

void DocumentationDialog::showEvent(QShowEvent* event)
{
    rebuild();
    QDialog::showEvent(event);
}

void DocumentationDialog::rebuild()
{
    // Without a callback, the list is built from no series.
    lines_ = DriveDocuments::BuildList(series_ ? series_() : std::vector<SeriesDocuments>{});
    links_.clear();
    QString html;
    for (int i = 0; i < static_cast<int>(lines_.size()); ++i) {
        const DocumentationLine& line = lines_[i];
        switch (line.kind) {
        case DocumentationLine::Kind::Heading:
            html += QStringLiteral("<p><b>%1</b></p>").arg(line.text.toHtmlEscaped());
            break;
        case DocumentationLine::Kind::Blank:
            break;
        case DocumentationLine::Kind::Document:
            html += QStringLiteral("<p>%1&nbsp;&nbsp;<a href=\"#%2\">%3</a></p>")
                        .arg(line.text.toHtmlEscaped())
                        .arg(links_.size())
                        .arg(line.linkText.toHtmlEscaped());
            links_.push_back(i);
            break;
        }
    }
    PInfo->setHtml(html);
}

void DocumentationDialog::PInfoJump(int link)
{
    // Numbers outside the current link list do nothing.
    if (link < 0 || link >= static_cast<int>(links_.size()))
        return;
    open_.OpenLink(lines_[links_[link]]);
}
