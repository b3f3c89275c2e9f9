/*
 * Finds out which drive series, software version, model, control method and initialization mode a
 * connected drive has, by reading its registers through the Modbus master. For each catalogue
 * series in turn, the series' key register is read. The first series whose key value matches then
 * has its version, model, control method and initialization mode registers read and looked up in
 * the catalogue. IdentifyConnectedDrive fills a DriveIdentity without a window,
 * ScanDriveSerialSetup does the same through the setup window's port and selects each match in the
 * DriveSelectionView, and TestCom reads the selected series' key register repeatedly to advance
 * the test bar. reportMissing turns the first finding that is missing into a single message.
 */
#include "drivelink/DriveIdentification.h"

#include "datamodel/SeriesCatalogue.h"
#include "drivelink/CommError.h"
#include "drivelink/ModbusMaster.h"
#include "platform/BusyGuard.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"

#include <optional>
#include <set>

namespace IdentificationText {

QString Unreadable(const QString& text, int causeKind)
{
    // The two carriage returns use the same line-break form as the cause texts.
    return text + QStringLiteral("\r\r") + CommErrorText::Cause(causeKind);
}

} // namespace IdentificationText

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

    // A full match needs only the version and the model. A missing control method or
    // initialization mode still produces a message through reportMissing.
    bool fullMatch() const { return version && model; }
};

// The first message that applies, in the order series, version, model, control method,
// initialization mode; false when none does.
bool reportMissing(const Marks& m, Prompter& prompter)
{
    using namespace IdentificationText;
    // Only the first missing finding is reported. A missing series is an error; the others are
    // information.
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
    // True means that a message was shown.
    return true;
}

// One of the catalogue's lookups of a list entry by the value a drive reports.
using SeriesLookup = int (SeriesCatalogue::*)(int, int) const;

// The progress window of a scan over the series list; nothing when none is asked for.
class ScanProgress
{
public:
    // With a null progress, every method does nothing.
    ScanProgress(Progress* progress, int seriesCount) : progress_(progress)
    {
        if (!progress_)
            return;
        progress_->setMaximum(seriesCount);
        progress_->setStatusText(IdentificationText::ProgressText);
        progress_->show();
    }
    // The destructor hides the window on any exit from the scan block. finish clears the pointer,
    // so a second call does nothing.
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

DriveIdentifier::Read DriveIdentifier::read(const CommSettings& settings, int reg, const QString& deviceName)
{
    Read r;
    // A register outside 1..0xFFFF gives an empty Read without any request, and linkFailed stays
    // false.
    if (reg <= 0 || reg > 0xFFFF)
        return r;
    // At least one attempt is made, even when attempts is 0 or negative.
    for (int attempt = 1; attempt <= std::max(attempts, 1); ++attempt) {
        uint16_t value = 0;
        // Retries 0: the attempts are counted here, so that no error dialog comes between them.
        if (master_.ReadDriveRegister(settings, static_cast<uint16_t>(reg), value, deviceName, 0) ==
            LinkResult::Ok) {
            r.value = value;
            return r;
        }
        // A refusal is the drive's answer, and a port that went away answers nothing more.
        if (master_.LastRequestRefused() || !master_.Port_Open)
            break;
    }
    // linkFailed is set only when the loop ended without a refusal. For example, every attempt
    // getting no answer, or the port closing, gives true; a refused read gives false.
    r.linkFailed = !master_.LastRequestRefused();
    return r;
}

QString DriveIdentifier::unreadable(const QString& text) const
{
    // The cause follows the port state at this moment: an open port gives the bad-reply text, and
    // a closed port gives the port-unavailable text.
    return IdentificationText::Unreadable(text, master_.Port_Open ? CommErrorReporter::BadReply
                                                                  : CommErrorReporter::PortUnavailable);
}

bool DriveIdentifier::answersWithKey(const CommSettings& settings, const Drive_Series_Rec& series,
                                     const QString& deviceName, std::set<int>& unread)
{
    // A series without a key address is skipped. A key address that already failed on the link is
    // not read again for later series that share it, which saves repeated attempts over a dead
    // link.
    if (series.InvMemoAdr == 0 || unread.contains(series.InvMemoAdr))
        return false;
    const Read key = read(settings, series.InvMemoAdr, deviceName);
    if (key.linkFailed)
        unread.insert(series.InvMemoAdr);
    // Only an exact key value counts. A refused key read is not recorded in unread, so a later
    // series with the same address reads it again.
    return key.value && *key.value == series.InvMemoKey;
}

bool DriveIdentifier::IdentifyConnectedDrive(const CommSettings& settings, DriveIdentity& found,
                                             Progress* progress)
{
    const BusyGuard busy; // a transfer holding the guard serves as well
    found = DriveIdentity{};
    Marks marks;
    bool matched = false;
    std::set<int> keysUnread;
    QString failure; // a register of the series that answered with its key could not be read
    {
        ScanProgress scanProgress(progress, catalogue_.Series_Count());
        // Series numbers start at 1. The scan stops at the first full match or at the first
        // register of a keyed series that cannot be read.
        for (int s = 1; s <= catalogue_.Series_Count() && !matched && failure.isEmpty(); ++s) {
            scanProgress.at(s);
            const Drive_Series_Rec& series = catalogue_.Series_List[s];
            // found is cleared for every series, so a series that does not answer with its key
            // leaves nothing behind.
            found = DriveIdentity{};
            if (!answersWithKey(settings, series, series.Display_Name, keysUnread))
                continue;
            marks = Marks{};
            marks.series = true;
            found.series = s;
            // On a failed read, lookUp records the message and returns 0. Otherwise it returns the
            // catalogue index, where any index above 0 counts as found.
            auto lookUp = [&](int reg, SeriesLookup find, bool& mark, const QString& unreadText) {
                const Read v = read(settings, reg, series.Display_Name);
                if (!v.value) {
                    failure = unreadable(unreadText);
                    return 0;
                }
                const int index = (catalogue_.*find)(s, *v.value);
                mark = index > 0;
                return index;
            };
            using namespace IdentificationText;
            found.version = lookUp(series.softwareversion_address, &SeriesCatalogue::FindVersion,
                                   marks.version, ScanVersionFailed);
            // Each step runs only when the one before it matched. For example, a version that is
            // not in the catalogue means the model is never read.
            if (marks.version)
                found.model = lookUp(series.Invmodel_address, &SeriesCatalogue::FindModel, marks.model,
                                     ScanModelFailed);
            if (marks.model) {
                // An address of 0 means the series has no control method register, so entry 1 is
                // taken.
                if (series.ctrlmethod_address == 0) {
                    found.controlMethod = 1;
                    marks.controlMethod = true;
                } else {
                    found.controlMethod =
                        lookUp(series.ctrlmethod_address, &SeriesCatalogue::FindControlMethod,
                               marks.controlMethod, ScanControlMethodFailed);
                }
            }
            // The initialization mode is read after a found model unless a read has already
            // failed. The control method does not have to have matched.
            if (marks.model && failure.isEmpty()) {
                if (series.Initmode_address == 0) {
                    found.initMode = 0;
                    marks.initMode = true;
                } else {
                    found.initMode = lookUp(series.Initmode_address, &SeriesCatalogue::FindInitMode,
                                            marks.initMode, ScanInitModeFailed);
                    // -1 marks an initialization mode that was read but not found in the
                    // catalogue.
                    if (!marks.initMode)
                        found.initMode = -1;
                }
            }
            // When a keyed series falls short, the scan moves on, and the next series that answers
            // with its key resets the marks.
            matched = failure.isEmpty() && marks.fullMatch();
        }
    }
    // Without a match, only the series index that found holds at this point is kept; every other
    // field goes back to its default.
    if (!matched)
        found = DriveIdentity{found.series};
    // The order of messages is: an unreadable register first, then key addresses that could not be
    // read when no series answered, and otherwise the first missing finding.
    if (!failure.isEmpty())
        prompter_.error(failure);
    else if (!marks.series && !keysUnread.empty())
        prompter_.error(unreadable(IdentificationText::NoSeries));
    else
        reportMissing(marks, prompter_);
    return matched;
}

bool DriveIdentifier::openWindowPort(DriveSelectionView& view)
{
    // The buttons stay disabled while the port is reopened. Here they are enabled again only when
    // opening fails, so on success the caller must enable them.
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
    // Unlike IdentifyConnectedDrive, this returns false without any message when the guard is not
    // acquired.
    const BusyGuard busy;
    if (!busy.acquired())
        return false;
    DriveIdentity identity;
    // On failure, openWindowPort has already reported the port and enabled the buttons again.
    if (!openWindowPort(view))
        return false;
    // The scan works on a copy of the setup settings taken once here.
    const CommSettings settings = master_.Setup_Settings;
    Marks marks;
    std::set<int> keysUnread;
    QString failure; // the register of the series that answered with its key that could not be read
    {
        ScanProgress scanProgress(progress, catalogue_.Series_Count());
        const int count = catalogue_.Series_Count();
        // The marks are reset only by a series that answers with its key, so they describe the
        // last keyed series while the series after it are tried.
        for (int s = 1; s <= count && failure.isEmpty() && !marks.fullMatch(); ++s) {
            scanProgress.at(s);
            // The test bar shows the percentage of series tried; for example, series 3 of 12 gives
            // 25.
            view.setTestBar(s * 100 / count);
            const Drive_Series_Rec& series = catalogue_.Series_List[s];
            if (!answersWithKey(settings, series, QString(), keysUnread))
                continue;
            marks = Marks{};
            marks.series = true;
            // identity is reset only here, so a keyed series that does not match keeps its partial
            // identity until the next keyed series replaces it.
            identity = DriveIdentity{s};
            view.selectSeries(s);
            // Reads one register of the series and selects its match; false when it could not be read.
            auto scan = [&](int reg, SeriesLookup find, void (DriveSelectionView::*select)(int), bool& mark,
                            int& index, const QString& unreadText) {
                const Read v = read(settings, reg, QString());
                if (!v.value) {
                    failure = unreadable(unreadText);
                    return false;
                }
                // The index is stored even when it is 0; only an index above 0 is selected in the
                // view.
                index = (catalogue_.*find)(s, *v.value);
                mark = index > 0;
                if (mark)
                    (view.*select)(index);
                return true;
            };
            // fixedFirst selects the first list entry in the view and stores the given value: 1
            // for the control method and 0 for the initialization mode.
            auto fixedFirst = [&](void (DriveSelectionView::*select)(int), bool& mark, int& index,
                                  int value) {
                (view.*select)(1);
                mark = true;
                index = value;
            };
            // A failed read sets failure, so after this continue the loop condition ends the scan.
            if (!scan(series.softwareversion_address, &SeriesCatalogue::FindVersion,
                      &DriveSelectionView::selectVersion, marks.version, identity.version,
                      ScanVersionFailed) ||
                !scan(series.Invmodel_address, &SeriesCatalogue::FindModel, &DriveSelectionView::selectModel,
                      marks.model, identity.model, ScanModelFailed))
                continue;
            if (series.ctrlmethod_address == 0)
                fixedFirst(&DriveSelectionView::selectControlMethod, marks.controlMethod,
                           identity.controlMethod, 1);
            else if (!scan(series.ctrlmethod_address, &SeriesCatalogue::FindControlMethod,
                           &DriveSelectionView::selectControlMethod, marks.controlMethod,
                           identity.controlMethod, ScanControlMethodFailed))
                continue;
            // -1 is stored only when the initialization mode register was read and its value was
            // not found; a failed read leaves the failure to end the scan.
            if (series.Initmode_address == 0)
                fixedFirst(&DriveSelectionView::selectInitMode, marks.initMode, identity.initMode, 0);
            else if (scan(series.Initmode_address, &SeriesCatalogue::FindInitMode,
                          &DriveSelectionView::selectInitMode, marks.initMode, identity.initMode,
                          ScanInitModeFailed) &&
                     !marks.initMode)
                identity.initMode = -1;
        }
    }
    // The test bar is reset and found receives the identity even after a failure or a partial
    // match.
    view.setTestBar(0);
    if (found)
        *found = identity;
    // After a register that could not be read, nothing is said of what the drive is: the values
    // that would tell were never read.
    bool complete = false;
    if (!failure.isEmpty())
        prompter_.error(failure);
    else if (!marks.series && !keysUnread.empty())
        prompter_.error(unreadable(NoSeries));
    else
        complete = !reportMissing(marks, prompter_);
    view.enableButtons(true);
    return complete;
}

void DriveIdentifier::TestCom(DriveSelectionView& view)
{
    const BusyGuard busy;
    if (!busy.acquired())
        return;
    if (openWindowPort(view)) {
        // find returns null when the selected series is not in the list; then no read is made.
        const Drive_Series_Rec* series = catalogue_.Series_List.find(view.selectedSeries());
        if (series && series->InvMemoAdr != 0) {
            const CommSettings settings = master_.Setup_Settings;
            // Each of the ten reads advances the bar by 10, up to 100. The first failed read
            // resets the bar to 0 and stops.
            for (int k = 1; k <= 10; ++k) {
                uint16_t value = 0;
                // Unlike read, this asks ReadDriveRegister for 2 retries, and only the low 16 bits
                // of the key address are used.
                if (!Succeeded(master_.ReadDriveRegister(settings,
                                                         static_cast<uint16_t>(series->InvMemoAdr & 0xFFFF),
                                                         value, QStringLiteral("Drive"), 2))) {
                    view.setTestBar(0);
                    break;
                }
                view.setTestBar(k * 10);
            }
        }
        // The buttons are enabled again whenever the port was opened, whether or not the reads
        // succeeded.
        view.enableButtons(true);
    }
}
