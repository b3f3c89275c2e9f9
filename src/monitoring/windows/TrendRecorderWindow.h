#pragma once

#include "datamodel/SettingsSection.h"
#include "datamodel/SignalList.h"
#include "monitoring/MonitoringReports.h"
#include "monitoring/TrendControls.h"
#include "monitoring/TrendPlayback.h"
#include "monitoring/TrendRecording.h"
#include "monitoring/TrendSampler.h"
#include "monitoring/TrendSave.h"
#include "monitoring/TrendScaling.h"
#include "monitoring/TrendSettings.h"
#include "monitoring/windows/ReportExportPage.h"
#include "monitoring/windows/TrendColors.h"

#include <QDateTime>
#include <QDialog>
#include <array>
#include <functional>
#include <memory>

class ColorSwatch;
class Lamp;
class DriveRegisters;
class ModbusMaster;
class PollingLoop;
class Prompter;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QScrollBar;
class QTabWidget;
class QTimer;
class QToolButton;
class SettingsBackend;
class StripChart;
class TrendSourceDialog;
class TrendLoadingWindow;
struct Drive_network;
struct Drive_Prm_Array;
struct Drive_Series_Rec;

// What the trend recorder works with, handed in by whoever shows it.
struct TrendRecorderServices
{
    Drive_network& network;
    const int& drive;           // the project's current drive, followed from showing to showing
    bool& projectActive;        // a project is open
    bool& recorderRunning;      // the program's flag: a trend run is active
    DriveRegisters* registers;  // the link; null when there is none (demo and playback only)
    const ModbusMaster* master; // whether the port is still there
    Prompter& prompter;
    SettingsBackend& settings;
    QString tempFolder;
    std::function<void(const QString& topic)> help;
    std::function<void()> beep;
    // The drive catalogue, for the report's model and version texts; null leaves them empty.
    const RecordList<Drive_Series_Rec>* seriesList = nullptr;
    // Where the trend report goes; the prompter and the temporary folder default to the above.
    ReportOutputServices reports{};
    // Where the trend file dialogs open; none: the dialog's own choice.
    FileDialogFolders* folders = nullptr;
};

// The trend recorder: samples up to six monitors of the drive onto a strip chart, gated by a level
// trigger, and records them while recording is on.
class TrendRecorderWindow : public QDialog
{
    Q_OBJECT

public:
    TrendRecorderWindow(TrendRecorderServices services, QWidget* parent = nullptr);
    ~TrendRecorderWindow() override;

    // Written by the caller before showing: true when no project is open (playback only).
    bool No_Project_Active = false;
    // The recorder title; playback appends the file's name.
    static QString RecorderTitle();

    void setColorPicker(ColorPicker picker) { pickColor_ = std::move(picker); }
    // The file dialogs (tests script them): the trend file to open, and the name to save as.
    void setOpenFileChooser(std::function<QString()> choose) { chooseOpenFile_ = std::move(choose); }
    void setSaveFileChooser(std::function<std::optional<QString>(const TrendSaveDialogSetup&)> choose);

    // Handlers, public so that tests and the ribbon reach the same code.
    void FormShow();
    bool Initialize_Trender();
    void START1Click();
    void StopBClick();
    void ClearBClick();
    void CloseBClick();
    void DemoModeClick();
    void turn_off_trend_mode();
    void turn_off_playback_mode();
    void Ena_disable_controls_normal_trending();
    void Ena_disable_controls_playback_trending();
    void Enable_control();
    void Disable_control();
    void TIMEBASEChange();
    void ResetTimeBaseClick();
    void SignalChange(int channel);
    void ChannelCheckClick(int channel);
    void WidthChange(int channel);
    void YAXISRANGINGChange();
    void REALVALClick();
    void GridSelectChange();
    void Showlegend1Click();
    void AMPMClick();
    void TRIGGERLEVExit();
    void EdgeChange();
    void TriggerchannelChange();
    void SwatchMouseDown(int channel);
    void SelectColorsClick();
    void SampleboxChange();
    void CustRateClick();
    void HELPClick();
    void OSC1CursorChange();
    void OSC1MouseDown(Qt::MouseButton button, double time);
    void OSC1DblClick();
    // The mouse over the window: the hand pointer of a fresh showing gives way to the arrow.
    void FormMouseMove();
    void TimeSelectChange();
    void CSRCLRMouseDown();
    void setChartMode(int mode);
    void Timer1Timer();
    void StatusBarTimer();
    void ElapsedtimeTimer();
    void RecordingClick();
    void Turn_record_off();
    void SaveRecordClick();
    void PlaybackClick();
    void Load_Playback_File();
    void Show_Playback_Signal_Labels();
    void playbackCommand(int button); // Rewind .. Fast Forward, 0..5
    void PLAYBACKBARChange();

    // The trend report: preview, print, the formats and the e-mail of page 2.
    void PreviewClick();
    void Print1Click();
    ReportExportPage* reportPage() const { return ExportPage; }
    // What the window shows now, for the report.
    TrendReportSnapshot reportSnapshot() const;
    // The chart as the report's picture, drawn only when a layout places it.
    ReportPicture chartPicture() const;

    TrendRecording& recording() { return recording_; }
    const TrendPlayback& playback() const { return playback_; }
    TrendSourceDialog* sourceDialog() const { return OSCTRANSFER; }
    bool demoMode() const { return Demo_Mode; }
    bool playbackMode() const { return playback_.Playback_Mode; }
    bool loopActive() const;
    uint16_t recordDivider() const { return Record_Divider; }
    double timeSpanDays() const { return Time_Span; }
    StripChart* chart() const { return OSC1; }
    // The sampler of the run in progress; null between runs.
    TrendSampler* sampler() const { return sampler_.get(); }
    // Called once a run's loop has returned (tests wait for it).
    std::function<void()> onRunEnded;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    class ChartSink;
    class OfflineReader;
    class RecordingWriter;
    class SaveChooser;

    void buildLayout();
    QWidget* buildRibbon();
    QWidget* buildTrenderPage();
    QWidget* buildTriggerPage();
    QWidget* buildExportPage();
    QWidget* buildPlaybackPage();
    QWidget* buildScalingPage();
    QToolButton* ribbonButton(const QString& name, const QString& caption);
    void applyControlStates(const TrendControlStates& states);
    void FormClose();
    void runEnded();
    void applySettings();
    TrendChartSettings currentSettings() const;
    void applyAxisFormat();
    void applyPercentAxis();
    void setTraceColor(int channel, const QColor& color, bool store);
    Drive_Prm_Array& record() const;
    TrendFlags flags() const;
    bool sameDriveAsShown() const;
    void rememberShownDrive();
    void forgetShownDrive();
    TrendYRange yRange() const;
    bool realValues() const;
    TrendRecordingInfo recordingInfo() const;
    TrendSaveContext saveContext() const;
    void recordingControls();
    void showRecordingState();
    void syncPlaybackView();
    void applyPlaybackControls();
    TrendFileChooser& saveFileChooser();

    TrendRecorderServices s_;
    SettingsSection REGIST;
    ColorPicker pickColor_;

    // Components, named as the user's documentation names them.
    StripChart* OSC1 = nullptr;
    QTabWidget* MainPageControl = nullptr;
    QTabWidget* Ribbon = nullptr;
    std::array<QComboBox*, 6> Signal{};
    std::array<QCheckBox*, 6> SCC{};
    std::array<QLabel*, 6> SC{};
    std::array<QLabel*, 6> SIGSCALE{};
    std::array<ColorSwatch*, 6> SIGCOLOR{};
    std::array<QComboBox*, 6> W{};
    std::array<QLabel*, 6> PB_SIGNAL{};
    std::array<QLabel*, 6> PB_VALUE_UNIT{};
    std::array<QLabel*, 6> PB_SCALE{};
    QComboBox* Triggerchannel = nullptr;
    QComboBox* Edge = nullptr;
    QLineEdit* TRIGGERLEV = nullptr;
    QCheckBox* Singleshot = nullptr;
    QComboBox* YAXISRANGING = nullptr;
    QCheckBox* RealVal = nullptr;
    QCheckBox* AutoScaleCheckBox = nullptr;
    QCheckBox* MaxScaleAdjust = nullptr;
    QCheckBox* MinScaleAdjust = nullptr;
    QCheckBox* Showlegend1 = nullptr;
    QCheckBox* AMPM = nullptr;
    QComboBox* GridSelect = nullptr;
    QComboBox* TimeBase = nullptr;
    QScrollBar* PKNOB = nullptr;
    QLabel* Timebase_label = nullptr;
    QLabel* MinTime_Label = nullptr;
    QComboBox* TimeSelect = nullptr;
    ColorSwatch* CSRCLR = nullptr;
    QComboBox* SampleBox = nullptr;
    QToolButton* CustRate = nullptr;
    QLabel* POSREADOUT = nullptr;
    QLabel* StatusPanel1 = nullptr;
    QLabel* StatusPanel2 = nullptr;
    QLabel* RecordingStatus = nullptr; // "Recording" while records are written
    QLabel* Timedisplay = nullptr;
    QLabel* Datedisplay = nullptr;
    QLabel* Timelabel = nullptr;
    Lamp* TRGLED = nullptr;
    Lamp* RECORDLED = nullptr;
    QWidget* PlaybackPanel = nullptr;
    QScrollBar* PLAYBACKBAR = nullptr;
    QScrollBar* Speedbar = nullptr;
    QToolButton* START1 = nullptr;
    QToolButton* STOP1 = nullptr;
    QToolButton* CLEAR1 = nullptr;
    QToolButton* Recording1 = nullptr;
    QToolButton* Recording_Off1 = nullptr;
    QToolButton* PlayBack1 = nullptr;
    QToolButton* SaveRecord1 = nullptr;
    QToolButton* DemoMode = nullptr;
    QToolButton* Trigger1 = nullptr;
    QToolButton* CloseButton = nullptr;
    QToolButton* Preview = nullptr;
    QToolButton* Print1 = nullptr;
    ReportExportPage* ExportPage = nullptr;
    std::array<QToolButton*, 10> playbackButtons_{}; // Rewind .. Cursor
    QTimer* Timer1 = nullptr;
    QTimer* StatusBar = nullptr;
    QTimer* Elapsedtime = nullptr;
    PollingLoop* loop_ = nullptr; // its one-shot is the TrendTimer

    // Window state.
    bool Demo_Mode = false;
    bool Trender_Shown = false;
    std::array<int, 6> Trend_Signal{1, 1, 1, 1, 1, 1};
    int Trigger_Channel = 0;
    double Trigger_Level = 0;
    bool Trigger_Falling = false;
    bool Trigger_Armed = false;
    double Time_Span = 0.000034722;
    double Playback_Start_Time = 0; // seconds since the epoch, like the chart
    double Playback_Home_End = 0;
    QDateTime Run_Start_Time;
    QDateTime passTime_; // the time of the pass being recorded; invalid between passes
    uint16_t Record_Divider = 1;
    uint16_t Trend_Custom_Rate = 10;
    bool triggerBlink_ = false;
    bool recordBlink_ = false;
    bool closingByUs_ = false;
    SignalMap signalMap_;
    // The drive the choosers were filled for: database file, series, version and model text.
    QStringList shownDrive_;

    std::unique_ptr<ChartSink> sink_;
    std::unique_ptr<TrendMonitorReader> reader_;
    std::unique_ptr<TrendPassClock> clock_;
    std::unique_ptr<TrendRandom> random_;
    std::unique_ptr<TrendRecordWriter> writer_;
    std::unique_ptr<TrendSampler> sampler_;
    TrendRecording recording_;
    TrendPlayback playback_;
    std::unique_ptr<SaveChooser> saveChooser_;
    std::function<QString()> chooseOpenFile_;
    TrendSourceDialog* OSCTRANSFER = nullptr;
    TrendLoadingWindow* LoadTrendWindow = nullptr;
};
