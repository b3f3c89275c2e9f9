#include "drivelink/DriveIdentification.h"

#include "datamodel/SeriesCatalogue.h"
#include "drivelink/ModbusMaster.h"
#include "platform/BusyGuard.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"

#include <optional>

namespace {

// What the series that answered last with its key reported. Reset for each such series, so that a
// series that answered earlier never lends its findings to a later one.
struct Marks
{
    bool series = false;
    bool version = false;
    bool model = false;
    bool controlMethod = false;
    bool initMode = false;

    bool fullMatch() const { return version && model; }
};

std::optional<uint16_t> readOnce(ModbusMaster& master, const CommSettings& settings, int reg,
                                 const QString& deviceName)
{
    if (reg <= 0 || reg > 0xFFFF)
        return std::nullopt;
    uint16_t value = 0;
    if (master.ReadDriveRegister(settings, static_cast<uint16_t>(reg), value, deviceName, 0) !=
        LinkResult::Ok)
        return std::nullopt;
    return value;
}

// The first message that applies, in the order series, version, model, control method,
// initialization mode; false when none does.
bool reportMissing(const Marks& m, Prompter& prompter)
{
    using namespace IdentificationText;
    if (!m.series)
        prompter.error(NoSeries);
    else if (!m.version)
        prompter.information(UnknownVersion);
    else if (!m.model)
        prompter.information(UnknownModel);
    else if (!m.controlMethod)
        prompter.information(UnknownControlMethod);
    else if (!m.initMode)
        prompter.information(UnknownInitMode);
    else
        return false;
    return true;
}

// One of the catalogue's lookups of a list entry by the value a drive reports.
using SeriesLookup = int (SeriesCatalogue::*)(int, int) const;

// The progress window of a scan over the series list; nothing when none is asked for.
class ScanProgress
{
public:
    ScanProgress(Progress* progress, int seriesCount) : progress_(progress)
    {
        if (!progress_)
            return;
        progress_->setMaximum(seriesCount);
        progress_->setStatusText(IdentificationText::ProgressText);
        progress_->show();
    }
    ~ScanProgress() { finish(); }
    void at(int series)
    {
        if (progress_)
            progress_->setPosition(series);
    }
    void finish()
    {
        if (!progress_)
            return;
        progress_->hide();
        progress_->pump();
        progress_ = nullptr;
    }

private:
    Progress* progress_;
};

} // namespace

DriveIdentifier::DriveIdentifier(ModbusMaster& master, const SeriesCatalogue& catalogue, Prompter& prompter)
    : master_(master), catalogue_(catalogue), prompter_(prompter)
{}

bool DriveIdentifier::IdentifyConnectedDrive(const CommSettings& settings, DriveIdentity& found,
                                             Progress* progress)
{
    const BusyGuard busy; // a transfer holding the guard serves as well
    found = DriveIdentity{};
    Marks marks;
    bool matched = false;
    {
        ScanProgress scanProgress(progress, catalogue_.Series_Count());
        for (int s = 1; s <= catalogue_.Series_Count() && !matched; ++s) {
            scanProgress.at(s);
            const Drive_Series_Rec& series = catalogue_.Series_List[s];
            found = DriveIdentity{};
            if (series.InvMemoAdr == 0)
                continue;
            const std::optional<uint16_t> key =
                readOnce(master_, settings, series.InvMemoAdr, series.Display_Name);
            if (!key || *key != series.InvMemoKey)
                continue;
            marks = Marks{};
            marks.series = true;
            found.series = s;
            auto lookUp = [&](int reg, SeriesLookup find, bool& mark) {
                const std::optional<uint16_t> v = readOnce(master_, settings, reg, series.Display_Name);
                const int index = v ? (catalogue_.*find)(s, *v) : 0;
                mark = index > 0;
                return index;
            };
            found.version =
                lookUp(series.softwareversion_address, &SeriesCatalogue::FindVersion, marks.version);
            if (marks.version)
                found.model = lookUp(series.Invmodel_address, &SeriesCatalogue::FindModel, marks.model);
            if (marks.model) {
                if (series.ctrlmethod_address == 0) {
                    found.controlMethod = 1;
                    marks.controlMethod = true;
                } else {
                    found.controlMethod = lookUp(series.ctrlmethod_address,
                                                 &SeriesCatalogue::FindControlMethod, marks.controlMethod);
                }
                if (series.Initmode_address == 0) {
                    found.initMode = 0;
                    marks.initMode = true;
                } else {
                    found.initMode =
                        lookUp(series.Initmode_address, &SeriesCatalogue::FindInitMode, marks.initMode);
                    if (!marks.initMode)
                        found.initMode = -1;
                }
            }
            matched = marks.fullMatch();
        }
    }
    if (!matched)
        found = DriveIdentity{found.series};
    reportMissing(marks, prompter_);
    return matched;
}

bool DriveIdentifier::openWindowPort(DriveSelectionView& view)
{
    view.enableButtons(false);
    view.storeFormSettings();
    master_.CloseDrivePort();
    view.storeFormSettings();
    view.setTestBar(0);
    if (master_.OpenDrivePort())
        return true;
    master_.ShowPortUnavailable();
    view.enableButtons(true);
    return false;
}

bool DriveIdentifier::ScanDriveSerialSetup(DriveSelectionView& view, Progress* progress, DriveIdentity* found)
{
    using namespace IdentificationText;
    const BusyGuard busy;
    if (!busy.acquired())
        return false;
    DriveIdentity identity;
    if (!openWindowPort(view))
        return false;
    const CommSettings settings = master_.Setup_Settings;
    Marks marks;
    QString failure; // the communication failure that ended the scan
    bool reportAfterFailure = true;
    {
        ScanProgress scanProgress(progress, catalogue_.Series_Count());
        const int count = catalogue_.Series_Count();
        for (int s = 1; s <= count && failure.isEmpty() && !marks.fullMatch(); ++s) {
            scanProgress.at(s);
            view.setTestBar(s * 100 / count);
            const Drive_Series_Rec& series = catalogue_.Series_List[s];
            if (series.InvMemoAdr == 0)
                continue;
            const std::optional<uint16_t> key = readOnce(master_, settings, series.InvMemoAdr, QString());
            if (!key || *key != series.InvMemoKey)
                continue;
            marks = Marks{};
            marks.series = true;
            identity = DriveIdentity{s};
            view.selectSeries(s);
            // Reads one register of the series and selects its match; false when it did not answer.
            auto scan = [&](int reg, SeriesLookup find, void (DriveSelectionView::*select)(int), bool& mark,
                            int& index) {
                const std::optional<uint16_t> v = readOnce(master_, settings, reg, QString());
                if (!v)
                    return false;
                index = (catalogue_.*find)(s, *v);
                mark = index > 0;
                if (mark)
                    (view.*select)(index);
                return true;
            };
            auto fixedFirst = [&](void (DriveSelectionView::*select)(int), bool& mark, int& index,
                                  int value) {
                (view.*select)(1);
                mark = true;
                index = value;
            };
            if (!scan(series.softwareversion_address, &SeriesCatalogue::FindVersion,
                      &DriveSelectionView::selectVersion, marks.version, identity.version)) {
                failure = ScanVersionFailed;
            } else if (!scan(series.Invmodel_address, &SeriesCatalogue::FindModel,
                             &DriveSelectionView::selectModel, marks.model, identity.model)) {
                failure = ScanModelFailed;
            } else if (series.ctrlmethod_address != 0 &&
                       !scan(series.ctrlmethod_address, &SeriesCatalogue::FindControlMethod,
                             &DriveSelectionView::selectControlMethod, marks.controlMethod,
                             identity.controlMethod)) {
                failure = ScanControlMethodFailed;
            } else {
                if (series.ctrlmethod_address == 0)
                    fixedFirst(&DriveSelectionView::selectControlMethod, marks.controlMethod,
                               identity.controlMethod, 1);
                if (series.Initmode_address == 0) {
                    fixedFirst(&DriveSelectionView::selectInitMode, marks.initMode, identity.initMode, 0);
                } else if (!scan(series.Initmode_address, &SeriesCatalogue::FindInitMode,
                                 &DriveSelectionView::selectInitMode, marks.initMode, identity.initMode)) {
                    // A drive that stops answering is a link failure, not a drive this program lacks.
                    failure = ScanInitModeFailed;
                    reportAfterFailure = false;
                }
                if (!marks.initMode && identity.initMode == 0 && series.Initmode_address != 0)
                    identity.initMode = -1;
            }
        }
    }
    view.setTestBar(0);
    if (found)
        *found = identity;
    bool complete = failure.isEmpty();
    if (!complete)
        prompter_.error(failure);
    if (complete || reportAfterFailure)
        complete = !reportMissing(marks, prompter_) && complete;
    view.enableButtons(true);
    return complete;
}

void DriveIdentifier::TestCom(DriveSelectionView& view)
{
    const BusyGuard busy;
    if (!busy.acquired())
        return;
    if (openWindowPort(view)) {
        const Drive_Series_Rec* series = catalogue_.Series_List.find(view.selectedSeries());
        if (series && series->InvMemoAdr != 0) {
            const CommSettings settings = master_.Setup_Settings;
            for (int k = 1; k <= 10; ++k) {
                uint16_t value = 0;
                if (!Succeeded(master_.ReadDriveRegister(settings,
                                                         static_cast<uint16_t>(series->InvMemoAdr & 0xFFFF),
                                                         value, QStringLiteral("Drive"), 2))) {
                    view.setTestBar(0);
                    break;
                }
                view.setTestBar(k * 10);
            }
        }
        view.enableButtons(true);
    }
}
