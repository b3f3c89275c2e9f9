/*
 * Keeps the recent files in a one-based History_Record (File_Name[1..Capacity] and Count) and
 * mirrors them in the pane list. Every change ends in Update_Recent_Files_Panel, which builds the
 * pane from the record and then the record back from the pane, dropping missing files and repeats.
 * By default a path counts only when it names an existing regular file.
 */
#include "app/RecentProjects.h"

#include "datamodel/SettingsSection.h"

#include <QFileInfo>

namespace {

const QString Section = QStringLiteral("FILE_HISTORY");

QString entryName(int n)
{
    return QStringLiteral("F%1").arg(n);
}

} // namespace

RecentProjects::RecentProjects(FileExists exists)
    : exists_(exists ? std::move(exists) : FileExists([](const QString& f) { return QFileInfo(f).isFile(); }))
{}

void RecentProjects::Load_Project_History(const SettingsSection& settings)
{
    // Reset first, so entries from an earlier load cannot survive.
    history_ = History_Record{};
    for (int n = 1; n <= History_Record::Capacity; ++n) {
        const QString name = settings.ReadString(Section, entryName(n), QString());
        // Skipped entries leave no gaps: the kept names are packed from index 1.
        if (!name.isEmpty() && exists_(name))
            history_.File_Name[++history_.Count] = name;
    }
    Update_Recent_Files_Panel();
}

void RecentProjects::Save_Project_History(SettingsSection& settings) const
{
    for (int n = 1; n <= History_Record::Capacity; ++n)
        settings.WriteString(Section, entryName(n), history_.File_Name[n]);
}

void RecentProjects::Add_Recent_File_to_History(const QString& fileName)
{
    if (fileName.isEmpty() || !exists_(fileName))
        return;
    // Shifting starts at Count+1, capped at Capacity, so a full list loses its last entry. With
    // Count 3, entries 3→4, 2→3 and 1→2 move before the new name takes entry 1. A repeat is left
    // here for the rebuild to drop.
    const int from = std::min(history_.Count + 1, History_Record::Capacity);
    for (int n = from; n >= 2; --n)
        history_.File_Name[n] = history_.File_Name[n - 1];
    history_.File_Name[1] = fileName;
    Update_Recent_Files_Panel();
}

void RecentProjects::Update_Recent_Files_Panel()
{
    pane_.clear();
    // Oldest first, so that each name ends up once, where it was used last.
    for (int n = History_Record::Capacity; n >= 1; --n)
        Add_Recent_File_to_Panel(history_.File_Name[n]);
    // Example: record A, B, A builds the pane [A] then [B, A] then [A, B], so the record becomes
    // A, B with Count 2 and the rest blank.
    const int items = static_cast<int>(std::min<qsizetype>(pane_.size(), History_Record::Capacity));
    for (int n = 1; n <= History_Record::Capacity; ++n)
        history_.File_Name[n] = n <= items ? pane_[n - 1] : QString();
    history_.Count = items;
}

void RecentProjects::Add_Recent_File_to_Panel(const QString& fileName)
{
    // Set on every call, even for empty or missing names, so after a rebuild it holds the file
    // name of the record's first entry, or empty.
    documentName_ = QFileInfo(fileName).fileName();
    if (fileName.isEmpty() || !exists_(fileName))
        return;
    pane_.removeAll(fileName);
    pane_.prepend(fileName);
}
