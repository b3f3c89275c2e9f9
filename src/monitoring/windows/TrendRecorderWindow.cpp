/*
 * Runs a six-channel trend recorder window that samples drive monitors onto a strip chart, records
 * them to a temporary file and shows recorded files back. Initialize_Trender checks the start
 * input, picks a drive reader or an offline reader and builds a TrendSampler wired to ChartSink
 * (chart and labels), RecordingWriter (recording_), a clock and a random source. START1Click then
 * has loop_ run one sampler pass per iteration. A stop is two-phase: StopBClick asks the loop to
 * end, the loop's finished signal reaches runEnded, and runEnded calls StopBClick again to finish.
 * Which controls are enabled comes from free functions fed by flags(); chart settings are loaded
 * in FormShow and saved in FormClose through REGIST.
 */
#include "monitoring/windows/TrendRecorderWindow.h"

#include "datamodel/DriveNetwork.h"
#include "datamodel/DropDownList.h"
#include "datamodel/MonitorInfo.h"
#include "datamodel/MonitorRange.h"
#include "datamodel/SeriesCatalogue.h"
#include "monitoring/DriveTrendReader.h"
#include "monitoring/PollingLoop.h"
#include "monitoring/SystemPassSeams.h"
#include "monitoring/TrendFileFormat.h"
#include "monitoring/TrendNumbers.h"
#include "monitoring/TrendStart.h"
#include "monitoring/TrendTimeBase.h"
#include "monitoring/windows/ColorSwatch.h"
#include "monitoring/windows/SampleRateDialog.h"
#include "monitoring/windows/SignalColorsDialog.h"
#include "monitoring/windows/TrendChartPicture.h"
#include "monitoring/windows/TrendLoadingWindow.h"
#include "monitoring/windows/TrendSourceDialog.h"
#include "platform/FileDialogFilter.h"
#include "platform/FileDialogFolders.h"
#include "platform/Prompter.h"
#include "platform/windows/Lamp.h"
#include "platform/windows/StripChart.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace {

constexpr QRgb PaleBlue = 0xD9E9FB; // stored as 16509401 (blue, green, red from high to low)
constexpr QRgb Yellow = 0xFFFF00;

// Indexed by setChartMode's mode, in the same order as its modes array: plot, zoom box, scroll,
// cursor.
const char* const ModeHints[] = {
    "Click here to activate cursor, right button to hide cursor",
    "Hold right mouse button down to draw zoom box",
    "Hold left mouse button down to scroll",
    "CURSOR MODE: Click right mouse button to hide cursor",
};

// The lamp pointer must not be null.
void setLamp(Lamp* lamp, bool on)
{
    lamp->setOn(on);
}

} // namespace

// Puts each sample on the chart and its labels.
class TrendRecorderWindow::ChartSink : public TrendChartSink
{
public:
    // Holds a reference to the window that owns it through sink_, so it lives no longer than the
    // window.
    explicit ChartSink(TrendRecorderWindow& w) : w_(w) {}

    // Each pass is bracketed by beginUpdate/endUpdate so the chart takes all of a pass's changes
    // as one batch.
    void beginPass() override { w_.OSC1->beginUpdate(); }
    void endPass() override { w_.OSC1->endUpdate(); }
    // Adds a time column, scrolls the view to keep that time in sight and returns the chart's
    // column index for it.
    int addTimeIndex(double time) override
    {
        const int index = w_.OSC1->addTimeIndex(time);
        w_.OSC1->followTime(time);
        return index;
    }
    void clear() override { w_.OSC1->clear(); }
    // channel is 1-based; channel 3 uses SC[2], SIGSCALE[2] and chart channel 2.
    // Update_Signal_Data turns the sample into the plotted value and both labels for the current
    // real/percent mode and Y range; when it asks for a forced range, the axis is set before the
    // value is stored.
    void plot(int channel, int index, const monitor_info& info) override
    {
        const size_t i = static_cast<size_t>(channel - 1);
        const TrendSample sample{info.Value, info.Min_Value, info.Max_Value, info.Decimals, info.Unit_Text};
        const TrendPlot p = Update_Signal_Data(1, channel, sample, w_.realValues(), w_.yRange());
        if (p.forceYRange)
            w_.OSC1->setYRange(p.yMinimum, p.yMaximum);
        w_.OSC1->setValue(channel - 1, index, p.plotted);
        w_.SC[i]->setText(p.valueLabel);
        w_.SC[i]->setForegroundRole(QPalette::WindowText);
        w_.SIGSCALE[i]->setText(p.scaleLabel);
    }
    // Only the label's colour changes, to the placeholder role, and the text stays as it was; the
    // next plot sets WindowText again.
    void stale(int channel, int) override
    {
        w_.SC[static_cast<size_t>(channel - 1)]->setForegroundRole(QPalette::PlaceholderText);
    }

private:
    TrendRecorderWindow& w_;
};

// The drive record without a link: ranges for demo samples, nothing to read.
class TrendRecorderWindow::OfflineReader : public TrendMonitorReader
{
public:
    // Keeps a reference to the drive record, which must outlive the reader.
    explicit OfflineReader(const Drive_Prm_Array& record) : record_(record) {}
    bool online() const override { return false; }
    // No sample is ever read, so every read reports nothing.
    std::optional<monitor_info> read(int) override { return std::nullopt; }
    // A monitor missing from the record, such as monitor 0, gives a default monitor_info.
    monitor_info describe(int monitor) const override
    {
        const MON_Rec* m = record_.Monitors.find(monitor);
        return m ? GetMonitorInfo(*m, false) : monitor_info{};
    }
    bool portLost() const override { return false; }

private:
    const Drive_Prm_Array& record_;
};

// Hands the passes to the temporary recording while recording is on.
class TrendRecorderWindow::RecordingWriter : public TrendRecordWriter
{
public:
    explicit RecordingWriter(TrendRecorderWindow& w) : w_(w) {}
    // Copies the pass's six minimum/maximum pairs into the ranges the recording expects.
    bool writeRecord(const TrendPassRecord& record) override
    {
        std::array<TrendChannelRange, 6> ranges;
        for (size_t i = 0; i < 6; ++i)
            ranges[i] = {record.minimums[i], record.maximums[i]};
        TrendRecording& r = w_.recording_;
        // The record carries the pass's own time, which never runs back.
        w_.passTime_ = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(record.time * 1000.0));
        // passTime_ is valid only during this call, so the time source given to recording_ in the
        // constructor stamps the record with the pass time; afterwards it goes back to the current
        // time.
        const bool written = r.Write_Trend_Record(record.values, ranges, w_.s_.prompter);
        w_.passTime_ = QDateTime();
        // The position readout shows the record count after every write, whether or not the write
        // succeeded.
        w_.POSREADOUT->setText(QString::number(r.Trend_Record_Count()));
        r.Trend_Stop = false; // a full or failed recording ends the run through the result
        return written;
    }

private:
    TrendRecorderWindow& w_;
};

// The save dialog of a recording.
class TrendRecorderWindow::SaveChooser : public TrendFileChooser
{
public:
    // By default choose opens a save dialog seeded with the folder proposal; setSaveFileChooser
    // can swap it out without changing chooseSaveFile.
    SaveChooser(QWidget* parent, FileDialogFolders* folders) : parent_(parent), folders_(folders)
    {
        choose = [this](const TrendSaveDialogSetup& setup) -> std::optional<QString> {
            const QString name = QFileDialog::getSaveFileName(
                parent_, setup.title, folders_ ? folders_->proposal(setup.proposedName) : setup.proposedName,
                setup.filter);
            // An empty name means the dialog was cancelled; nothing is returned and the folder
            // memory is left alone.
            if (name.isEmpty())
                return std::nullopt;
            // The folder is remembered only for a name that was actually chosen.
            if (folders_)
                folders_->chosen(name);
            return name;
        };
    }
    std::optional<QString> chooseSaveFile(const TrendSaveDialogSetup& setup) override
    {
        return choose(setup);
    }
    std::function<std::optional<QString>(const TrendSaveDialogSetup&)> choose;

private:
    QWidget* parent_;
    FileDialogFolders* folders_;
};

// The chooser is owned by the window; the reference stays valid for the window's lifetime.
TrendFileChooser& TrendRecorderWindow::saveFileChooser()
{
    return *saveChooser_;
}

// The new function is what chooseSaveFile calls, so the save prompt in recording_.closeWindow uses
// it too.
void TrendRecorderWindow::setSaveFileChooser(
    std::function<std::optional<QString>(const TrendSaveDialogSetup&)> choose)
{
    saveChooser_->choose = std::move(choose);
}

QString TrendRecorderWindow::RecorderTitle()
{
    // The maker's name is part of the product name already.
    return QStringLiteral("Trend Recorder Tervane Corvanel");
}

// recording_ gets a time source that gives the pass time while RecordingWriter is writing and the
// wall clock at any other time.
TrendRecorderWindow::TrendRecorderWindow(TrendRecorderServices services, QWidget* parent)
    : QDialog(parent), s_(std::move(services)), REGIST(s_.settings), pickColor_(StandardColorPicker()),
      recording_(s_.tempFolder,
                 [this] { return passTime_.isValid() ? passTime_ : QDateTime::currentDateTime(); })
{
    setObjectName(QStringLiteral("TTrender"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    buildLayout();
    resize(1000, 700);

    // Timer1 drives the clock, hints, playback ticks and lamp blinking; StatusBar refreshes the
    // status text; Elapsedtime updates the run time. Only StatusBar starts here; the other two are
    // started in FormShow and stopped in FormClose.
    Timer1 = new QTimer(this);
    Timer1->setInterval(250);
    StatusBar = new QTimer(this);
    StatusBar->setInterval(500);
    Elapsedtime = new QTimer(this);
    Elapsedtime->setInterval(1000);
    loop_ = new PollingLoop(s_.recorderRunning, this);
    loop_->timer().setObjectName(QStringLiteral("TrendTimer"));
    // The sampler waits itself after a pass that sent nothing; the loop ends when it asks.
    loop_->linkLost = [this] { return sampler_ && sampler_->stopRequested(); };
    // When the loop finishes, runEnded does the cleanup after the last pass.
    connect(loop_, &PollingLoop::finished, this, &TrendRecorderWindow::runEnded);
    connect(Timer1, &QTimer::timeout, this, &TrendRecorderWindow::Timer1Timer);
    connect(StatusBar, &QTimer::timeout, this, &TrendRecorderWindow::StatusBarTimer);
    connect(Elapsedtime, &QTimer::timeout, this, &TrendRecorderWindow::ElapsedtimeTimer);
    StatusBar->start();

    connect(OSC1, &StripChart::cursorChanged, this, &TrendRecorderWindow::OSC1CursorChange);
    connect(OSC1, &StripChart::mousePressed, this, &TrendRecorderWindow::OSC1MouseDown);
    connect(OSC1, &StripChart::doubleClicked, this, &TrendRecorderWindow::OSC1DblClick);

    // Both dialogs are created once and are owned by the window as Qt children.
    OSCTRANSFER = new TrendSourceDialog(this);
    LoadTrendWindow = new TrendLoadingWindow(this);
    // The sink and writer refer back to *this; Initialize_Trender later hands them to each new
    // sampler.
    sink_ = std::make_unique<ChartSink>(*this);
    clock_ = std::make_unique<SystemPassClock>();
    random_ = std::make_unique<SystemTrendRandom>();
    writer_ = std::make_unique<RecordingWriter>(*this);
    saveChooser_ = std::make_unique<SaveChooser>(this, s_.folders);
    // Gives the chosen file name, empty when the dialog is cancelled, and reports it to the folder
    // memory when one exists.
    chooseOpenFile_ = [this] {
        const QString chosen = QFileDialog::getOpenFileName(
            this, TrendFileFormat::OpenTitle, s_.folders ? s_.folders->startFolder() : QString(),
            FileDialogFilter(TrendFileFormat::FileFilter));
        if (s_.folders)
            s_.folders->chosen(chosen);
        return chosen;
    };

    // Start-up state of the controls.
    Triggerchannel->setCurrentIndex(0);
    Edge->setCurrentIndex(0);
    TRIGGERLEV->setText(QStringLiteral("0.00"));
    SampleBox->setCurrentIndex(0);
    CustRate->setEnabled(false);
    TimeSelect->setCurrentIndex(0);
    // These start values hold until applySettings sets the stored ones on the first show.
    TimeBase->setCurrentIndex(1);
    PKNOB->setValue(50);
    OSC1->setCursorChannel(0);
    setWindowTitle(RecorderTitle() + QStringLiteral(" : "));
    // The path must be set before LoadTrendSettings and SaveTrendSettings use REGIST.
    REGIST.Path = TrendSettingsPath;
    // Index 0 of every signal combo means no signal; SignalChange and Initialize_Trender count
    // only indexes above 0 as chosen.
    for (size_t i = 0; i < 6; ++i)
        Signal[i]->addItem(QStringLiteral("No Signal Selected"));
    // Makes the first FormShow with a project fill the signal lists.
    forgetShownDrive();
}

TrendRecorderWindow::~TrendRecorderWindow() = default;

// s_.drive must be a valid index into the network's drive array.
Drive_Prm_Array& TrendRecorderWindow::record() const
{
    return s_.network.Drive_Prm_Array_Array[s_.drive];
}

// Bundles the four states that the free control-state functions take.
TrendFlags TrendRecorderWindow::flags() const
{
    return {s_.recorderRunning, s_.projectActive, recording_.Recording_Active, playback_.Playback_Mode};
}

// Combo index 0 selects the 0 to 120 range; any other index selects -120 to 120.
TrendYRange TrendRecorderWindow::yRange() const
{
    return YAXISRANGING->currentIndex() == 0 ? TrendYRange::ZeroTo120 : TrendYRange::Minus120To120;
}

bool TrendRecorderWindow::realValues() const
{
    return RealVal->isChecked();
}

void TrendRecorderWindow::forgetShownDrive()
{
    // A one-entry list can never equal the four-entry list that rememberShownDrive builds, so the
    // next sameDriveAsShown reports a change.
    shownDrive_ = {QStringLiteral("\x01")}; // matches no drive
}

void TrendRecorderWindow::rememberShownDrive()
{
    // The identity is the database file plus the series, version and model names; names that
    // cannot be looked up stay empty.
    const Drive_Prm_Array& d = record();
    QString series, version, model;
    if (const Drive_Series_Rec* s = s_.seriesList ? s_.seriesList->find(d.Series_Index) : nullptr) {
        series = s->SeriesName;
        if (const Inverter_Flash_Version_Rec* v = s->Versions.find(d.Version_Index))
            version = v->Version_Text;
        if (const Inverter_Model_Rec* m = s->Models.find(d.Model_Index))
            model = m->Model_Text;
    }
    shownDrive_ = {d.Database_File, series, version, model};
}

// Builds the current identity by briefly overwriting shownDrive_, compares it with the saved one
// and puts the saved one back, so callers see no change.
bool TrendRecorderWindow::sameDriveAsShown() const
{
    const QStringList before = shownDrive_;
    const_cast<TrendRecorderWindow*>(this)->rememberShownDrive();
    const bool same = before == shownDrive_;
    const_cast<TrendRecorderWindow*>(this)->shownDrive_ = before;
    return same;
}

void TrendRecorderWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events, such as restoring a minimised window, do not run the setup again.
    if (!event->spontaneous())
        FormShow();
}

void TrendRecorderWindow::FormShow()
{
    Run_Start_Time = QDateTime::currentDateTime();
    MainPageControl->setCurrentIndex(0);
    // While a run is live only the start time and the page are reset, so the running chart and
    // controls are left as they are.
    if (s_.recorderRunning)
        return;
    closingByUs_ = false;

    if (!s_.projectActive) {
        DemoMode->setEnabled(false);
        for (QComboBox* c : Signal) {
            c->clear();
            c->addItem(QStringLiteral("No Project Active"));
            c->setCurrentIndex(0);
        }
        // One entry keeps the placeholder at index 0 mapped to monitor 0.
        signalMap_.assign(1, 0);
        forgetShownDrive();
    } else {
        if (!No_Project_Active) {
            StatusPanel2->setText(record().CommSettings.Drive_Online ? QStringLiteral("Trender : ONLINE")
                                                                     : QStringLiteral("Trender : OFFLINE"));
            // Lists are rebuilt only when the drive identity changed, so selections survive
            // reopening the window for the same drive. Each combo gets the same list, and
            // signalMap_ is refilled with the same mapping each time.
            if (!sameDriveAsShown()) {
                for (QComboBox* c : Signal) {
                    DropDownList list;
                    FillSignalList(record(), list, signalMap_);
                    c->clear();
                    for (const DropDownItem& item : list.Items)
                        c->addItem(item.Text, item.Value);
                    c->setCurrentIndex(0);
                }
                rememberShownDrive();
            }
            for (QComboBox* c : Signal)
                c->setEnabled(true);
        }
        DemoMode->setEnabled(true);
    }
    raise();
    // Updates each combo's colour and the enabled state of its channel checkbox for the new lists.
    for (int n = 1; n <= 6; ++n)
        SignalChange(n);

    // Time_Span is in days; the visible window ends now and reaches back one span.
    OSC1->setXRange(clock_->wallSeconds() - Time_Span * SecondsPerDay, clock_->wallSeconds());
    Timer1->start();
    Elapsedtime->start();
    Demo_Mode = false;
    playback_.Playback_Mode = false;
    OSC1->setXTimeSpec(Qt::LocalTime);

    // Trender_Shown is still false here, so handlers that check it leave the chart alone while the
    // stored settings are applied.
    applySettings();
    Trender_Shown = true;

    POSREADOUT->setText(QString::number(recording_.Trend_Record_Count()));
    setWindowTitle(RecorderTitle());
    OSC1->clear();
    OSC1->redraw();

    playback_.Auto_Playback = false;
    if (No_Project_Active) {
        PLAYBACKBAR->setEnabled(true);
        Speedbar->setEnabled(true);
    }
    recording_.noteShown();

    for (size_t i = 0; i < 6; ++i) {
        SIGSCALE[i]->clear();
        SC[i]->setText(QStringLiteral("%1:").arg(i + 1));
    }
    Timedisplay->setText(QStringLiteral("-"));
    setCursor(Qt::PointingHandCursor);
    qApp->installEventFilter(this); // until the mouse moves over the window
    applyPercentAxis();
    // With Trender_Shown now true, this resets the X range to start now and run one span forward.
    TIMEBASEChange();
    Ena_disable_controls_normal_trending();
}

void TrendRecorderWindow::applySettings()
{
    const TrendChartSettings s = LoadTrendSettings(REGIST);
    Showlegend1->setChecked(s.legend);
    OSC1->setLegendVisible(s.legend);
    AMPM->setChecked(s.amPm);
    applyAxisFormat();
    GridSelect->setCurrentIndex(s.grid);
    GridSelectChange();
    for (int n = 1; n <= 6; ++n)
        setTraceColor(n, ColorFromStored(s.colors[static_cast<size_t>(n - 1)]), false);
    YAXISRANGING->setCurrentIndex(s.yScale);
    TimeBase->setCurrentIndex(s.timeBase);
    {
        // Blocks valueChanged while the stored knob value is set; FormShow calls TIMEBASEChange
        // itself afterwards.
        const QSignalBlocker block(PKNOB);
        PKNOB->setValue(s.knob);
    }
    AutoScaleCheckBox->setChecked(s.autoY);
    MaxScaleAdjust->setChecked(s.maxY);
    MinScaleAdjust->setChecked(s.minY);
    OSC1->setAutoScaleMaxAdjust(s.maxY);
    OSC1->setAutoScaleMinAdjust(s.minY);
    RealVal->setChecked(s.realValues);
    OSC1->setYTitle(s.realValues ? QStringLiteral("Actual Values") : QStringLiteral("%"));
    for (int n = 1; n <= 6; ++n) {
        const int item = s.widths[static_cast<size_t>(n - 1)];
        W[static_cast<size_t>(n - 1)]->setCurrentIndex(item);
        OSC1->setChannelWidth(n - 1, TrendTraceWidth(item));
    }
}

// Mirrors applySettings except for colours, which setTraceColor writes as soon as they change.
TrendChartSettings TrendRecorderWindow::currentSettings() const
{
    TrendChartSettings s;
    s.legend = Showlegend1->isChecked();
    s.amPm = AMPM->isChecked();
    s.grid = GridSelect->currentIndex();
    s.yScale = YAXISRANGING->currentIndex();
    s.timeBase = TimeBase->currentIndex();
    s.knob = PKNOB->value();
    s.autoY = AutoScaleCheckBox->isChecked();
    s.maxY = MaxScaleAdjust->isChecked();
    s.minY = MinScaleAdjust->isChecked();
    s.realValues = RealVal->isChecked();
    for (size_t i = 0; i < 6; ++i)
        s.widths[i] = W[i]->currentIndex();
    return s;
}

void TrendRecorderWindow::applyAxisFormat()
{
    OSC1->setXDateTimeFormat(AMPM->isChecked() ? QStringLiteral("hh:mm:ss.zzz AP")
                                               : QStringLiteral("hh:mm:ss.zzz"));
}

// Percent values sit on a fixed axis; real values are left to the chart's auto-scaling.
void TrendRecorderWindow::applyPercentAxis()
{
    // Auto-scaling is on only when real values are shown and the auto-scale box is ticked.
    OSC1->setAutoScale(RealVal->isChecked() && AutoScaleCheckBox->isChecked());
    if (!RealVal->isChecked())
        OSC1->setYRange(TrendYMinimum(yRange()), 120);
}

// channel is 1-based. With store true the colour is written to the settings at once.
void TrendRecorderWindow::setTraceColor(int channel, const QColor& color, bool store)
{
    OSC1->setChannelColor(channel - 1, color);
    SIGCOLOR[static_cast<size_t>(channel - 1)]->setColor(color);
    if (store)
        WriteTrendColor(REGIST, channel, StoredFromColor(color));
}

bool TrendRecorderWindow::Initialize_Trender()
{
    MainPageControl->setCurrentIndex(0);
    // Returns false without side effects while a run or the loop is active; the other failures
    // below re-enable the signal combos unless a recording is active.
    if (s_.recorderRunning || loop_->active())
        return false;
    playback_.Playback_Mode = false;
    OSC1->setXTimeSpec(Qt::LocalTime);
    Ena_disable_controls_playback_trending();

    TrendStartInput input;
    input.online = record().CommSettings.Drive_Online;
    input.demo = Demo_Mode;
    for (size_t i = 0; i < 6; ++i) {
        // Trend_Signal holds combo index + 1, so 1 is the placeholder; OSC1CursorChange treats
        // values below 2 as no signal.
        Trend_Signal[i] = Signal[i]->currentIndex() + 1;
        const int item = Signal[i]->currentIndex();
        // The placeholder and any index past signalMap_ give monitor 0, meaning the channel is
        // unused; index 3 with a five-entry map gives signalMap_[3].
        input.monitors[i] = item > 0 && item < static_cast<int>(signalMap_.size())
                                ? signalMap_[static_cast<size_t>(item)]
                                : 0;
    }
    // Reads the edge combo again so Trigger_Falling is current before it goes into the run
    // settings.
    EdgeChange();
    input.triggerChannel = Triggerchannel->currentIndex();
    // Text that does not parse keeps the previous level, and the field is rewritten in its
    // standard form.
    if (const std::optional<double> level = ParseTriggerLevel(TRIGGERLEV->text()))
        Trigger_Level = *level;
    TRIGGERLEV->setText(TriggerLevelText(Trigger_Level));

    // The combos are disabled before CheckTrendStart, which may prompt or beep.
    for (QComboBox* c : Signal)
        c->setEnabled(false);
    const TrendStartResult r = CheckTrendStart(input, s_.prompter, s_.beep);
    if (r.verdict != TrendStartVerdict::Start) {
        for (QComboBox* c : Signal)
            c->setEnabled(!recording_.Recording_Active);
        Trigger1->setEnabled(true);
        return false;
    }
    // Only channels with a monitor are shown and ticked; their monitor ranges are refreshed before
    // sampling starts.
    for (size_t i = 0; i < 6; ++i) {
        const bool on = input.monitors[i] > 0;
        SCC[i]->setEnabled(on);
        SCC[i]->setChecked(on);
        OSC1->setChannelVisible(static_cast<int>(i), on);
        if (!on) {
            SC[i]->setText(QStringLiteral("%1:").arg(i + 1));
            SIGSCALE[i]->clear();
        } else {
            UpdateMonitorRange(record(), input.monitors[i]);
        }
    }
    OSC1->setMode(StripChart::Mode::Plot);
    OSC1->beginUpdate();
    OSC1->clear();
    OSC1->endUpdate();
    // Unlike FormShow, a run's window starts now and reaches one span forward.
    const double now = clock_->wallSeconds();
    OSC1->setXRange(now, now + Time_Span * SecondsPerDay);
    Playback_Start_Time = OSC1->xMinimum();
    Playback_Home_End = OSC1->xMaximum();

    Trigger_Channel = r.triggerChannel;
    // When the start check leaves no trigger channel, the combo is reset to match.
    if (r.triggerChannel == 0)
        Triggerchannel->setCurrentIndex(0);
    Trigger_Armed = r.armed;
    Trigger1->setEnabled(false);

    TrendRunSettings run;
    run.monitors = input.monitors;
    run.triggerChannel = Trigger_Channel;
    run.triggerLevel = Trigger_Level;
    run.triggerFalling = Trigger_Falling;
    run.singleShot = Singleshot->isChecked();
    run.armed = Trigger_Armed;
    run.demo = Demo_Mode;
    run.recording = recording_.Recording_Active;
    run.recordDivider = Record_Divider;
    // The drive reader needs both registers and a master and is never used in demo mode; otherwise
    // the offline reader supplies only monitor ranges.
    if (s_.registers && s_.master && !Demo_Mode)
        reader_ = std::make_unique<DriveTrendReader>(*s_.registers, *s_.master, record(), s_.drive);
    else
        reader_ = std::make_unique<OfflineReader>(record());
    // The sampler holds references to reader_, clock_, sink_, writer_ and random_, so those must
    // outlive it.
    sampler_ = std::make_unique<TrendSampler>(*reader_, *clock_, *sink_, *writer_, *random_);
    // The run holds the busy guard and the running flag from here until the loop has returned.
    if (!loop_->begin()) {
        // The new sampler is dropped so nothing refers to a run that never began.
        sampler_.reset();
        for (QComboBox* c : Signal)
            c->setEnabled(!recording_.Recording_Active);
        Trigger1->setEnabled(true);
        return false;
    }
    // The sampler starts only after begin succeeds, so a pass always runs under the loop's guard.
    sampler_->start(run);
    return true;
}

bool TrendRecorderWindow::loopActive() const
{
    return loop_->active();
}

void TrendRecorderWindow::START1Click()
{
    if (s_.recorderRunning || loop_->active())
        return;
    if (!Initialize_Trender())
        return;
    Ena_disable_controls_normal_trending();
    OSC1->setHintsEnabled(false);
    // Each iteration of the loop runs exactly one sampler pass.
    loop_->startLoop([this] {
        sampler_->runPass();
        return 1; // a pass that sent nothing has already waited
    });
}

// Called once the loop has finished. The sampler is dropped first, so StopBClick, with the loop no
// longer active, takes its finishing branch.
void TrendRecorderWindow::runEnded()
{
    OSC1->setHintsEnabled(true);
    Trigger_Armed = false;
    sampler_.reset();
    StopBClick();
    if (onRunEnded)
        onRunEnded();
}

void TrendRecorderWindow::StopBClick()
{
    // First call during a run: only the stop is requested, and the rest happens when the loop
    // comes back through runEnded.
    if (loop_->active()) {
        // The loop ends after the pass in progress and then comes back through runEnded.
        loop_->requestStop();
        if (sampler_)
            sampler_->requestStop();
        return;
    }
    // Finishing branch: clears the running flag, resets the controls, leaves playback and
    // refreshes the status text at once.
    sampler_.reset();
    s_.recorderRunning = false;
    Ena_disable_controls_normal_trending();
    turn_off_playback_mode();
    StatusBarTimer();
}

void TrendRecorderWindow::turn_off_trend_mode()
{
    // If a loop is still active this only requests the stop; otherwise the flag is cleared
    // directly.
    if (s_.recorderRunning) {
        if (loop_->active()) {
            StopBClick();
            return;
        }
        s_.recorderRunning = false;
        Ena_disable_controls_normal_trending();
    }
}

void TrendRecorderWindow::turn_off_playback_mode()
{
    // Does nothing unless playback is on; RealVal is enabled again once playback ends.
    if (playback_.Playback_Mode) {
        playback_.turn_off_playback_mode();
        RealVal->setEnabled(true);
        Ena_disable_controls_playback_trending();
    }
}

void TrendRecorderWindow::ClearBClick()
{
    // Auto playback is stopped with the same call that CloseBClick makes under the same condition.
    if (playback_.Auto_Playback)
        playbackCommand(0);
    // The Y title follows the readout mode; only percent mode gets a fixed range.
    if (RealVal->isChecked()) {
        OSC1->setYTitle(QStringLiteral("Actual Values"));
    } else {
        OSC1->setYTitle(QStringLiteral("%"));
        OSC1->setYRange(TrendYMinimum(yRange()), 120);
    }
    OSC1->beginUpdate();
    OSC1->clear();
    OSC1->endUpdate();
}

// Escape and similar reject paths go through CloseBClick like the Close button.
void TrendRecorderWindow::reject()
{
    CloseBClick();
}

// The order matters: the run and auto playback stop before recording_.closeWindow, which may
// prompt and use the save chooser, and closingByUs_ is set just before close() so closeEvent lets
// it through.
void TrendRecorderWindow::CloseBClick()
{
    if (Timer1)
        Timer1->setInterval(250);
    if (loop_->active())
        StopBClick();
    else
        s_.recorderRunning = false;
    if (playback_.Auto_Playback)
        playbackCommand(0);
    recording_.closeWindow(saveContext(), s_.prompter, *saveChooser_);
    for (QCheckBox* box : SCC)
        box->setEnabled(true);
    closingByUs_ = true;
    close();
}

void TrendRecorderWindow::closeEvent(QCloseEvent* event)
{
    if (!closingByUs_) {
        // The title bar's close goes the way of the Close button.
        event->ignore();
        CloseBClick();
        return;
    }
    closingByUs_ = false;
    FormClose();
    QDialog::closeEvent(event);
    // A result of 0 is Rejected, so done(Rejected) ends any exec() loop and emits the dialog's
    // finished signals.
    if (result() == 0)
        QDialog::done(QDialog::Rejected);
}

// Stops the run, puts the chart back in plot mode, stops the two display timers and saves the
// chart settings.
void TrendRecorderWindow::FormClose()
{
    StopBClick();
    OSC1->setMode(StripChart::Mode::Plot);
    Timer1->stop();
    Elapsedtime->stop();
    SaveTrendSettings(REGIST, currentSettings());
}

void TrendRecorderWindow::DemoModeClick()
{
    // Turning demo mode off also stops any run in progress.
    Demo_Mode = !Demo_Mode;
    if (!Demo_Mode)
        StopBClick();
    MainPageControl->setCurrentIndex(0);
}

void TrendRecorderWindow::applyControlStates(const TrendControlStates& c)
{
    START1->setEnabled(c.start);
    STOP1->setEnabled(c.stop);
    Recording1->setEnabled(c.recordOn);
    Recording_Off1->setEnabled(c.recordOff);
    showRecordingState();
    PlayBack1->setEnabled(c.open);
    SaveRecord1->setEnabled(c.save);
    Trigger1->setEnabled(c.triggering);
    DemoMode->setEnabled(c.demo);
    CLEAR1->setEnabled(c.clear);
    // When choosers holds no value, the signal combos keep their current enabled state.
    if (c.choosers) {
        // While recording, the channels stay as the recording's header names them.
        const bool enabled = *c.choosers && !recording_.Recording_Active && s_.projectActive;
        for (QComboBox* box : Signal)
            box->setEnabled(enabled);
    }
    for (QToolButton* b : playbackButtons_)
        b->setEnabled(c.playbackButtons);
    PlaybackPanel->setVisible(c.playbackPanel);
    PLAYBACKBAR->setEnabled(c.playbackPanel);
    // Any other tab value leaves the ribbon page unchanged.
    if (c.tab == TrendRibbonTab::Trender)
        Ribbon->setCurrentIndex(0);
    else if (c.tab == TrendRibbonTab::Playback)
        Ribbon->setCurrentIndex(1);
}

void TrendRecorderWindow::Ena_disable_controls_normal_trending()
{
    // The leading :: calls the free function of the same name, which maps flags() to control
    // states.
    applyControlStates(::Ena_disable_controls_normal_trending(flags()));
}

void TrendRecorderWindow::Ena_disable_controls_playback_trending()
{
    applyControlStates(::Ena_disable_controls_playback_trending(flags()));
}

void TrendRecorderWindow::Disable_control()
{
    PlayBack1->setEnabled(false);
    for (QComboBox* box : Signal)
        box->setEnabled(false);
    // Page 4 of the main tab control is disabled together with playback and the signal combos.
    MainPageControl->setTabEnabled(4, false);
}

void TrendRecorderWindow::Enable_control()
{
    PlayBack1->setEnabled(true);
    // Signal combos are enabled only with a project and no active recording.
    const bool enabled = !No_Project_Active && !recording_.Recording_Active;
    for (QComboBox* box : Signal)
        box->setEnabled(enabled);
    Trigger1->setEnabled(!No_Project_Active);
    MainPageControl->setTabEnabled(4, true);
}

void TrendRecorderWindow::Timer1Timer()
{
    const QDateTime now = QDateTime::currentDateTime();
    Timedisplay->setText(
        now.toString(AMPM->isChecked() ? QStringLiteral("hh:mm:ss AP") : QStringLiteral("hh:mm:ss")));
    Datedisplay->setText(now.toString(QStringLiteral("MM/dd/yyyy")));
    // The mode hint is rewritten every tick, replacing the hint that setChartMode set.
    switch (OSC1->mode()) {
    case StripChart::Mode::Plot:
        OSC1->setHint(QStringLiteral("DRAW MODE: Click here to activate the measurement cursor"));
        break;
    case StripChart::Mode::ZoomBox:
        OSC1->setHint(QStringLiteral("ZOOM MODE: Hold right mouse button down to draw zoom box"));
        break;
    case StripChart::Mode::Cursor:
        OSC1->setHint(QStringLiteral("CURSOR MODE: Click right mouse button to hide cursor"));
        break;
    case StripChart::Mode::ScrollXY:
        OSC1->setHint(QStringLiteral("Hold left mouse button down to scroll"));
        break;
    }

    if (playback_.Playback_Mode) {
        // Counts channels that were recorded in the file and are ticked; the playback tick gets
        // this count.
        int shown = 0;
        for (size_t i = 0; i < 6; ++i)
            if (playback_.Playback_Signals[i].recorded && SCC[i]->isChecked())
                ++shown;
        playback_.speed = Speedbar->value();
        const bool wasAuto = playback_.Auto_Playback;
        Timer1->stop(); // no tick while a message is up
        playback_.Timer1Tick(shown, s_.prompter);
        // Restarts at the interval the playback tick asks for, which can differ from 250 ms.
        Timer1->start(playback_.timerIntervalMs);
        if (wasAuto != playback_.Auto_Playback)
            applyPlaybackControls();
        // Syncs the view while auto playback runs and once more on the tick that stops it.
        if (playback_.Auto_Playback || wasAuto)
            syncPlaybackView();
    }

    const bool armed = sampler_ ? sampler_->armed() : false;
    if (armed) {
        // The flag flips every tick, so at 250 ms the trigger lamp and the trigger channel's
        // swatch border blink together four times a second.
        setLamp(TRGLED, triggerBlink_);
        triggerBlink_ = !triggerBlink_;
        for (int n = 1; n <= 6; ++n)
            SIGCOLOR[static_cast<size_t>(n - 1)]->setClearBorder(n == Trigger_Channel && triggerBlink_);
    } else {
        triggerBlink_ = false;
        setLamp(TRGLED, false);
        for (ColorSwatch* swatch : SIGCOLOR)
            swatch->setClearBorder(false);
    }
    // The record lamp blinks whenever a recording is active, even when no run is writing records.
    if (recording_.Recording_Active) {
        setLamp(RECORDLED, recordBlink_);
        recordBlink_ = !recordBlink_;
    } else {
        recordBlink_ = false;
        setLamp(RECORDLED, false);
    }
}

void TrendRecorderWindow::showRecordingState()
{
    const bool on = recording_.Recording_Active;
    Recording1->setChecked(on);
    Recording_Off1->setChecked(!on);
    // Records are written only while a run samples, and only once every channel has been read.
    const bool writing = on && sampler_ && sampler_->recordsStarted() && !playback_.Playback_Mode;
    RecordingStatus->setText(writing ? QStringLiteral("Recording") : QString());
}

// The checks go in priority order: playback, idle demo, running demo, running online, idle online,
// and otherwise OFF, which also covers a non-demo run while offline.
void TrendRecorderWindow::StatusBarTimer()
{
    showRecordingState();
    DemoMode->setChecked(Demo_Mode);
    const bool online = record().CommSettings.Drive_Online;
    StatusPanel1->setText(online ? QStringLiteral("ONLINE") : QStringLiteral("OFFLINE"));
    const bool running = s_.recorderRunning;
    QString text;
    if (playback_.Playback_Mode)
        text = QStringLiteral(" STATUS: PLAYBACK MODE");
    else if (Demo_Mode && !running)
        text = QStringLiteral(" STATUS: DEMO MODE");
    else if (Demo_Mode)
        text = QStringLiteral(" STATUS: DEMO RUNNING");
    else if (running && online)
        text = QStringLiteral(" STATUS: ACTIVE");
    else if (online)
        text = QStringLiteral(" STATUS: OFF (Click start button to activate trend-recorder)");
    else
        text = QStringLiteral(" STATUS: OFF");
    StatusPanel2->setText(text);
}

void TrendRecorderWindow::ElapsedtimeTimer()
{
    const QDateTime now = QDateTime::currentDateTime();
    if (s_.recorderRunning) {
        // Wraps at 24 hours; a run of 25 hours shows 01:00:00.
        const qint64 ms = Run_Start_Time.msecsTo(now) % (24LL * 3600 * 1000);
        Timelabel->setText(QTime(0, 0).addMSecs(static_cast<int>(ms)).toString(QStringLiteral("hh:mm:ss")));
    } else {
        // While idle the start time follows the clock, so a new run counts from about zero.
        Run_Start_Time = now;
    }
}

void TrendRecorderWindow::HELPClick()
{
    if (s_.help)
        s_.help(QStringLiteral("Trend_Recorder"));
}

void TrendRecorderWindow::setChartMode(int mode)
{
    // Ignored in demo mode and for modes outside 0 to 3.
    if (Demo_Mode || mode < 0 || mode > 3)
        return;
    static constexpr StripChart::Mode modes[] = {StripChart::Mode::Plot, StripChart::Mode::ZoomBox,
                                                 StripChart::Mode::ScrollXY, StripChart::Mode::Cursor};
    OSC1->setMode(modes[mode]);
    OSC1->setHint(QString::fromLatin1(ModeHints[mode]));
}

void TrendRecorderWindow::OSC1MouseDown(Qt::MouseButton button, double time)
{
    const StripChart::Mode mode = OSC1->mode();
    // Clicks do nothing in zoom or scroll mode, or while a run is live.
    if (mode == StripChart::Mode::ZoomBox || mode == StripChart::Mode::ScrollXY || s_.recorderRunning)
        return;
    if (button == Qt::LeftButton && mode != StripChart::Mode::Cursor) {
        // The click that switches the cursor on also places it, and the readout follows.
        OSC1->setMode(StripChart::Mode::Cursor);
        OSC1->setCursorTime(time);
    } else if (button == Qt::RightButton) {
        OSC1->setMode(StripChart::Mode::Plot);
    }
}

void TrendRecorderWindow::FormMouseMove()
{
    // After the first move the pointing cursor and the application filter set by FormShow are both
    // removed.
    unsetCursor();
    qApp->removeEventFilter(this);
}

bool TrendRecorderWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Moves over child controls reach the application's filters even where no widget tracks the
    // mouse, so this sees the first move anywhere in the window.
    if (event->type() == QEvent::MouseMove && watched->isWidgetType() &&
        (watched == this || isAncestorOf(static_cast<QWidget*>(watched))))
        FormMouseMove();
    return QDialog::eventFilter(watched, event);
}

void TrendRecorderWindow::OSC1DblClick()
{
    // A double-click on the chart toggles the maximised state and keeps the other state flags.
    setWindowState(windowState() & Qt::WindowMaximized ? windowState() & ~Qt::WindowMaximized
                                                       : windowState() | Qt::WindowMaximized);
}

void TrendRecorderWindow::TimeSelectChange()
{
    OSC1->setCursorChannel(TimeSelect->currentIndex());
}

void TrendRecorderWindow::CSRCLRMouseDown()
{
    // The picker returns nothing on cancel, so the cursor colour stays as it was.
    if (const std::optional<QColor> c = pickColor_ ? pickColor_(OSC1->cursorColor()) : std::nullopt) {
        OSC1->setCursorColor(*c);
        CSRCLR->setColor(*c);
    }
}

// Ignored while running. In playback the readout uses the recorded signal's range, decimals and
// unit in PB_VALUE_UNIT; otherwise it uses the live monitor's info in SC. Values are cut to 20
// characters.
void TrendRecorderWindow::OSC1CursorChange()
{
    if (s_.recorderRunning)
        return;
    if (!RealVal->isChecked())
        OSC1->setYRange(TrendYMinimum(yRange()), 120);
    for (int n = 1; n <= 6; ++n) {
        const size_t i = static_cast<size_t>(n - 1);
        if (!SCC[i]->isChecked()) {
            SC[i]->clear();
            PB_VALUE_UNIT[i]->clear();
            continue;
        }
        if (playback_.Playback_Mode) {
            const TrendSignal& f = playback_.Playback_Signals[i];
            const std::optional<double> plotted = OSC1->cursorValue(n - 1);
            if (!f.recorded || !plotted) {
                PB_VALUE_UNIT[i]->clear();
                continue;
            }
            const double v = Percent_To_Value(*plotted, f.maximum, f.minimum, RealVal->isChecked());
            PB_VALUE_UNIT[i]->setText(QStringLiteral("%1: ").arg(n) +
                                      QString::number(v, 'f', f.decimals).left(20) + QLatin1Char(' ') +
                                      f.unit);
            continue;
        }
        const int item = Trend_Signal[i] - 1;
        // Values below 2 are the placeholder or unset, and an index past signalMap_ has no
        // monitor.
        if (Trend_Signal[i] < 2 || item >= static_cast<int>(signalMap_.size())) {
            SC[i]->clear();
            continue;
        }
        const MON_Rec* m = record().Monitors.find(signalMap_[static_cast<size_t>(item)]);
        const std::optional<double> plotted = OSC1->cursorValue(n - 1);
        // Without a monitor or a value at the cursor, only the channel number is shown.
        if (!m || !plotted) {
            SC[i]->setText(QStringLiteral("%1: ").arg(n));
            continue;
        }
        const monitor_info info = GetMonitorInfo(*m, false);
        const double v = Percent_To_Value(*plotted, info.Max_Value, info.Min_Value, RealVal->isChecked());
        SC[i]->setText(QStringLiteral("%1: ").arg(n) + QString::number(v, 'f', info.Decimals).left(20) +
                       QLatin1Char(' ') + info.Unit_Text);
    }
}

void TrendRecorderWindow::TIMEBASEChange()
{
    // Span and labels come from the time-base item and the knob; the span is kept in days.
    const TrendTimeBase t = TimeBaseFor(TimeBase->currentIndex(), PKNOB->value());
    Time_Span = t.spanDays;
    Timebase_label->setText(t.spanLabel);
    MinTime_Label->setText(t.minimumLabel);
    // Before the first show only the labels and Time_Span change.
    if (!Trender_Shown)
        return;
    // Converts days to the playback time unit: days × SecondsPerDay × TrendSecond.
    playback_.Time_Span = static_cast<TrendTime>(Time_Span * SecondsPerDay * TrendSecond);
    if (playback_.Playback_Mode) {
        // In playback the window keeps its start and only the end moves to start + span.
        playback_.Playback_Home_End = playback_.Playback_Start_Time + playback_.Time_Span;
        playback_.axisMinimum = playback_.Playback_Start_Time;
        playback_.axisMaximum = playback_.Playback_Home_End;
        syncPlaybackView();
        return;
    }
    const double start = clock_->wallSeconds();
    // Outside playback the window restarts at the current time.
    OSC1->setXRange(start, start + Time_Span * SecondsPerDay);
    Playback_Start_Time = OSC1->xMinimum();
    Playback_Home_End = OSC1->xMaximum();
}

void TrendRecorderWindow::ResetTimeBaseClick()
{
    PKNOB->setValue(50);
    TIMEBASEChange();
}

void TrendRecorderWindow::SignalChange(int channel)
{
    const size_t i = static_cast<size_t>(channel - 1);
    // A signal counts as chosen only when a project is active.
    const bool chosen = Signal[i]->currentIndex() > 0 && s_.projectActive;
    SC[i]->setEnabled(chosen);
    SCC[i]->setChecked(chosen);
    SCC[i]->setEnabled(chosen);
    // Chosen combos turn yellow and unchosen ones pale blue in every palette group, always with
    // black text.
    QPalette p = Signal[i]->palette();
    const QColor colour = QColor::fromRgb(chosen ? Yellow : PaleBlue);
    p.setColor(QPalette::Active, QPalette::Button, colour);
    p.setColor(QPalette::Inactive, QPalette::Button, colour);
    p.setColor(QPalette::Disabled, QPalette::Button, colour);
    p.setColor(QPalette::Base, colour);
    p.setColor(QPalette::ButtonText, Qt::black);
    p.setColor(QPalette::Text, Qt::black);
    Signal[i]->setPalette(p);
}

void TrendRecorderWindow::ChannelCheckClick(int channel)
{
    OSC1->setChannelVisible(channel - 1, SCC[static_cast<size_t>(channel - 1)]->isChecked());
    // The readouts are refreshed at once when the cursor is showing.
    if (OSC1->mode() == StripChart::Mode::Cursor)
        OSC1CursorChange();
}

void TrendRecorderWindow::WidthChange(int channel)
{
    OSC1->setChannelWidth(channel - 1, TrendTraceWidth(W[static_cast<size_t>(channel - 1)]->currentIndex()));
}

void TrendRecorderWindow::YAXISRANGINGChange()
{
    if (Trender_Shown && !RealVal->isChecked())
        OSC1->setYRange(TrendYMinimum(yRange()), 120);
}

void TrendRecorderWindow::REALVALClick()
{
    if (!Trender_Shown)
        return;
    // Runs only after the first show. A Yes clears the chart and reapplies the axis; a No undoes
    // the click.
    const Prompter::Button answer = s_.prompter.ask(
        Prompter::Kind::Warning,
        QStringLiteral("Switching the Y-axis readout will clear the current trend recorder data!\n\n"
                       "Reload the trend file or click start to start the trender when online, Proceed?"),
        Prompter::Yes | Prompter::No);
    if (answer != Prompter::Yes) {
        // The blocker keeps the undo from firing this handler again.
        const QSignalBlocker block(RealVal);
        RealVal->setChecked(!RealVal->isChecked()); // No takes the click back
        return;
    }
    ClearBClick();
    applyPercentAxis();
}

void TrendRecorderWindow::GridSelectChange()
{
    static constexpr StripChart::GridStyle styles[] = {
        StripChart::GridStyle::Solid,   StripChart::GridStyle::Dash,       StripChart::GridStyle::Dot,
        StripChart::GridStyle::DashDot, StripChart::GridStyle::DashDotDot, StripChart::GridStyle::None};
    const int item = GridSelect->currentIndex();
    // Indexes outside 0 to 5 fall back to a solid grid.
    OSC1->setGridStyle(item >= 0 && item <= 5 ? styles[item] : StripChart::GridStyle::Solid);
}

void TrendRecorderWindow::Showlegend1Click()
{
    if (Trender_Shown)
        OSC1->setLegendVisible(Showlegend1->isChecked());
}

void TrendRecorderWindow::AMPMClick()
{
    if (Trender_Shown)
        applyAxisFormat();
}

void TrendRecorderWindow::TRIGGERLEVExit()
{
    if (const std::optional<double> level = ParseTriggerLevel(TRIGGERLEV->text()))
        Trigger_Level = *level;
    TRIGGERLEV->setText(TriggerLevelText(Trigger_Level));
}

void TrendRecorderWindow::EdgeChange()
{
    // Only item 1 means a falling edge; any other item means rising.
    Trigger_Falling = Edge->currentIndex() == 1;
}

void TrendRecorderWindow::TriggerchannelChange()
{
    const int item = Triggerchannel->currentIndex();
    // Choosing no channel during a run only disarms the sampler and keeps Trigger_Channel; when
    // idle it clears the channel.
    if (item == 0) {
        if (s_.recorderRunning) {
            Trigger_Armed = false;
            if (sampler_)
                sampler_->disarm();
        } else {
            Trigger_Channel = 0;
        }
    } else if (item >= 1 && item <= 6 && Signal[static_cast<size_t>(item - 1)]->currentIndex() == 0) {
        Trigger_Armed = false;
        if (sampler_)
            sampler_->disarm();
    }
}

void TrendRecorderWindow::SwatchMouseDown(int channel)
{
    const std::optional<QColor> c =
        pickColor_ ? pickColor_(SIGCOLOR[static_cast<size_t>(channel - 1)]->color()) : std::nullopt;
    if (c)
        setTraceColor(channel, *c, true);
}

void TrendRecorderWindow::SelectColorsClick()
{
    SignalColorsDialog dialog(this);
    dialog.setPicker(pickColor_);
    std::array<QColor, 6> before;
    for (size_t i = 0; i < 6; ++i)
        before[i] = SIGCOLOR[i]->color();
    dialog.setColors(before);
    // Each change in the dialog is applied and stored at once through setTraceColor.
    connect(&dialog, &SignalColorsDialog::colorChanged, this,
            [this](int channel, const QColor& color) { setTraceColor(channel, color, true); });
    if (dialog.exec() != QDialog::Accepted) {
        // Cancel takes back every change: chart, swatches and the stored colours.
        for (int n = 1; n <= 6; ++n)
            if (before[static_cast<size_t>(n - 1)] != SIGCOLOR[static_cast<size_t>(n - 1)]->color())
                setTraceColor(n, before[static_cast<size_t>(n - 1)], true);
        return;
    }
    // On accept, the dialog's final colours are written only to the swatches.
    const std::array<QColor, 6> chosen = dialog.colors();
    for (int n = 1; n <= 6; ++n)
        SIGCOLOR[static_cast<size_t>(n - 1)]->setColor(chosen[static_cast<size_t>(n - 1)]);
}

void TrendRecorderWindow::SampleboxChange()
{
    const int item = SampleBox->currentIndex();
    CustRate->setEnabled(item == CustomRateItem);
    // The divider comes from the chosen item, using Trend_Custom_Rate for the custom item; a
    // running sampler gets the new value at once.
    Record_Divider = RecordDividerFor(item, Trend_Custom_Rate);
    if (sampler_)
        sampler_->setRecordDivider(Record_Divider);
}

void TrendRecorderWindow::CustRateClick()
{
    SampleRateDialog dialog(Trend_Custom_Rate, this);
    dialog.exec();
    // The rate is read back whatever the dialog's result was; it takes effect at once only when
    // the custom item is selected.
    Trend_Custom_Rate = dialog.rate();
    if (SampleBox->currentIndex() == CustomRateItem) {
        Record_Divider = Trend_Custom_Rate;
        if (sampler_)
            sampler_->setRecordDivider(Record_Divider);
    }
}

TrendReportSnapshot TrendRecorderWindow::reportSnapshot() const
{
    TrendReportSnapshot s;
    s.projectActive = s_.projectActive;
    s.playbackMode = playback_.Playback_Mode;
    s.demoMode = Demo_Mode;
    // Project identity and online state are filled in only when a project is active.
    if (s_.projectActive) {
        s.project = ProjectReportIdentity(s_.network, record(), s_.seriesList);
        s.driveOnline = record().CommSettings.Drive_Online;
    }
    s.file = playback_.identity;
    s.fileInformation = playback_.projectInfo;
    s.playbackFileName = playback_.Playback_File_Name;
    for (size_t i = 0; i < s.channels.size(); ++i) {
        TrendReportChannel& c = s.channels[i];
        c.signal = Signal[i]->currentText();
        c.value = SC[i]->text();
        c.scale = SIGSCALE[i]->text();
        c.playbackSignal = PB_SIGNAL[i]->text();
        c.playbackValue = PB_VALUE_UNIT[i]->text();
        c.playbackScale = PB_SCALE[i]->text();
        const QColor colour = SIGCOLOR[i]->color();
        // The swatch colour is passed as a red, green, blue triple.
        c.colour = {colour.red(), colour.green(), colour.blue()};
    }
    return s;
}

ReportPicture TrendRecorderWindow::chartPicture() const
{
    // The picture is taken from the chart widget as it is now.
    return TrendChartPicture(OSC1);
}

void TrendRecorderWindow::PreviewClick()
{
    // Preview and print are both handled by the export page.
    ExportPage->PreviewClick();
}

void TrendRecorderWindow::Print1Click()
{
    ExportPage->PrintClick();
}
