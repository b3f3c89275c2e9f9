/*
 * Carries TrendRecorderWindow's recording and playback commands. For a recording it gathers the
 * drive's identity and the six chosen channels, and it keeps the ribbon switches and choosers in
 * step with the recorder's state. For playback it loads a chosen trend file into the strip chart
 * through the loading window, whose bar and abort flag the loader reaches via LoadProgress. Once
 * loaded, every record is plotted a single time; the playback buttons and slide bar afterwards
 * only move the chart's x window through syncPlaybackView. Each recording command first sends a
 * running automatic playback home with playbackCommand(0).
 */
#include "datamodel/DriveNetwork.h"
#include "datamodel/SeriesCatalogue.h"
#include "monitoring/TrendMessages.h"
#include "monitoring/TrendNumbers.h"
#include "monitoring/TrendTimeBase.h"
#include "monitoring/windows/TrendLoadingWindow.h"
#include "monitoring/windows/TrendRecorderWindow.h"
#include "monitoring/windows/TrendSourceDialog.h"
#include "platform/Progress.h"
#include "platform/windows/StripChart.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <cmath>

namespace {

// The loading window's bar, and events between the loader's steps.
class LoadProgress : public Progress
{
public:
    // Adapts the Progress interface to the loading window's bar alone. Text, step, show and hide
    // are ignored, because PlaybackClick shows and hides the window itself.
    explicit LoadProgress(TrendLoadingWindow& w) : w_(w) {}
    void setStatusText(const QString&) override {}
    // A maximum of zero or below falls back to 100, which also keeps setPosition from dividing by
    // zero.
    void setMaximum(int maximum) override { maximum_ = maximum > 0 ? maximum : 100; }
    // The multiply is done in 64 bits so that large positions cannot overflow. For example,
    // position 250 of maximum 1000 gives 100 * 250 / 1000 = 25 percent.
    void setPosition(int position) override { w_.setPercent(static_cast<int>(100LL * position / maximum_)); }
    void step(int) override {}
    void show() override {}
    void hide() override {}
    // Lets repaints and Abort clicks be handled between the loader's steps, since the load runs on
    // this thread.
    void pump() override { QApplication::processEvents(); }

private:
    TrendLoadingWindow& w_;
    int maximum_ = 100;
};

// Turns the recorder's integer time units into the seconds used on the chart's x axis; for
// example, 3 * TrendSecond becomes 3.0.
double chartSeconds(TrendTime t)
{
    return static_cast<double>(t) / static_cast<double>(TrendSecond);
}

} // namespace

// Builds the header that goes with a recording. Project and user names come from the network.
// Series, version, model and control-method texts are looked up by the drive's indices and stay
// empty when the series list or a record is not found. Each of the six channels gets the chosen
// monitor's name, decimals and unit.
TrendRecordingInfo TrendRecorderWindow::recordingInfo() const
{
    TrendRecordingInfo info;
    const Drive_Prm_Array& d = record();
    info.projectName = s_.network.Project_Name;
    info.userName = s_.network.User_Name;
    if (const Drive_Series_Rec* series = s_.seriesList ? s_.seriesList->find(d.Series_Index) : nullptr) {
        info.seriesName = series->SeriesName;
        if (const Inverter_Flash_Version_Rec* v = series->Versions.find(d.Version_Index))
            info.versionText = v->Version_Text;
        if (const Inverter_Model_Rec* m = series->Models.find(d.Model_Index))
            info.modelText = m->Model_Text;
        if (const Inverter_Control_Method_Rec* c = series->Control_Methods.find(d.Control_Method_Index))
            info.controlMethodText = c->InitName;
    }
    info.projectInfo = s_.network.Project_Info;
    for (size_t i = 0; i < 6; ++i) {
        const int item = Signal[i]->currentIndex();
        TrendChannelChoice& c = info.channels[i];
        // Item 0 of a signal box, or any item beyond signalMap_, leaves the channel without a
        // signal; other items index signalMap_ to find the monitor number.
        if (item <= 0 || item >= static_cast<int>(signalMap_.size()))
            continue;
        const MON_Rec* m = d.Monitors.find(signalMap_[static_cast<size_t>(item)]);
        if (!m)
            continue;
        c.hasSignal = true;
        c.name = Signal[i]->currentText();
        // The committed unit digit may be negative, so its magnitude is taken as the count of
        // decimals.
        c.decimals = std::abs(m->UnitDigit.Committed);
        c.unitName = m->UnitName;
    }
    return info;
}

TrendSaveContext TrendRecorderWindow::saveContext() const
{
    return {s_.network.Project_File_Name, s_.network.Project_Name};
}

// After recording was switched: the switches, Open, Save and the choosers follow it.
void TrendRecorderWindow::recordingControls()
{
    // Open stays enabled in every state. Save and the channel choosers are enabled only while not
    // recording. The on and off switches each also need an active project.
    const bool on = recording_.Recording_Active;
    Recording1->setEnabled(!on && s_.projectActive);
    Recording_Off1->setEnabled(on && s_.projectActive);
    PlayBack1->setEnabled(true);
    SaveRecord1->setEnabled(!on);
    for (QComboBox* box : Signal)
        box->setEnabled(!on && s_.projectActive && !No_Project_Active);
    showRecordingState();
}

void TrendRecorderWindow::RecordingClick()
{
    // A running automatic playback is first sent home (command 0), before the recorder is
    // switched.
    if (playback_.Auto_Playback)
        playbackCommand(0);
    recording_.RecordingClick(No_Project_Active, recordingInfo(), saveContext(), s_.prompter,
                              saveFileChooser());
    // When the recorder is off after the click, the controls that recording locks are enabled
    // again.
    if (!recording_.Recording_Active)
        Enable_control();
    recordingControls();
    // The hidden readout keeps the recorder's current record count.
    POSREADOUT->setText(QString::number(recording_.Trend_Record_Count()));
}

void TrendRecorderWindow::Turn_record_off()
{
    if (playback_.Auto_Playback)
        playbackCommand(0);
    Enable_control();
    recording_.Turn_record_off();
    recordingControls();
}

void TrendRecorderWindow::SaveRecordClick()
{
    if (playback_.Auto_Playback)
        playbackCommand(0);
    // A recording still being written is ended first, so that the saved file is complete.
    if (recording_.Recording_Active)
        Turn_record_off();
    recording_.SaveRecordClick(saveContext(), s_.prompter, saveFileChooser());
    recordingControls();
}

void TrendRecorderWindow::PlaybackClick()
{
    // A file cannot be opened while the live recorder runs.
    if (s_.recorderRunning)
        return;
    // Real values cannot be switched during the choice and the load. Every exit below sets the box
    // back from Playback_Mode.
    RealVal->setEnabled(false);
    QString file;
    switch (OSCTRANSFER->ChooseTrendFile()) {
    // The last recording is read back from the recorder's temporary file.
    case TrendSourceDialog::LastRecording:
        file = recording_.tempRecordingPath();
        break;
    case TrendSourceDialog::FromDisk:
        // With no open-file chooser set, FromDisk ends like Cancelled, with an empty name.
        file = chooseOpenFile_ ? chooseOpenFile_() : QString();
        break;
    case TrendSourceDialog::Cancelled:
        break;
    }
    if (file.isEmpty()) {
        RealVal->setEnabled(!playback_.Playback_Mode);
        Ena_disable_controls_playback_trending();
        return;
    }
    LoadTrendWindow->Show_Trend_Load_Window();
    LoadProgress progress(*LoadTrendWindow);
    // The span is taken in days and converted to trend time units. For example, 0.5 becomes half
    // of SecondsPerDay seconds, each worth TrendSecond units.
    playback_.Time_Span = static_cast<TrendTime>(Time_Span * SecondsPerDay * TrendSecond);
    // Opening may end a running recording. The switches are refreshed only when that happened.
    const bool wasRecording = recording_.Recording_Active;
    const TrendPlayback::OpenResult result =
        playback_.open(file, &recording_, s_.prompter, &progress, LoadTrendWindow->abortFlag());
    LoadTrendWindow->Close_Trend_Load_Window();
    if (wasRecording && !recording_.Recording_Active)
        recordingControls();
    // A failed or aborted open leaves the chart untouched and only restores the controls.
    if (result != TrendPlayback::OpenResult::Opened) {
        RealVal->setEnabled(!playback_.Playback_Mode);
        Ena_disable_controls_playback_trending();
        return;
    }
    // Live trending is switched off before the title and the chart are given over to the file.
    turn_off_trend_mode();
    setWindowTitle(RecorderTitle() + QStringLiteral(" : ") + playback_.captionFilePart());
    Load_Playback_File();
    Ena_disable_controls_playback_trending();
    // Updates the status bar at once instead of waiting for the next timer tick.
    StatusBarTimer();
}

void TrendRecorderWindow::Show_Playback_Signal_Labels()
{
    for (size_t i = 0; i < 6; ++i) {
        const TrendSignal& f = playback_.Playback_Signals[i];
        // Channels absent from the file get empty labels. Scales are cleared here and later filled
        // by Load_Playback_File from the first record.
        PB_SIGNAL[i]->setText(f.recorded ? f.name : QString());
        PB_VALUE_UNIT[i]->setText(f.recorded ? f.unit : QString());
        PB_SCALE[i]->clear();
    }
}

// Puts the whole loaded file on the chart in one pass. It shows the recorded channels, resets the
// slide bar to 1..record count, and adds each record's time. It then converts each recorded
// channel's value into a plotted point, and finally sets the x window and, in percent mode, the
// fixed y axis.
void TrendRecorderWindow::Load_Playback_File()
{
    OSC1->setMode(StripChart::Mode::Plot);
    CLEAR1->setEnabled(false);
    Show_Playback_Signal_Labels();
    for (size_t i = 0; i < 6; ++i) {
        SCC[i]->setEnabled(playback_.Playback_Signals[i].recorded);
        SCC[i]->setChecked(playback_.Playback_Signals[i].recorded);
        OSC1->setChannelVisible(static_cast<int>(i), playback_.Playback_Signals[i].recorded);
    }
    Disable_control();
    {
        // The blocker keeps these range and value changes from reaching PLAYBACKBARChange while
        // the bar is set up.
        const QSignalBlocker block(PLAYBACKBAR);
        PLAYBACKBAR->setEnabled(true);
        PLAYBACKBAR->setMinimum(1);
        // At least 1, so a file with no records still gives the valid range 1..1.
        PLAYBACKBAR->setMaximum(std::max(1, playback_.Playback_Record_Count));
        PLAYBACKBAR->setValue(1);
    }

    // The recorded times are a wall clock's readings: shown as they were taken.
    OSC1->setXTimeSpec(Qt::UTC);
    // Every point is added between beginUpdate and endUpdate, after the previous trace is cleared.
    OSC1->beginUpdate();
    OSC1->clear();
    // Real values start from a nearly empty axis, which the auto-scaling widens to the data.
    if (realValues())
        OSC1->setYRange(std::min(OSC1->yMinimum(), 0.0), 0.1);
    const TrendRecords& r = playback_.records;
    for (size_t k = 0; k < r.times.size(); ++k) {
        // A negative index means the chart took no time slot for this record, so all of that
        // record's samples are skipped.
        const int index = OSC1->addTimeIndex(chartSeconds(r.times[k]));
        for (int n = 1; n <= 6; ++n) {
            const TrendSignal& f = playback_.Playback_Signals[static_cast<size_t>(n - 1)];
            if (!f.recorded || index < 0)
                continue;
            const TrendSample sample{r.values[static_cast<size_t>(n - 1)][k], f.minimum, f.maximum,
                                     f.decimals, f.unit};
            // Channel n's raw value is converted, with the file's minimum, maximum, decimals and
            // unit for it, into the plotted value and its scale label.
            const TrendPlot p = Update_Signal_Data(0, n, sample, realValues(), yRange());
            // A real value off the fixed axis would not be seen: the auto-scaling is switched on.
            if (realValues() && !OSC1->autoScale() &&
                (p.plotted > OSC1->yMaximum() || p.plotted < OSC1->yMinimum())) {
                AutoScaleCheckBox->setChecked(true);
                MaxScaleAdjust->setChecked(true);
                MinScaleAdjust->setChecked(true);
            }
            OSC1->setValue(n - 1, index, p.plotted);
            // The scale label is taken from the first record only.
            if (k == 0)
                PB_SCALE[static_cast<size_t>(n - 1)]->setText(p.scaleLabel);
        }
    }
    OSC1->endUpdate();

    Enable_control();
    PLAYBACKBAR->setEnabled(true);
    if (!No_Project_Active) {
        CLEAR1->setEnabled(true);
        SampleBox->setEnabled(true);
        // The custom-rate button is enabled only while the Custom item is chosen.
        CustRate->setEnabled(SampleBox->currentIndex() == CustomRateItem);
    }
    syncPlaybackView();
    // In percent mode the y axis is fixed, from TrendYMinimum of the chosen range up to 120.
    if (!realValues())
        OSC1->setYRange(TrendYMinimum(yRange()), 120);
}

void TrendRecorderWindow::syncPlaybackView()
{
    // Shows the playback's current axis bounds, converted to seconds, as the chart's x window.
    // Every playback move ends here.
    OSC1->setXRange(chartSeconds(playback_.axisMinimum), chartSeconds(playback_.axisMaximum));
}

// Enables the controls from playback_.controls(). Button 0 follows rewind and button 3 follows
// play, while buttons 1, 2, 4 and 5 share stepButtons. A value label's check box also needs its
// channel to be in the file.
void TrendRecorderWindow::applyPlaybackControls()
{
    const PlaybackControls c = playback_.controls();
    for (size_t i = 0; i < 6; ++i) {
        SC[i]->setEnabled(c.valueLabels);
        SCC[i]->setEnabled(c.valueLabels && playback_.Playback_Signals[i].recorded);
    }
    Speedbar->setEnabled(c.speedBar);
    PLAYBACKBAR->setEnabled(c.slideBar);
    playbackButtons_[0]->setEnabled(c.rewind);
    playbackButtons_[1]->setEnabled(c.stepButtons);
    playbackButtons_[2]->setEnabled(c.stepButtons);
    playbackButtons_[3]->setEnabled(c.play);
    playbackButtons_[4]->setEnabled(c.stepButtons);
    playbackButtons_[5]->setEnabled(c.stepButtons);
    Timer1->setInterval(playback_.timerIntervalMs);
}

// Buttons 0..5 are rewind, fast reverse, reverse, play, forward and fast forward, and any other
// value does nothing. The whole command is ignored outside playback mode.
void TrendRecorderWindow::playbackCommand(int button)
{
    if (!playback_.Playback_Mode)
        return;
    // The speed bar is read again on each command, so a new speed takes effect with the next
    // button.
    playback_.speed = Speedbar->value();
    const bool wasAuto = playback_.Auto_Playback;
    switch (button) {
    case 0:
        playback_.HOME();
        break;
    case 1:
        playback_.FASTREVERSE();
        break;
    case 2:
        playback_.REVNORMAL();
        break;
    case 3:
        playback_.AUTOMATIC();
        break;
    case 4:
        playback_.FWDNORMAL();
        break;
    case 5:
        playback_.FASTFORWARD();
        break;
    default:
        return;
    }
    // The controls are refreshed only when the command switched automatic playback on or off.
    if (wasAuto != playback_.Auto_Playback)
        applyPlaybackControls();
    syncPlaybackView();
}

void TrendRecorderWindow::PLAYBACKBARChange()
{
    if (!playback_.Playback_Mode)
        return;
    // The playback may settle on a different record than the one asked for. The bar is then moved
    // to it without calling this slot again.
    const int shown = playback_.PLAYBACKBARChange(PLAYBACKBAR->value());
    if (shown != PLAYBACKBAR->value()) {
        const QSignalBlocker block(PLAYBACKBAR);
        PLAYBACKBAR->setValue(shown);
    }
    syncPlaybackView();
}
