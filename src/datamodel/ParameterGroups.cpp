/*
 * Builds a drive record's parameter group tree in two passes over its parameters. Phase 1 collects
 * the distinct categories; the tree is then rebuilt as a root (GroupID 1), one group per category,
 * and "Modified Parameters". Phase 2 creates a sub-group for each new letter-plus-digit code,
 * under the category whose name begins with that letter, named through the lookup. It also stores
 * each parameter's sub-group position and parent GroupID. Capacity overflows are reported and
 * skipped; only a failing lookup stops the build.
 */
#include "datamodel/ParameterGroups.h"

#include "datamodel/DatabaseSchema.h"
#include "datamodel/DriveDataLoader.h"
#include "datamodel/DriveDatabase.h"
#include "datamodel/DriveRecord.h"
#include "datamodel/LoadReport.h"
#include "datamodel/SqliteDatabase.h"
#include "platform/Progress.h"

#include <algorithm>
#include <vector>

namespace {

// Caps on distinct categories and on codes remembered in phase 2.
constexpr int MaxCategories = 100;
constexpr int MaxSubGroupCodes = 100;
constexpr int ModifiedParametersID = 29999;

struct Category
{
    int CategoryNameID;
    QString CategoryName;
};

// A code met in phase 2 and where its parameters went.
struct SubGroupCode
{
    QString code;
    // A position in d.Groups. When a sub-group did not fit, it is the category group's own
    // position.
    int group;  // position of the group its parameters join; -1 none
    int parent; // GroupID of that group's parent
};

void startPhase(DriveDatabase& progress, const QString& status, int count)
{
    progress.DDBProgress().setStatusText(status);
    progress.StartLoadPhase(count);
}

std::vector<Category> collectCategories(const Drive_Prm_Array& d, LoadReport& report, DriveDatabase& progress)
{
    std::vector<Category> categories;
    int previousCategory = -1;
    // A null QChar never equals a real letter, so the first eligible parameter always passes.
    QChar previousLetter; // none yet
    for (const PRM_Rec& p : d.Parameters) {
        // A parameter is considered only when both its category id and its letter differ from the
        // last accepted ones. Letter '-' and category 0 are never grouped.
        if (p.Group_Letter != QLatin1Char('-') && p.CategoryNameID != previousCategory &&
            p.Group_Letter != previousLetter && p.CategoryNameID != 0) {
            previousCategory = p.CategoryNameID;
            previousLetter = p.Group_Letter;
            // A category that comes back after other categories is recognised by this linear
            // search and not added twice.
            const bool known = std::any_of(categories.begin(), categories.end(), [&p](const Category& c) {
                return c.CategoryNameID == p.CategoryNameID;
            });
            if (!known) {
                if (static_cast<int>(categories.size()) < MaxCategories)
                    categories.push_back({p.CategoryNameID, p.CategoryName});
                else
                    report.OverCapacity(QStringLiteral("parameter categories"), MaxCategories);
            }
        }
        // The progress steps once per parameter, matching the phase count given to startPhase.
        progress.StepProgress();
    }
    return categories;
}

Parameter_Group_Item* addGroup(Drive_Prm_Array& d, LoadReport& report)
{
    Parameter_Group_Item* g = d.Groups.add();
    if (!g)
        report.OverCapacity(QStringLiteral("parameter groups"), Drive_Prm_Array::MaxGroups);
    return g;
}

// The first category group whose name begins with the letter, compared in upper case; 0 none.
// A category without a name never matches.
int categoryGroupFor(const Drive_Prm_Array& d, int categoryGroups, QChar letter)
{
    // Category groups sit at positions 2..1+categoryGroups, right after the root. Example: 3
    // categories occupy 2, 3 and 4.
    for (int i = 2; i <= 1 + categoryGroups; ++i) {
        const QString& name = d.Groups[i].Name;
        if (!name.isEmpty() && name.at(0).toUpper() == letter.toUpper())
            return i;
    }
    return 0;
}

} // namespace

bool BuildParameterGroups(Drive_Prm_Array& d, const QString& displayName, const CategoryLookup& lookup,
                          LoadReport& report, DriveDatabase& progress)
{
    startPhase(progress, QStringLiteral("Building parameter groups, phase 1 of 2..."), d.Parameter_Count());
    const std::vector<Category> categories = collectCategories(d, report, progress);

    // The tree is rebuilt from scratch, so the root lands at position 1.
    d.Groups.clear();
    Parameter_Group_Item* root = d.Groups.add();
    root->Name = QStringLiteral("Parameter Groups ") + displayName;
    root->Top_Level = true;
    root->GroupID = 1;
    int categoryGroups = 0;
    for (const Category& c : categories) {
        Parameter_Group_Item* g = addGroup(d, report);
        if (!g)
            break;
        g->Name = c.CategoryName;
        g->Parent_Name = root->Name;
        // A category's GroupID equals its position; the first category gets 2.
        g->GroupID = d.Group_Count();
        g->Parent_GroupID = 1;
        ++categoryGroups;
    }
    if (Parameter_Group_Item* g = addGroup(d, report)) {
        g->Name = QStringLiteral("Modified Parameters");
        g->Parent_Name = root->Name;
        // It follows the categories but lies outside the span that categoryGroupFor scans, so no
        // code is matched to it.
        g->GroupID = ModifiedParametersID;
        g->Parent_GroupID = 1;
    }

    startPhase(progress, QStringLiteral("Building parameter groups, phase 2 of 2..."), d.Parameter_Count());
    progress.DDBProgress().pump(); // the label is repainted
    std::vector<SubGroupCode> codes;
    QString previousCode;
    bool anyPrevious = false;
    int currentGroup = -1;
    int currentParent = -1;
    for (PRM_Rec& p : d.Parameters) {
        // Example: letter 'b' and digit '1' give "b1".
        const QString code = QString(p.Group_Letter) + p.Group_Digit;
        // Group decisions are made only when the code differs from the previous accepted code.
        // Other parameters keep the current group.
        if ((!anyPrevious || code != previousCode) && p.CategoryNameID != 0 && p.In_Groups) {
            previousCode = code;
            anyPrevious = true;
            auto known = std::find_if(codes.begin(), codes.end(),
                                      [&code](const SubGroupCode& c) { return c.code == code; });
            if (known != codes.end()) {
                // A code met again (codes differing in letter case alternate) joins its sub-group.
                if (known->group > 0) {
                    currentGroup = known->group;
                    currentParent = known->parent;
                }
            } else if (const int category = categoryGroupFor(d, categoryGroups, p.Group_Letter);
                       category > 0) {
                if (Parameter_Group_Item* g = addGroup(d, report)) {
                    QString name = code;
                    // The lookup receives the code as the default name. A false result stops the
                    // build and returns false at once.
                    if (!lookup(code, name))
                        return false;
                    g->Name = name;
                    g->Parent_Name = d.Groups[category].Name;
                    g->Sub_Group = true;
                    // A sub-group's GroupID is its position, and its parent's id is the category's
                    // GroupID.
                    g->GroupID = d.Group_Count();
                    g->Parent_GroupID = d.Groups[category].GroupID;
                    currentGroup = d.Group_Count();
                    currentParent = g->Parent_GroupID;
                } else {
                    // No room for its sub-group: the parameter is shown in its category group.
                    currentGroup = category;
                    currentParent = d.Groups[category].Parent_GroupID;
                }
                if (static_cast<int>(codes.size()) < MaxSubGroupCodes)
                    codes.push_back({code, currentGroup, currentParent});
                else
                    report.OverCapacity(QStringLiteral("sub-group codes"), MaxSubGroupCodes);
            } else if (static_cast<int>(codes.size()) < MaxSubGroupCodes) {
                // Codes without a matching category are remembered with -1, so they are not
                // searched again.
                codes.push_back({code, -1, -1});
            }
        }
        // Parameters outside groups get -1 for both. So do parameters met before any code found a
        // group, through the initial values.
        p.TreeSubGroupIndex = p.In_Groups ? currentGroup : -1;
        p.TreeGroupIndex = p.In_Groups ? currentParent : -1;
        progress.StepProgress();
    }
    return true;
}

// Looks the code up for the inverter. Exactly one row gives its default-language name. Otherwise
// the lookup narrows by version, and a miss there gives the code itself. Only a failed query
// returns false.
bool GetCategoryName(SqliteDatabase& db, int inverterId, int version, const QString& code, QString& name)
{
    using C = Schema::StrCategoryMain;
    const QString table = SqliteDatabase::quoted(C::Table);
    const QString inverter = SqliteDatabase::quoted(C::InvID);
    const QString codeColumn = SqliteDatabase::quoted(C::CategoryNameID);
    const QString defLang = QLatin1String(C::DefLang);
    SqliteRows byCode = db.query(
        QStringLiteral("SELECT * FROM %1 WHERE %2 = ?1 AND %3 = ?2").arg(table, inverter, codeColumn),
        {inverterId, code});
    if (!byCode.ok())
        return false;
    // Zero rows, or several rows for the same code, fall through to the version query.
    if (byCode.count() == 1 && byCode.next()) {
        name = byCode.text(defLang);
        return true;
    }
    SqliteRows byVersion = db.query(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?1 AND %4 = ?2 AND %3 = ?3")
                                        .arg(table, inverter, codeColumn, SqliteDatabase::quoted(C::Version)),
                                    {inverterId, version, code});
    if (!byVersion.ok())
        return false;
    name = byVersion.next() ? byVersion.text(defLang) : code;
    return true;
}
