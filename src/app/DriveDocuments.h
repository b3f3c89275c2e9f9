#pragma once

#include <QString>
#include <functional>
#include <vector>

class DocumentOpener;
class Prompter;

// The documents a drive series names (quick start guide, technical manual): a PDF file in the
// program folder or a web address.
struct SeriesDocuments
{
    QString displayName;
    QString quickStartGuide;
    QString technicalManual;
};

// One line of the documentation list.
struct DocumentationLine
{
    enum class Kind
    {
        Heading,  // the series' name
        Document, // a label and a link
        Blank,
    };
    Kind kind = Kind::Blank;
    QString text;     // heading, or the document's label
    QString linkText; // "View (PDF Document)" or "View (Online Document/Internet Required)"
    QString target;   // the file name or address the link opens
    bool pdf = false; // a file of the program folder, else a web address
};

namespace DriveDocuments {

inline constexpr int MaxLinks = 100;

// The list the documentation window shows: per series with a document, its name, a blank line,
// its documents and a blank line. Only http and https texts become online links; any other text
// must be a plain file name of the program folder (no folder, no ".."), else it is not offered; a
// file that is missing keeps its link, which then says so. At most MaxLinks links.
std::vector<DocumentationLine> BuildList(const std::vector<SeriesDocuments>& series);

// A name that can only mean a file directly in the program folder.
bool IsPlainFileName(const QString& name);

} // namespace DriveDocuments

// Opens manuals and web pages for the main window and the documentation window.
class DocumentCommands
{
public:
    DocumentCommands(QString programFolder, DocumentOpener& opener, Prompter& prompter,
                     std::function<bool()> pdfViewerInstalled);

    // A PDF of the program folder, by its plain name.
    void Open_PDF_File(const QString& fileName) const;
    void Open_Web_File(const QString& address) const;
    // What a documentation link does.
    void OpenLink(const DocumentationLine& line) const;

private:
    QString folder_;
    DocumentOpener& opener_;
    Prompter& prompter_;
    std::function<bool()> pdfViewerInstalled_;
};
