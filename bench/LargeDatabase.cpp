/*
 * Generates a synthetic database for one drive series of a requested size, for benchmarks.
 * writeLargeDatabase checks the size, creates the file through DatabaseWriter and runs a
 * Generator. The Generator first builds parameters and monitors in memory, then writes catalogue,
 * parameter, monitor, fault, model, carried, change and name tables in that order, stopping at the
 * first failed insert. Change rows let version 101 change, add and remove items and version 102
 * remove more. IDs are positions numbered from 1 in build order, and later steps find rows by
 * those numbers and by the fixed ids of a few special parameters.
 */
#include "LargeDatabase.h"

#include "DatabaseWriter.h"
#include "datamodel/DatabaseSchema.h"

#include <QStringList>
#include <QVariantMap>
#include <algorithm>
#include <array>
#include <cstdint>

namespace {

namespace S = Schema;
using Value = DatabaseWriter::Value;
using Row = std::vector<Value>;

// Every series-keyed row written below carries this ID.
constexpr std::int64_t InverterID = 1;
const QString Series = QStringLiteral("LG");
// The version chain: catalogue writes each version with the one before it as its predecessor (100
// has 0), and the change rows target 101 and 102.
constexpr std::array<int, 3> Versions = {100, 101, 102};
// The same values as the A1-02 selection list, written in order to the control-method catalogue.
constexpr std::array<int, 4> ControlMethods = {0, 2, 3, 5};
constexpr int ModelCount = 8;
constexpr int FirstModel = 0x40;
// Models run from 0x40 to 0x47, so AddedModel is 0x48, the model that version 101 adds; its entry
// value and name text appear as "48".
constexpr int AddedModel = FirstModel + ModelCount;

// letter prefixes generic constants; id is both the CategoryNameID written for parameters and the
// source of HelpID (1000 + id/100, e.g. 300 gives 1003).
struct Category
{
    const char* letter;
    int id;
    const char* name;
};

// Generic parameters cycle through these in order, one category per step.
constexpr std::array<Category, 11> Categories = {{{"A", 100, "A Initialization"},
                                                  {"b", 200, "b Application"},
                                                  {"C", 300, "C Tuning"},
                                                  {"d", 400, "d References"},
                                                  {"E", 500, "E Motor"},
                                                  {"F", 600, "F Feedback and Options"},
                                                  {"H", 700, "H Terminals"},
                                                  {"L", 800, "L Protection"},
                                                  {"n", 900, "n Special Adjustments"},
                                                  {"o", 1000, "o Operator"},
                                                  {"T", 1100, "T Motor Tuning"}}};

// Units as (UnitName, coefficient, digits); the UnitID is the position.
struct Unit
{
    // Generic parameters use unit ids 1 (Hz) through 6 (kW); 0 is unitless.
    const char* name;
    double coef;
    int digits;
};
constexpr std::array<Unit, 7> Units = {{{"", 1.0, 0},
                                        {"Hz", 0.01, 2},
                                        {"A", 0.1, 1},
                                        {"V", 1.0, 0},
                                        {"%", 0.1, 1},
                                        {"s", 0.1, 1},
                                        {"kW", 0.01, 2}}};

Value i(std::int64_t v)
{
    // i, s and null make the three value kinds rows are built from: 64-bit integers, strings and
    // empty variants for NULL columns.
    return Value(qlonglong(v));
}
Value s(const QString& v)
{
    return Value(v);
}
Value s(const char* v)
{
    return Value(QString::fromUtf8(v));
}
Value null()
{
    return Value();
}

// The column names of a list (or lists) of the schema.
template <typename... Lists> QStringList names(const Lists&... lists)
{
    // The fold runs the lambda once per argument in order, so names(Keys, Changed) lists the key
    // columns first and the changed columns after.
    QStringList out;
    (
        [&] {
            for (const char* c : lists)
                out << QLatin1String(c);
        }(),
        ...);
    return out;
}

QString lines(const QStringList& l)
{
    // Scripts are stored as their lines joined by CR LF; an empty string in the list leaves an
    // empty line.
    return l.join(QStringLiteral("\r\n"));
}

struct Entry
{
    // value is the stored selection value. An action entry is written with 200 in place of 0.
    int value;
    QString name;
    QString access;
    bool action = false;
};

struct Param
{
    // id and address are set by add, and selectId is set only when parameters() writes a parameter
    // that has a list.
    std::int64_t id = 0;
    QString constant;
    QString name;
    int category = 0;
    int address = 0;
    int min = 0;
    int max = 0;
    int def = 0;
    int unit = 0;
    int changeflg = 0;
    int editType = 1;
    int dispType = 1;
    QString access = QStringLiteral("BBBB");
    int offlineEdit = 1;
    int userConst = 0;
    int limitCheck = 0;
    QString script;
    int fixedId = 0;
    std::vector<Entry> list;
    int selectId = 0;
};

// A parameter's and a monitor's columns as base and change rows carry them.
const QStringList ParamColumns = names(S::Parameter::Keys, S::Parameter::Changed);
// These column lists serve both base rows and change rows; base rows append the BaseOnly columns.
const QStringList MonitorColumns = names(S::Monitor::Keys, S::Monitor::Changed);
const QStringList EntryColumns = names(S::ParamSelect::Keys, S::ParamSelect::Changed);

struct Monitor
{
    // id is assigned after all monitors are built. onBit and offBit refer to the On and Off name
    // rows with ids 1 and 2.
    std::int64_t id = 0;
    QString constant;
    QString name;
    int group = 1;
    int onBit = 0;
    int offBit = 0;
    int bit = 0;
    int address = 0;
    int unit = 0;
    std::int64_t prmUnit = 0;
    int dispType = 1;
    int fixedId = 0;
    QString minTag;
    QString maxTag;
    int minRange = 0;
    int maxRange = 0;
};

// Holds the writer and the size. params_ and monitors_ are filled before any write, because later
// tables look up their ids, addresses and constants.
class Generator
{
public:
    Generator(DatabaseWriter& w, const LargeDatabaseSize& size) : w_(w), size_(size) {}

    bool run()
    {
        // Building must come first: catalogue reads fixed parameters' addresses, and carried and
        // changes index params_ and monitors_. nameTables runs last because parameters() fills the
        // name lists it writes. && stops at the first failure, leaving the writer's error for the
        // caller.
        buildParameters();
        buildMonitors();
        return catalogue() && parameters() && monitors() && faults() && modelData() && carried() &&
               changes() && nameTables();
    }

private:
    bool insert(const QString& table, const QStringList& columns, const Row& values)
    {
        return w_.insert(table, columns, values);
    }
    bool insert(const char* table, const QStringList& columns, const Row& values)
    {
        return insert(QLatin1String(table), columns, values);
    }
    // For example, the kind "Parameter" becomes "LG_Parameter".
    QString table(const char* kind) const { return Series + QLatin1Char('_') + QLatin1String(kind); }
    // A row of a name table whose two languages hold the same name.
    template <typename Table> bool nameRow(std::int64_t id, const QString& text)
    {
        // The column list is built once per name-table type and kept for every later call.
        static const QStringList columns = names(Table::Columns);
        return insert(Table::Table, columns, {i(id), s(text), s(text)});
    }
    int nameId(std::vector<QString>& names, const QString& text)
    {
        // No deduplication: every call adds a name and returns its 1-based position. selectName
        // deduplicates before calling this.
        names.push_back(text);
        return int(names.size());
    }

    // Parameters ----------------------------------------------------------------------------
    Param& add(Param p)
    {
        // The id is the 1-based position. The address is taken before the push, so it counts only
        // earlier parameters.
        p.id = std::int64_t(params_.size()) + 1;
        if (p.address == 0)
            p.address = nextAddress();
        params_.push_back(std::move(p));
        return params_.back();
    }
    int nextAddress()
    {
        // Parameter registers from 0x0100, clear of the drive's command registers at 0x0900.
        const int a = 0x0100 + int(params_.size());
        // For example, with 2048 earlier parameters a is 0x0900, which becomes 0x0920. Every
        // address from there on is shifted by 0x20, so 0x0900–0x091F stay unused.
        return a >= 0x0900 ? a + 0x20 : a;
    }
    static Param special(const char* constant, const char* name, std::vector<Entry> list, int def,
                         int fixedId)
    {
        // Constants starting with A go to category 100, and all others to 1000. max becomes the
        // largest entry value, e.g. 3333 for A1-03. editType 2 marks a list parameter, and fixedId
        // is how catalogue and the scripts find the parameter again.
        Param p;
        p.constant = QLatin1String(constant);
        p.name = QLatin1String(name);
        p.category = p.constant.startsWith(QLatin1Char('A')) ? 100 : 1000;
        p.list = std::move(list);
        p.min = 0;
        p.max = 0;
        for (const Entry& e : p.list)
            p.max = std::max(p.max, e.value);
        p.def = def;
        p.editType = 2;
        p.fixedId = fixedId;
        return p;
    }
    static std::vector<Entry> entries(std::initializer_list<std::pair<int, const char*>> values)
    {
        // Every entry made here gets access "BBBB" and no action flag; other accesses are pushed
        // separately.
        std::vector<Entry> out;
        for (const auto& [v, n] : values)
            out.push_back({v, QLatin1String(n), QStringLiteral("BBBB")});
        return out;
    }

    void buildParameters()
    {
        // The fixed ids given here are A1-01 2, A1-02 1, A1-03 5, A1-07 6 and o2-04 7. A1-00 and
        // o2-19 keep 0.
        add(special("A1-00", "Language Selection", entries({{0, "English"}, {1, "Second Language"}}), 0, 0))
            .access = QStringLiteral("4444");
        auto access = entries({{0, "Operation Only"}, {1, "User Parameters"}, {2, "Advanced Access Level"}});
        access.push_back({9, QStringLiteral("Factory Access Level"), QStringLiteral("FFFF")});
        add(special("A1-01", "Access Level Selection", access, 2, 2)).access = QStringLiteral("4444");
        add(special("A1-02", "Control Method Selection",
                    entries({{0, "V/f Control"},
                             {2, "Open Loop Vector"},
                             {3, "Closed Loop Vector"},
                             {5, "PM Open Loop Vector"}}),
                    2, 1));
        add(special("A1-03", "Initialize Parameters",
                    entries({{0, "No Initialization"},
                             {1111, "User Initialization"},
                             {2222, "2-Wire Initialization"},
                             {3333, "3-Wire Initialization"}}),
                    0, 5))
            .editType = 6;
        add(special("A1-07", "Initialization Mode", entries({{0, "Standard"}, {1, "Region B"}}), 0, 6));
        std::vector<Entry> models;
        // Entry names print the model in two hex digits, so 0x40 gives "Model 40". With dispType
        // 1005, the entry values are also written in hex.
        for (int m = 0; m < ModelCount; ++m)
            models.push_back({FirstModel + m,
                              QStringLiteral("Model %1").arg(FirstModel + m, 2, 16, QLatin1Char('0')),
                              QStringLiteral("BBBB")});
        Param& model = add(special("o2-04", "Drive Model Selection", models, FirstModel, 7));
        model.dispType = 1005;
        // This overrides the 0x47 that special derived from the list.
        model.max = 0xFF;
        model.access = QStringLiteral("FFFF");
        add(special("o2-19", "Automatic Parameter Adjustment", entries({{0, "Disabled"}, {1, "Enabled"}}), 1,
                    0));
        // Sixteen user parameters without lists; editType 3 and dispType 2005 set them apart from
        // the generic ones.
        for (int n = 1; n <= 16; ++n) {
            Param p;
            p.constant = QStringLiteral("A2-%1").arg(n, 2, 10, QLatin1Char('0'));
            p.name = QStringLiteral("User Parameter %1").arg(n);
            p.category = 100;
            p.max = 0xFFFF;
            p.editType = 3;
            p.dispType = 2005;
            p.access = QStringLiteral("BBBB");
            add(p);
        }
        // These constants and all A2- constants already exist, so the generic loop skips them
        // rather than repeating a constant.
        const QStringList reserved = {"A1-00", "A1-01", "A1-02", "A1-03", "A1-07", "o2-04", "o2-19"};
        int k = 0;
        // k steps through categories first and then sequence numbers. k 0 gives seq 0 in A,
        // "A1-00", which is skipped. A seq of 100 gives a middle digit of 2 and "-00". At the 9000
        // maximum, k stays under about 9100, so seq stays below 900 and no constant repeats.
        while (int(params_.size()) < size_.parameters) {
            const Category& c = Categories[size_t(k % int(Categories.size()))];
            const int seq = k / int(Categories.size());
            ++k;
            const QString constant = QStringLiteral("%1%2-%3")
                                         .arg(QLatin1String(c.letter))
                                         .arg(1 + (seq / 100) % 9)
                                         .arg(seq % 100, 2, 10, QLatin1Char('0'));
            if (reserved.contains(constant) || constant.startsWith(QLatin1String("A2-")))
                continue;
            addGeneric(constant, c.id);
        }
        // Scripts are attached only now, because dset reads the second generic parameter and
        // fixedParam searches the finished list.
        fixedParam(1).script =
            lines({QStringLiteral("Control method dependencies"), QStringLiteral("ALLDISP SHOW"),
                   QStringLiteral("IF VAL A1-02.VAL == 0 THEN"), dset(0),
                   QStringLiteral("ELSE IF VAL A1-02.VAL == 2 THEN"), dset(1),
                   QStringLiteral("ELSE IF VAL A1-02.VAL == 3 THEN"), dset(2), QStringLiteral("ELSE"),
                   dset(3), QStringLiteral("ENDIF"), QStringLiteral("IF VAL o2-19.VAL == 0 THEN"),
                   QStringLiteral("ALLDISP REF"), QStringLiteral("ENDIF")});
        fixedParam(5).script =
            lines({QStringLiteral("Initialize"), QStringLiteral("IF VAL A1-03.VAL == 0 THEN"),
                   QStringLiteral("ENDCAL"), QStringLiteral("ENDIF"), QStringLiteral("SET A1-00.VAL = 0")});
        fixedParam(6).script =
            lines({QStringLiteral("Region dependencies"), QStringLiteral("REFDEP (3 0 A1-07)"),
                   QStringLiteral("IF VAL A1-07.VAL == 1 THEN"), QStringLiteral("ACCESS (A1-00 4444)"),
                   QStringLiteral("ELSE"), QStringLiteral("ACCESS (A1-00 4440)"), QStringLiteral("ENDIF")});
        fixedParam(7).script =
            lines({QStringLiteral("Model dependencies"), QStringLiteral("REFDEP (1 0 o2-04)"),
                   QStringLiteral("REF (2 0 o2-04)"), QStringLiteral("DREF (2 (VAL A1-00.VAL) o2-04)"),
                   QStringLiteral("REFINIT (4 0 o2-04)")});
    }

    Param& fixedParam(int fixedId)
    {
        // This expects a parameter with the given fixedId to exist; buildParameters creates ids 1,
        // 2, 5, 6 and 7.
        return *std::find_if(params_.begin(), params_.end(),
                             [&](const Param& p) { return p.fixedId == fixedId; });
    }

    QString dset(int n) const
    {
        // The default of one generic numeric parameter follows the control method.
        const Param& p = params_[size_t(firstGeneric_ + 1)];
        // For example, with min 10, the "ELSE IF … == 3" branch (n = 2) writes "DSET
        // <constant>.DEF = 12".
        return QStringLiteral("DSET %1.DEF = %2").arg(p.constant).arg(p.min + n);
    }

    void addGeneric(const QString& constant, int category)
    {
        // j is the index the parameter will take, and every property below follows from it. Every
        // third j gets changeflg, which makes parameters() write an edit-check row for it.
        const int j = int(params_.size());
        if (firstGeneric_ < 0)
            firstGeneric_ = j;
        Param p;
        p.constant = constant;
        p.name = QStringLiteral("Setting %1").arg(constant);
        p.category = category;
        p.changeflg = j % 3 == 0 ? 1 : 0;
        static const std::array<const char*, 10> accessTexts = {"BBBB", "BBBB", "BBBB", "BBBB", "BBBB",
                                                                "BBBB", "BB0B", "3333", "4444", "FFFF"};
        p.access = QLatin1String(accessTexts[size_t(j % 10)]);
        // Every 97th index is given access "1111" and no offline editing. paramRow then writes its
        // CategoryNameID as 0.
        if (j % 97 == 0) {
            p.access = QStringLiteral("1111");
            p.offlineEdit = 0;
        }
        switch (j % 8) {
        case 0:
        case 4: {
            // Lists have 2 to 8 entries. For j = 24, n is 5, giving entries 0–4, with the last one
            // "BB0B" because n > 3. For j = 28 (case 4), n is 2 and the values step by 0x11 (0 and
            // 0x11), shown in hex by dispType 1005.
            const int n = 2 + j % 7;
            for (int v = 0; v < n; ++v)
                p.list.push_back({v * (j % 8 == 4 ? 0x11 : 1), QStringLiteral("Option %1").arg(v),
                                  v == n - 1 && n > 3 ? QStringLiteral("BB0B") : QStringLiteral("BBBB")});
            if (j % 40 == 0)
                p.list.push_back({0, QStringLiteral("Any value in range"), QStringLiteral("BBBB"), true});
            // max comes from entry n-1, so an action entry appended for j%40 == 0 never raises it.
            p.max = p.list[size_t(n - 1)].value;
            p.editType = 2;
            p.dispType = j % 8 == 4 ? 1005 : 1;
            break;
        }
        case 1:
            p.unit = 1;
            p.max = 40000;
            p.def = 5000;
            break;
        case 2:
            p.unit = 2;
            p.min = 10;
            p.max = 2000;
            p.def = 100;
            p.userConst = 1;
            break;
        case 3:
            p.unit = 5;
            p.max = 60000;
            p.def = 100;
            break;
        case 5:
            p.unit = 4;
            p.min = -1000;
            p.max = 1000;
            break;
        case 6:
            p.unit = 3;
            p.min = 150;
            p.max = 510;
            p.def = 400;
            break;
        default:
            p.unit = 6;
            p.max = 65000;
            p.def = 400;
            break;
        }
        // Every fourth generic parameter gets a script that reads itself (c) and acts on the
        // parameter before it (t). The test on firstGeneric_ means that earlier parameter is a
        // generic one, and not the first.
        if (j % 4 == 1 && j - 1 > firstGeneric_)
            p.script = genericScript(j, params_[size_t(j - 1)].constant, constant);
        add(p);
    }

    QString genericScript(int j, const QString& t, const QString& c)
    {
        const QString title = QStringLiteral("Dependencies of %1").arg(c);
        // Because j%4 is always 1 here, consecutive scripted parameters cycle through the five
        // forms. For example, j = 21 gives 5%5 = 0, the show/hide form, and j = 33 gives 8%5 = 3,
        // the CALL form.
        switch ((j / 4) % 5) {
        case 0:
            // Kept so that a later form-3 script can CALL the latest show/hide parameter.
            lastShowHide_ = c;
            return lines({title, QStringLiteral("IF VAL %1.VAL == VAL %1.MIN THEN").arg(c),
                          QStringLiteral("SET %1.DISP = 2").arg(t), QStringLiteral("ELSE"),
                          QStringLiteral("SET %1.DISP = 1").arg(t), QStringLiteral("ENDIF")});
        case 1:
            return lines({title, QStringLiteral("IF VAL %1.VAL > VAL %1.DEF THEN").arg(c),
                          QStringLiteral("DSET %1.DEF = VAL %1.MIN").arg(t),
                          QStringLiteral("ELSE IF VAL %1.VAL < VAL %1.DEF THEN").arg(c),
                          QStringLiteral("DSET %1.DEF = VAL %1.MAX").arg(t), QStringLiteral("ELSE"),
                          QStringLiteral("SETDEP %1.VAL = VAL %1.VAL").arg(t), QStringLiteral("ENDIF")});
        case 2: {
            // The register name follows j's last digit, R0 to R9.
            const QString r = QStringLiteral("R%1").arg(j % 10);
            return lines({title, QStringLiteral("REG %1").arg(r),
                          QStringLiteral("REGSET %1 = VAL %2.VAL % 7").arg(r, c),
                          QStringLiteral("DREGSET %1 = REGVAL %1 + 1").arg(r),
                          QStringLiteral("IF REGVAL %1 >= 1 THEN").arg(r),
                          QStringLiteral("SET %1.UNITID = VAL %1.UNITID").arg(t), QStringLiteral("ENDIF")});
        }
        case 3:
            return lines({title,
                          lastShowHide_.isEmpty() ? QString() : QStringLiteral("CALL %1").arg(lastShowHide_),
                          QStringLiteral("SET %1.PREVAL = VAL %1.VAL - 0").arg(t)});
        default:
            return lines({title, QStringLiteral("IF ( VAL %1.VAL & $FF ) != FALSE THEN").arg(c),
                          QStringLiteral("ALLVAL (%1 * 1)").arg(t), QStringLiteral("ENDIF"),
                          QStringLiteral("IF ( VAL %1.VAL <= VAL %1.MAX ) AND ( TRUE OR FALSE ) THEN").arg(c),
                          QStringLiteral("ALLVAL (%1 / 1)").arg(t),
                          QStringLiteral("SET %1.MAX = VAL %1.MAX * 2 / 2 | 0").arg(t),
                          QStringLiteral("ENDIF")});
        }
    }

    Row paramRow(const Param& p, int nameId, const QStringList& columns) const
    {
        using P = S::Parameter;
        // Every known column gets a value here, and pick then takes the columns asked for, in
        // their order. CategoryNameID is 0 when offline editing is off. HelpID 1000 + category/100
        // matches the help rows catalogue writes, e.g. category 1000 gives 1010.
        const QVariantMap values = {{P::ParameterID, i(p.id)},
                                    {P::Constant, s(p.constant)},
                                    {P::ParamNameID, i(nameId)},
                                    {P::CategoryNameID, i(p.offlineEdit ? p.category : 0)},
                                    {P::SelectID, i(p.selectId)},
                                    {P::Address, i(p.address)},
                                    {P::NewAddress, i(p.address)},
                                    {P::size, i(2)},
                                    {P::MinVal, i(p.min)},
                                    {P::MaxVal, i(p.max)},
                                    {P::DefVal, i(p.def)},
                                    {P::UnitID, i(p.unit)},
                                    {P::Changeflg, i(p.changeflg)},
                                    {P::Dispflg, i(1)},
                                    {P::EditType, i(p.editType)},
                                    {P::DispType, i(p.dispType)},
                                    {P::ControlDisp, s(p.access)},
                                    {P::OffLineEdit, i(p.offlineEdit)},
                                    {P::UserConst, i(p.userConst)},
                                    {P::DispUser, i(p.userConst)},
                                    {P::LimitCheck, i(p.limitCheck)},
                                    {P::DependScript, p.script.isEmpty() ? null() : s(p.script)},
                                    {P::HelpID, i(1000 + p.category / 100)},
                                    {P::fixed_id, i(p.fixedId)}};
        return pick(values, columns);
    }

    // The values of the columns in order; a column without a value is 0, or the fallback given.
    static Row pick(const QVariantMap& values, const QStringList& columns, const Value& fallback = i(0))
    {
        // The fallback is 0 unless given. carried passes null() so that unset terminal and item
        // columns stay NULL.
        Row r;
        for (const QString& c : columns)
            r.push_back(values.value(c, fallback));
        return r;
    }

    // A selection list entry in the order of EntryColumns; MinVal and MaxVal stay NULL. Written by
    // position, as the thousands of entries are the generator's busiest rows (a column added to the
    // list makes every insert fail with a count mismatch, not go unnoticed).
    static Row entryRow(std::int64_t id, int selectId, int nameId, int order, const QString& value,
                        int action, const QString& access)
    {
        // The trailing order is written twice, in the two columns that take it.
        return {i(id),  i(selectId), i(nameId), i(order), s(value), null(),
                null(), i(action),   s(access), i(1),     i(order)};
    }

    bool parameters()
    {
        // selectId numbers only parameters with lists, from 1. entryId runs across all lists, so
        // entry ids follow parameter order.
        int selectId = 0;
        std::int64_t entryId = 0;
        const QStringList columns = ParamColumns + names(S::Parameter::BaseOnly);
        const QString parameterTable = table(S::Parameter::Kind);
        const QString entryTable = table(S::ParamSelect::Kind);
        const QString editCheckTable = table(S::ParamEditCheck::Kind);
        const QStringList editCheckColumns = names(S::ParamEditCheck::Keys);
        for (Param& p : params_) {
            if (!p.list.empty())
                p.selectId = ++selectId;
            // paramNames_ grows by one per parameter in id order, so each parameter's name id
            // equals its id. changes relies on this for the changed parameter.
            const int name = nameId(paramNames_, p.name);
            if (!insert(parameterTable, columns, paramRow(p, name, columns)))
                return false;
            int order = 0;
            for (const Entry& e : p.list) {
                ++order;
                if (!insert(entryTable, EntryColumns,
                            entryRow(++entryId, p.selectId, selectName(e.name), order,
                                     p.dispType % 1000 == 5 ? QString::number(e.value, 16).toUpper()
                                                            : QString::number(e.value),
                                     e.action ? 200 : 0, e.access)))
                    return false;
            }
            // Only parameters with changeflg get an edit-check row.
            if (p.changeflg && !insert(editCheckTable, editCheckColumns, {i(1), i(1), i(p.id)}))
                return false;
        }
        // Kept so that the entry version 101 adds gets the next id.
        lastEntryId_ = entryId;
        return true;
    }

    int selectName(const QString& text)
    {
        // A linear search finds a name already written, such as "Option 0", which many lists
        // share. Its 1-based id is returned, so each name is stored once.
        for (size_t n = 0; n < selectNames_.size(); ++n)
            if (selectNames_[n] == text)
                return int(n) + 1;
        return nameId(selectNames_, text);
    }

    // Monitors ------------------------------------------------------------------------------
    const Param& paramWithUnit(int unit, int n) const
    {
        // This takes the nth unlisted parameter with dispType 1 and the given unit, counted from
        // the start. It falls back to the first parameter when fewer exist.
        int seen = 0;
        for (const Param& p : params_)
            if (p.unit == unit && p.list.empty() && p.dispType == 1 && seen++ == n)
                return p;
        return params_.front();
    }

    void buildMonitors()
    {
        auto constant = [](int m) {
            // For example, m = 105 gives "U2-05".
            return QStringLiteral("U%1-%2").arg(1 + m / 100).arg(m % 100, 2, 10, QLatin1Char('0'));
        };
        auto word = [&](int m, const char* name, int group) {
            Monitor w;
            w.constant = constant(m);
            w.name = QLatin1String(name);
            w.group = group;
            // The three status words sit at 0x4000 to 0x4002, matching their indices 0–2 in
            // monitors_.
            w.address = 0x4000 + m;
            w.dispType = 5;
            w.maxRange = 0xFFFF;
            monitors_.push_back(w);
        };
        word(0, "Drive Status", 1);
        word(1, "Input Terminal Status", 1);
        word(2, "Output Terminal Status", 1);
        auto bit = [&](int m, const QString& name, int wordIndex, int position, int group, int fixedId) {
            Monitor b;
            b.constant = constant(m);
            b.name = name;
            b.group = group;
            // A bit monitor shares the address of its word and is set apart by its bit position.
            b.address = monitors_[size_t(wordIndex)].address;
            b.bit = position;
            b.dispType = 6;
            b.fixedId = fixedId;
            b.maxRange = 1;
            b.onBit = 1;
            b.offBit = 2;
            monitors_.push_back(b);
        };
        const std::array<int, 6> statusBits = {0, 2, 3, 7, 4, 1};
        // Indices 3–8 hold the six status signals, with fixed ids 1010–1015 and bits in
        // statusBits' order. Indices 9–16 hold terminals S1–S8, and 17–19 the outputs.
        for (int n = 0; n < 6; ++n)
            bit(3 + n, QStringLiteral("Status Signal %1").arg(n + 1), 0, statusBits[size_t(n)], 5, 1010 + n);
        for (int n = 0; n < 8; ++n)
            bit(9 + n, QStringLiteral("Terminal S%1 Input").arg(n + 1), 1, n, 3, 0);
        for (int n = 0; n < 3; ++n)
            bit(17 + n, QStringLiteral("Output %1").arg(n + 1), 2, n, 4, 0);
        // 20–29 are fault history in group 2. From 30 on, m%4 picks a Hz value with a max tag, an
        // A value tied to a parameter's unit, a signed % value or a plain count. The minimum size
        // of 40 leaves at least ten of these.
        for (int m = 20; m < size_.monitors; ++m) {
            Monitor v;
            v.constant = constant(m);
            v.address = 0x4000 + m;
            if (m < 30) {
                v.name = QStringLiteral("Fault History %1").arg(m - 19);
                v.group = 2;
                v.dispType = 9;
                v.maxRange = 0xFFFF;
            } else {
                v.name = QStringLiteral("Monitor Value %1").arg(v.constant);
                const int group = 1 + m % 7;
                // 1 + m%7 runs from 1 to 7, and 2 is moved to 1.
                v.group = group == 2 ? 1 : group; // group 2 holds the fault history
                switch (m % 4) {
                case 0:
                    v.unit = 1;
                    v.maxTag = paramWithUnit(1, m % 5).constant;
                    break;
                case 1:
                    v.unit = 2;
                    v.prmUnit = paramWithUnit(2, m % 5).id;
                    break;
                case 2:
                    v.unit = 4;
                    v.minRange = -1000;
                    v.maxRange = 1000;
                    break;
                default:
                    v.dispType = 2;
                    v.maxRange = 1000 + m;
                    break;
                }
            }
            monitors_.push_back(v);
        }
        // Ids are given only after all pushes, so each monitor's id is its index plus one.
        for (size_t n = 0; n < monitors_.size(); ++n)
            monitors_[n].id = std::int64_t(n) + 1;
    }

    Row monitorRow(const Monitor& m, const QStringList& columns) const
    {
        using M = S::Monitor;
        // MonNameID and Order both reuse the id; monitors() writes each name row under that same
        // id. HelpID 2000 matches the monitors help row.
        const QVariantMap values = {{M::MonitorID, i(m.id)},       {M::Constant, s(m.constant)},
                                    {M::MonNameID, i(m.id)},       {M::GroupID, i(m.group)},
                                    {M::OnBitNameID, i(m.onBit)},  {M::OffBitNameID, i(m.offBit)},
                                    {M::BitPosition, i(m.bit)},    {M::Address, i(m.address)},
                                    {M::NewAddress, i(m.address)}, {M::size, i(2)},
                                    {M::UnitID, i(m.unit)},        {M::PrmUnitID, i(m.prmUnit)},
                                    {M::DispType, i(m.dispType)},  {M::ControlDisp, s("BBBB")},
                                    {M::Order, i(m.id)},           {M::HelpID, i(2000)},
                                    {M::fixed_id, i(m.fixedId)},   {M::MinTag, s(m.minTag)},
                                    {M::MaxTag, s(m.maxTag)},      {M::MinRange, i(m.minRange)},
                                    {M::MaxRange, i(m.maxRange)}};
        return pick(values, columns);
    }

    bool monitors()
    {
        const QStringList columns = MonitorColumns + names(S::Monitor::BaseOnly);
        for (const Monitor& m : monitors_)
            if (!insert(table(S::Monitor::Kind), columns, monitorRow(m, columns)) ||
                !nameRow<S::StrMonitor>(m.id, m.name))
                return false;
        return nameRow<S::StrMonBit>(1, QStringLiteral("On")) &&
               nameRow<S::StrMonBit>(2, QStringLiteral("Off"));
    }

    // Faults --------------------------------------------------------------------------------
    static Row alarmRow(int id)
    {
        // Both ids are the fault number, and the code pads it to three digits, so 7 becomes
        // "F007". HelpID 3000 matches the faults help row.
        return {i(id), i(id), s(QStringLiteral("F%1").arg(id, 3, 10, QLatin1Char('0'))), i(0), i(3000), i(0)};
    }
    bool faults()
    {
        // The base version's faults; the name of the one that version 101 adds is written as well.
        const QString alarms = table(S::Alarm::Kind);
        const QStringList columns = names(S::Alarm::Added);
        // The loop runs one past the size. The extra fault gets only a name row, since version 101
        // adds its alarm row. For example, 5 faults give alarm rows 1–5 and name rows 1–6.
        for (int id = 1; id <= size_.faults + 1; ++id)
            if ((id <= size_.faults && !insert(alarms, columns, alarmRow(id))) ||
                !nameRow<S::StrAlarm>(id, QStringLiteral("Fault Condition %1").arg(id)))
                return false;
        return true;
    }

    // Model, duty, region and tuning rows ----------------------------------------------------
    std::vector<Row> modelRows(int model) const
    {
        // There are sixteen rows per model: for each of the first four A-unit parameters, one row
        // each of kind 1, 2 (twice) and 4. For model 0x41 with n = 0, rated is 35, giving 3, 70,
        // 35, and 84 for 35·12/5.
        std::vector<Row> rows;
        const int step = model - FirstModel;
        for (int n = 0; n < 4; ++n) {
            const Param& p = paramWithUnit(2, n);
            const int rated = 20 + 15 * step + n;
            rows.push_back({i(1), i(0), i(model), i(p.id), i(rated / 10), i(rated * 2), i(rated)});
            rows.push_back({i(2), i(0), i(model), i(p.id), i(rated / 10), i(rated * 2), null()});
            rows.push_back({i(2), i(1), i(model), i(p.id), i(rated / 10), i(rated * 12 / 5), null()});
            rows.push_back({i(4), i(0), i(model), i(p.id), null(), null(), i(rated)});
        }
        return rows;
    }

    bool modelData()
    {
        const QStringList columns = names(S::ChangeParamVal::Keys, S::ChangeParamVal::Changed);
        for (int m = 0; m < ModelCount; ++m) {
            for (const Row& r : modelRows(FirstModel + m))
                if (!insert(table(S::ChangeParamVal::Kind), columns, r))
                    return false;
        }
        // Kind-3 rows cover two modes on the first three Hz parameters, with 5000 for mode 0 and
        // 6000 for mode 1.
        for (int mode = 0; mode < 2; ++mode)
            for (int n = 0; n < 3; ++n)
                if (!insert(table(S::ChangeParamVal::Kind), columns,
                            {i(3), i(0), i(mode), i(paramWithUnit(1, n).id), null(), null(),
                             i(mode ? 6000 : 5000)}))
                    return false;
        return true;
    }

    // Catalogue and carried tables ----------------------------------------------------------
    bool catalogue()
    {
        // The series row points at these parameters' addresses, so they must be built already.
        // o2-19 is always among them, so the find_if below finds it.
        const Param& model = fixedParam(7);
        const Param& method = fixedParam(1);
        const Param& region = fixedParam(6);
        const Param& autoAdjust = *std::find_if(params_.begin(), params_.end(), [](const Param& p) {
            return p.constant == QLatin1String("o2-19");
        });
        // Each step runs only while ok holds, so the first failed insert skips the rest and its
        // error stays in the writer.
        bool ok = insert(S::Rev::Table, names(S::Rev::Columns),
                         {s("1.00"), s("Benchmark Drives"),
                          s(QStringLiteral("Generated: %1 parameters, %2 monitors, %3 faults")
                                .arg(size_.parameters)
                                .arg(size_.monitors)
                                .arg(size_.faults)),
                          s("BENCH.INF"), s("BENCH.PLOXDATA"), s("BENCH.TXT")});
        using I = S::Inverters;
        const QVariantMap series = {
            {I::InverterID, i(InverterID)},
            {I::SeriesName, s(Series)},
            {I::InverterType, i(1)},
            {I::InvMemoAdr, i(0x00F0)},
            {I::InvMemoSize, i(2)},
            {I::InvMemoKey, i(0x4C47)},
            {I::InvRamKey, s("")},
            {I::Wizard, i(9)},
            {I::WaitTimeInit, i(3000)},
            {I::WaitTimeEtc, i(50)},
            {I::EnterNonVolatile, i(0x0900)},
            {I::EnterVolatile, i(0x0910)},
            {I::serial_no, i(0x00F8)},
            {I::serial_no_size, i(4)},
            {I::reg_spec_ver, i(2)},
            {I::softwareversion_address, i(0x00F2)},
            {I::softwareversion_size, i(2)},
            {I::Invmodel_address, i(model.address)},
            {I::Invmodel_size, i(2)},
            {I::ctrlmethod_address, i(method.address)},
            {I::ctrlmethod_size, i(2)},
            {I::Initmode_address, i(region.address)},
            {I::Initmode_size, i(2)},
            {I::Autodependency_address, i(autoAdjust.address)},
            {I::Autodependency_ID, s(autoAdjust.constant)},
            {I::DispOrder, i(1)},
            {I::Quick_Start_Guide, s("LG_QuickStart.pdf")},
            {I::Technical_Manual, s("https://docs.corvanel.example/drives/lg/manual.html")},
            {I::Drive_Image_Link, s("LG.png")}};
        // pick follows the Columns order; any column this map omits gets 0.
        ok = ok && insert(I::Table, names(I::Columns), pick(series, names(I::Columns)));
        // Each version names the one before it as its predecessor: 100 has 0, 101 has 100 and 102
        // has 101.
        for (size_t v = 0; v < Versions.size(); ++v)
            ok = ok && insert(table(S::Versions::Kind), names(S::Versions::Columns),
                              {i(InverterID), i(Versions[v]), i(v ? Versions[v - 1] : 0),
                               s("LG Benchmark Series")});
        // Two models share each frame (1–4). The capacity text is 1.5·(m+1), so m = 1 gives "3"
        // and m = 2 gives "4.5".
        for (int m = 0; m < ModelCount; ++m)
            ok = ok && insert(table(S::InvForm::Kind), names(S::InvForm::Columns),
                              {i(InverterID), i(FirstModel + m), s(QStringLiteral("Frame %1").arg(1 + m / 2)),
                               s(QString::number(1.5 * (m + 1))), i(400)});
        const std::array<const char*, 4> methodNames = {"V/f Control", "Open Loop Vector",
                                                        "Closed Loop Vector", "PM Open Loop Vector"};
        // The row index runs from 1. Only the method with value 2 gets 2 in the fifth column; the
        // others get -1.
        for (size_t n = 0; n < ControlMethods.size(); ++n)
            ok = ok && insert(S::InvControlInit::Table, names(S::InvControlInit::Columns),
                              {i(InverterID), i(std::int64_t(n) + 1), i(ControlMethods[n]), s(methodNames[n]),
                               i(ControlMethods[n] == 2 ? 2 : -1), i(1)});
        ok = ok &&
             insert(S::InvLocalInit::Table, names(S::InvLocalInit::Columns),
                    {i(InverterID), i(0), s("Standard"), i(0), i(1)}) &&
             insert(S::InvLocalInit::Table, names(S::InvLocalInit::Columns),
                    {i(InverterID), i(1), s("Region B"), i(-1), i(1)});
        // The unit's position is its id, and the second column is 100 plus that id.
        for (size_t u = 0; u < Units.size(); ++u)
            ok = ok && insert(S::Units::Table, names(S::Units::Columns),
                              {i(std::int64_t(u)), i(100 + std::int64_t(u)), s(Units[u].name),
                               s(Units[u].name), Value(Units[u].coef), i(Units[u].digits)});
        // Each category gets its name, its help page (e.g. 300 gives id 1003 and
        // "parameters/C.htm") and nine main groups, "C1" to "C9", for the base version.
        for (const Category& c : Categories) {
            ok = ok &&
                 insert(S::StrCategory::Table, names(S::StrCategory::Columns),
                        {i(c.id), s(c.name), s(c.name)}) &&
                 insert(S::StrHelp::Table, names(S::StrHelp::Columns),
                        {i(1000 + c.id / 100),
                         s(QStringLiteral("parameters/%1.htm").arg(QLatin1String(c.letter))), null()});
            for (int digit = 1; digit <= 9; ++digit) {
                const QString code = QLatin1String(c.letter) + QString::number(digit);
                ok = ok && insert(S::StrCategoryMain::Table, names(S::StrCategoryMain::Columns),
                                  {i(InverterID), i(Versions[0]), s(code),
                                   s(QStringLiteral("Group %1").arg(code)), s(code)});
            }
        }
        ok = ok &&
             insert(S::StrHelp::Table, names(S::StrHelp::Columns), {i(2000), s("monitors.htm"), null()}) &&
             insert(S::StrHelp::Table, names(S::StrHelp::Columns), {i(3000), s("faults.htm"), null()});
        return ok;
    }

    bool carried()
    {
        using T = S::Terminal;
        using V = S::VisualMonItem;
        bool ok = true;
        for (int n = 1; n <= 2; ++n) {
            // Terminal n points at params_[n] and monitors_[8+n]. For n = 1 that is A1-01 and
            // index 9, the "Terminal S1 Input" bit.
            const QVariantMap terminal = {{T::TerminalID, i(n)},
                                          {T::TerminalNameID, i(n)},
                                          {T::ParameterNumber, i(params_[size_t(n)].id)},
                                          {T::MonitorNumber, i(monitors_[size_t(8 + n)].id)}};
            const QVariantMap item = {{V::ItemID, i(n)},
                                      {V::TerminalID, i(n)},
                                      {V::ItemType, i(1)},
                                      {V::ItemRect_X, i(20)},
                                      {V::ItemRect_Y, i(20 * n)},
                                      {V::ItemRect_CX, i(16)},
                                      {V::ItemRect_CY, i(16)},
                                      {V::NumberKind, i(1)},
                                      {V::TargetNumber, i(monitors_[size_t(8 + n)].id)},
                                      {V::StringID1, i(n)},
                                      {V::StringID2, i(n)},
                                      {V::Notes, s("input lamp")}};
            const QStringList terminalColumns = names(T::Keys, T::Changed);
            const QStringList itemColumns = names(V::Keys, V::Changed);
            // This writes two functions, terminals, visual items and multistep rows, ids 1 and 2.
            // Version 101 adds the third of each kind, and 102 removes some.
            ok = ok &&
                 insert(table(S::Func::Kind), names(S::Func::Keys, S::Func::Changed), {i(n), i(n), i(1)}) &&
                 nameRow<S::StrFunc>(n, QStringLiteral("Function %1").arg(n)) &&
                 insert(table(T::Kind), terminalColumns, pick(terminal, terminalColumns, null())) &&
                 insert(S::StrTerminal::Table, names(S::StrTerminal::Columns),
                        {i(n), s(QStringLiteral("Terminal S%1").arg(n)), s(QStringLiteral("S%1").arg(n))}) &&
                 insert(table(V::Kind), itemColumns, pick(item, itemColumns, null())) &&
                 nameRow<S::StrVisualMonitor>(n, QStringLiteral("S%1").arg(n)) &&
                 insert(table(S::MultiStepInfo::Kind),
                        names(S::MultiStepInfo::Keys, S::MultiStepInfo::Changed),
                        {i(n), i(1), i(params_[size_t(firstGeneric_ + n)].id)});
        }
        return ok;
    }

    // Later versions: 101 changes, adds and removes, 102 removes -----------------------------------
    // Version 101 removes a parameter, a monitor and a fault for each one it adds, so that every
    // version holds the size asked for: no more than a drive record holds at the default size, and
    // no fewer than the content checks expect at the smallest.
    bool firm(const char* tableName, int changeType, int version, const QStringList& columns, Row values)
    {
        // The change type, series and version go in front of the row's own values, in step with
        // the Change columns put in front of the column list. Here 1 marks a changed row, 2 an
        // added one and 3 a removed one.
        values.insert(values.begin(), {i(changeType), i(InverterID), i(version)});
        return insert(tableName, names(S::Change::Columns) + columns, values);
    }

    bool changes()
    {
        // A parameter that no script names and that is not the first of its list.
        const Param* removed = nullptr;
        // Searching from the end finds the last numeric parameter with no script, fixed id or user
        // flag that no script names. The check scans all scripts for each candidate. When none
        // qualifies, nothing is removed.
        for (auto it = params_.rbegin(); it != params_.rend() && !removed; ++it)
            if (it->script.isEmpty() && it->list.empty() && it->fixedId == 0 && it->userConst == 0 &&
                std::none_of(params_.begin(), params_.end(),
                             [&](const Param& p) { return p.script.contains(it->constant); }))
                removed = &*it;
        const Param* listed = nullptr;
        // The first generic list with three or more entries whose default is its first value and
        // whose last entry is no action. Version 102 removes its last entry.
        for (const Param& p : params_)
            if (p.fixedId == 0 && p.list.size() >= 3 && p.def == p.list.front().value &&
                !p.list.back().action) {
                listed = &p;
                break;
            }
        // A copy of the fourth generic parameter, with max raised by 100. Its id serves as its
        // name id, since the two are equal.
        Param changed = params_[size_t(firstGeneric_ + 3)];
        changed.max += 100;
        Param added;
        added.id = std::int64_t(params_.size()) + 1;
        added.constant = QStringLiteral("T9-99");
        added.name = QStringLiteral("Added Setting");
        added.category = 1100;
        added.address = 0x3F00;
        added.max = 100;
        added.def = 10;
        // The name id after every base parameter name, matching the id the name row in the change
        // table is written under.
        const int addedName = int(paramNames_.size()) + 1;
        // A copy of the last monitor with a new id, constant and address. Its MonNameID follows
        // the new id, so the name row uses monitor.id.
        Monitor monitor = monitors_.back();
        monitor.id = std::int64_t(monitors_.size()) + 1;
        monitor.constant = QStringLiteral("U9-99");
        monitor.address = 0x4FFF;
        using P = S::Parameter;
        using M = S::Monitor;
        using A = S::Alarm;
        using PS = S::ParamSelect;
        using C = S::ChangeParamVal;
        using T = S::Terminal;
        using MS = S::MultiStepInfo;
        bool ok =
            firm(P::ChangeTable, 1, 101, ParamColumns, paramRow(changed, int(changed.id), ParamColumns)) &&
            firm(P::ChangeTable, 2, 101, ParamColumns, paramRow(added, addedName, ParamColumns)) &&
            firm(S::StrParameter::ChangeTable, 2, 101, names(S::StrParameter::Columns),
                 {i(addedName), s(added.name), s(added.name)}) &&
            firm(M::ChangeTable, 2, 101, MonitorColumns, monitorRow(monitor, MonitorColumns)) &&
            firm(S::StrMonitor::ChangeTable, 2, 101, names(S::StrMonitor::Columns),
                 {i(monitor.id), s("Added Monitor"), s("Added Monitor")}) &&
            firm(A::ChangeTable, 2, 101, names(A::Added), alarmRow(size_.faults + 1)) &&
            firm(S::InvForm::ChangeTable, 2, 101, names(S::InvForm::Keys, S::InvForm::Changed),
                 {i(AddedModel), s("Frame 5"), s("15"), i(400)});
        const Param& model = fixedParam(7);
        // The added model's entry takes the next entry id and the next selection name id. Its
        // order is ModelCount + 1 (9), and its value is "48".
        const int modelEntryName = int(selectNames_.size()) + 1;
        ok = ok &&
             firm(PS::ChangeTable, 2, 101, EntryColumns,
                  entryRow(lastEntryId_ + 1, model.selectId, modelEntryName, ModelCount + 1,
                           QString::number(AddedModel, 16).toUpper(), 0, QStringLiteral("BBBB"))) &&
             firm(S::StrParamSelect::ChangeTable, 2, 101, names(S::StrParamSelect::Columns),
                  {i(modelEntryName), s("Model 48"), s("Model 48")});
        for (const Row& r : modelRows(AddedModel))
            ok = ok && firm(C::ChangeTable, 2, 101, names(C::Keys, C::Changed), r);
        const QStringList terminalColumns = names(T::Added);
        ok = ok &&
             firm(S::Func::ChangeTable, 2, 101, names(S::Func::Keys, S::Func::Changed), {i(3), i(1), i(0)}) &&
             firm(T::ChangeTable, 2, 101, terminalColumns,
                  pick({{T::TerminalID, i(3)}, {T::TerminalNameID, i(1)}, {T::ParameterNumber, i(0)}},
                       terminalColumns, null())) &&
             firm(MS::ChangeTable, 2, 101, names(MS::Keys, MS::Changed),
                  {i(3), i(2), i(params_[size_t(firstGeneric_)].id)}) &&
             firm(S::ParamEditCheck::ChangeTable, 2, 101, names(S::ParamEditCheck::Keys),
                  {i(1), i(0), i(added.id)});
        if (removed)
            ok = ok && firm(P::ChangeTable, 3, 101, names(P::Keys), {i(removed->id)});
        // Version 101 removes the last base monitor and fault 1, keeping the counts as the comment
        // above describes.
        ok = ok && firm(M::ChangeTable, 3, 101, names(M::Keys), {i(monitors_.back().id)}) &&
             firm(A::ChangeTable, 3, 101, names(A::Keys), {i(1), i(0)});
        if (listed) {
            // Its last entry: the ParamSelectID counts entries in parameter order.
            std::int64_t entry = 0;
            // Entry ids grow by one per entry in parameter order, so the sum of list sizes up to
            // and including listed is its last entry's id. For example, 30 earlier entries and a
            // list of 5 give 35.
            for (const Param& p : params_) {
                entry += std::int64_t(p.list.size());
                if (&p == listed)
                    break;
            }
            ok = ok && firm(PS::ChangeTable, 3, 102, names(PS::Keys), {i(entry)});
        }
        // Version 102 removes the terminal and multistep row with id 3 that version 101 added.
        return ok && firm(T::ChangeTable, 3, 102, names(T::Keys), {i(3)}) &&
               firm(MS::ChangeTable, 3, 102, names(MS::Keys), {i(3)});
    }

    bool nameTables()
    {
        // Name ids are positions plus one, matching the ids nameId returned when parameters()
        // wrote its rows.
        for (size_t n = 0; n < paramNames_.size(); ++n)
            if (!nameRow<S::StrParameter>(std::int64_t(n) + 1, paramNames_[n]))
                return false;
        for (size_t n = 0; n < selectNames_.size(); ++n)
            if (!nameRow<S::StrParamSelect>(std::int64_t(n) + 1, selectNames_[n]))
                return false;
        return true;
    }

    DatabaseWriter& w_;
    LargeDatabaseSize size_;
    std::vector<Param> params_;
    std::vector<Monitor> monitors_;
    std::vector<QString> paramNames_;
    std::vector<QString> selectNames_;
    int firstGeneric_ = -1;
    QString lastShowHide_;
    std::int64_t lastEntryId_ = 0;
};

} // namespace

QString defaultSchemaPath()
{
    // The macro holds the source directory, fixed when the program is built.
    return QStringLiteral(CORVANEL_SOURCE_DIR "/data/schema.sql");
}

bool writeLargeDatabase(const QString& path, const LargeDatabaseSize& size, QString* error,
                        const QString& schemaPath)
{
    auto failed = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    // Sizes are checked before the file is touched. At least 40 monitors leaves room past the
    // twenty fixed monitors and ten fault-history monitors, and at most 9000 parameters keeps
    // generated constants distinct.
    if (size.parameters < 50 || size.parameters > 9000 || size.monitors < 40 || size.monitors > 900 ||
        size.faults < 1 || size.faults > 9999)
        return failed(QStringLiteral("size out of range"));
    DatabaseWriter writer;
    // Only one series is created, so only the LG_ tables exist.
    if (!writer.create(path, schemaPath.isEmpty() ? defaultSchemaPath() : schemaPath, {Series}))
        return failed(writer.error());
    Generator generator(writer, size);
    // Any failed step returns the writer's last error text through error when a pointer is given.
    if (!generator.run())
        return failed(writer.error());
    if (!writer.finish())
        return failed(writer.error());
    return true;
}
