/*
 * Stores the values a program sets for named template objects and looks them up by the name a
 * template uses. Each kind of value has its own list of entries, and each entry holds a name, a
 * match mode and a value. Setting a value replaces an entry only when both its name and its match
 * mode are equal; otherwise the value is appended, so lookups scan from the newest entry back. The
 * table's columns and rows are kept as given, and colours turn into CSS hex strings.
 */
#include "platform/ReportDocument.h"

namespace {

bool matches(const QString& set, ReportNameMatch match, const QString& used)
{
    // The stored entry's mode decides case sensitivity, not the caller's.
    return set.compare(used,
                       match == ReportNameMatch::IgnoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
}

} // namespace

QString ReportColour::css() const
{
    const auto part = [](int v) {
        // Each part is clamped to 0..255 and written as two lowercase hex digits, so (255, 128,
        // -5) gives "#ff8000".
        return QStringLiteral("%1").arg(qBound(0, v, 255), 2, 16, QLatin1Char('0'));
    };
    return QLatin1Char('#') + part(red) + part(green) + part(blue);
}

// Example: set ("Title", IgnoreCase, "A") and then ("title", Exact, "B"); a lookup of "title"
// finds "B", while "TITLE" skips the exact entry and finds "A".
template <typename T> const T* ReportDocument::find(const std::vector<Named<T>>& list, const QString& name)
{
    // The last setting wins, as when the program fills an object twice.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (matches(it->name, it->match, name))
            return &it->value;
    return nullptr;
}

template <typename T>
void ReportDocument::put(std::vector<Named<T>>& list, const QString& name, ReportNameMatch match, T value)
{
    // Equality here is exact, so "Title" set as Exact and "Title" set as IgnoreCase are two
    // separate entries.
    for (auto& entry : list)
        if (entry.name == name && entry.match == match) {
            entry.value = std::move(value);
            return;
        }
    list.push_back({name, match, std::move(value)});
}

void ReportDocument::setField(const QString& name, const QString& text, ReportNameMatch match)
{
    put(fields_, name, match, text);
}

void ReportDocument::setHidden(const QString& name, bool hidden, ReportNameMatch match)
{
    put(hidden_, name, match, hidden);
}

void ReportDocument::setRichBlock(const QString& name, const QString& html, ReportNameMatch match)
{
    put(rich_, name, match, html);
}

void ReportDocument::setPicture(const QString& name, ReportPicture picture, ReportNameMatch match)
{
    put(pictures_, name, match, std::move(picture));
}

void ReportDocument::setFillColour(const QString& name, ReportColour colour, ReportNameMatch match)
{
    put(colours_, name, match, colour);
}

const QString* ReportDocument::field(const QString& name) const
{
    return find(fields_, name);
}

std::optional<bool> ReportDocument::hidden(const QString& name) const
{
    if (const bool* h = find(hidden_, name))
        return *h;
    return std::nullopt;
}

const QString* ReportDocument::richBlock(const QString& name) const
{
    return find(rich_, name);
}

const ReportPicture* ReportDocument::picture(const QString& name) const
{
    return find(pictures_, name);
}

std::optional<ReportColour> ReportDocument::fillColour(const QString& name) const
{
    if (const ReportColour* c = find(colours_, name))
        return *c;
    return std::nullopt;
}

int ReportDocument::columnIndex(const QString& name) const
{
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QStringList ReportDocument::objectNames() const
{
    QStringList names;
    // Names come in list order (fields, hidden, rich, pictures, colours) and repeat when one name
    // is set in several lists.
    const auto add = [&names](const auto& list) {
        for (const auto& e : list)
            names << e.name;
    };
    add(fields_);
    add(hidden_);
    add(rich_);
    add(pictures_);
    add(colours_);
    return names;
}

// Returns a fixed text that does not depend on any document.
QString ReportFooterLine()
{
    return QStringLiteral("Corvanel Drive Commissioning Software, Standard Edition - Tervane");
}
