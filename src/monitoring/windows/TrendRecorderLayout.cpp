/*
 * Builds TrendRecorderWindow's widgets. buildLayout stacks, top to bottom, a ribbon with two tabs
 * of command buttons, the strip chart, a hidden playback slide bar, five option pages in
 * MainPageControl and a status bar. Each page builder creates its controls, names them and
 * connects them to the window's handlers. The scaling page connects check boxes straight to OSC1,
 * so the chart must exist before the pages are built. Ribbon and status-bar buttons switch pages
 * by index, so those indices must follow the order of addTab in buildLayout.
 */
#include "monitoring/TrendTimeBase.h"
#include "monitoring/windows/ColorSwatch.h"
#include "monitoring/windows/TrendRecorderWindow.h"
#include "platform/windows/Lamp.h"
#include "platform/windows/StripChart.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A sunken vertical line that splits the ribbon's button groups.
QFrame* separator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// A label carrying an object name, used for each label the window keeps or fills later.
QLabel* named(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// A page's way back to the first page.
QPushButton* backButton(QWidget* page, QTabWidget* pages)
{
    // Every page's back button has the object name BitBtn2, as the export page's does, so a lookup
    // by that name alone matches more than one.
    auto* button = new QPushButton(QStringLiteral("Trender"), page);
    button->setObjectName(QStringLiteral("BitBtn2"));
    // Index 0 is the Trender page.
    QObject::connect(button, &QPushButton::clicked, pages, [pages] { pages->setCurrentIndex(0); });
    return button;
}

Lamp* lamp(const QString& name, const QColor& on, QWidget* parent)
{
    // The lamp is given its lit colour when built, for example amber for TRGLED and red for
    // RECORDLED.
    auto* l = new Lamp(on, parent);
    l->setObjectName(name);
    return l;
}

} // namespace

// A flat, text-only ribbon button parented to the window. Its caller places it, and adding it to a
// layout reparents it to that layout's widget.
QToolButton* TrendRecorderWindow::ribbonButton(const QString& name, const QString& caption)
{
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    return b;
}

QWidget* TrendRecorderWindow::buildRibbon()
{
    // Two tabs: the Trender commands and the playback transport with the chart modes.
    Ribbon = new QTabWidget(this);
    Ribbon->setObjectName(QStringLiteral("Ribbon"));
    Ribbon->setDocumentMode(true);

    auto* trender = new QWidget(Ribbon);
    auto* row = new QHBoxLayout(trender);
    row->setContentsMargins(2, 2, 2, 2);
    START1 = ribbonButton(QStringLiteral("START1"), QStringLiteral("Start"));
    STOP1 = ribbonButton(QStringLiteral("STOP1"), QStringLiteral("Stop"));
    CLEAR1 = ribbonButton(QStringLiteral("CLEAR1"), QStringLiteral("Clear"));
    Recording1 = ribbonButton(QStringLiteral("Recording1"), QStringLiteral("On"));
    Recording_Off1 = ribbonButton(QStringLiteral("Recording_Off1"), QStringLiteral("Off"));
    // The pair shows which one is in force, also while a run greys both.
    for (QToolButton* b : {Recording1, Recording_Off1})
        b->setCheckable(true);
    PlayBack1 = ribbonButton(QStringLiteral("PlayBack1"), QStringLiteral("&Open"));
    SaveRecord1 = ribbonButton(QStringLiteral("SaveRecord1"), QStringLiteral("&Save"));
    DemoMode = ribbonButton(QStringLiteral("DemoMode"), QStringLiteral("Demo"));
    DemoMode->setCheckable(true);
    Trigger1 = ribbonButton(QStringLiteral("Trigger1"), QStringLiteral("Triggering"));
    // The page-switching buttons are not kept as members; their clicks are wired below to fixed
    // page indices.
    QToolButton* trenderPage = ribbonButton(QStringLiteral("dxBarLargeButton14"), QStringLiteral("Trender"));
    Preview = ribbonButton(QStringLiteral("Preview"), QStringLiteral("Preview"));
    Print1 = ribbonButton(QStringLiteral("Print1"), QStringLiteral("&Print"));
    QToolButton* exportPage = ribbonButton(QStringLiteral("Export1"), QStringLiteral("Export"));
    QToolButton* mailPage = ribbonButton(QStringLiteral("EMail1"), QStringLiteral("E-mail"));
    QToolButton* playbackPage =
        ribbonButton(QStringLiteral("dxBarLargeButton15"), QStringLiteral("Playback"));
    QToolButton* scalingPage = ribbonButton(QStringLiteral("dxBarLargeButton28"), QStringLiteral("Scaling"));
    QToolButton* help = ribbonButton(QStringLiteral("dxBarLargeButton17"), QStringLiteral("Program Help"));
    CloseButton = ribbonButton(QStringLiteral("CloseButton"), QStringLiteral("&Close"));
    // Start, Stop and Clear lead the row, followed by separated groups for recording, files and
    // pages, with Help and Close pushed to the right by the stretch.
    for (QWidget* w : std::initializer_list<QWidget*>{START1, STOP1, CLEAR1})
        row->addWidget(w);
    row->addWidget(separator(trender));
    row->addWidget(new QLabel(QStringLiteral("Recording:"), trender));
    row->addWidget(Recording1);
    row->addWidget(Recording_Off1);
    row->addWidget(separator(trender));
    row->addWidget(PlayBack1);
    row->addWidget(SaveRecord1);
    row->addWidget(DemoMode);
    row->addWidget(separator(trender));
    for (QWidget* w : std::initializer_list<QWidget*>{trenderPage, Trigger1, Preview, Print1, exportPage,
                                                      mailPage, playbackPage, scalingPage})
        row->addWidget(w);
    row->addStretch(1);
    row->addWidget(help);
    row->addWidget(CloseButton);
    Ribbon->addTab(trender, QStringLiteral("Trender"));

    auto* playback = new QWidget(Ribbon);
    auto* prow = new QHBoxLayout(playback);
    prow->setContentsMargins(2, 2, 2, 2);
    // The order fixes each button's index. The first six are playbackCommand's commands 0..5,
    // which applyPlaybackControls enables by those indices. The last four are setChartMode's modes
    // 0..3.
    const std::array<std::pair<const char*, const char*>, 10> names = {{
        {"HOMEStartPoint1", "Rewind"},
        {"FastReverse1", "Fast reverse"},
        {"Reverse1", "Reverse"},
        {"AutomaticPlayback1", "Play"},
        {"Forward1", "Forward"},
        {"FastForward1", "Fast Forward"},
        {"NormalModeOn1", "Normal"},
        {"ZoomModeOn1", "Zoom"},
        {"ScrollModeOn1", "Scroll"},
        {"CursorModeOn1", "Cursor"},
    }};
    for (size_t i = 0; i < names.size(); ++i) {
        playbackButtons_[i] =
            ribbonButton(QString::fromLatin1(names[i].first), QString::fromLatin1(names[i].second));
        // A separator goes between the six transport buttons and the four chart-mode buttons.
        if (i == 6)
            prow->addWidget(separator(playback));
        prow->addWidget(playbackButtons_[i]);
    }
    // The index is captured by value, so each button's lambda keeps its own command number.
    for (int button = 0; button < 6; ++button)
        connect(playbackButtons_[static_cast<size_t>(button)], &QToolButton::clicked, this,
                [this, button] { playbackCommand(button); });
    for (int mode = 0; mode < 4; ++mode)
        connect(playbackButtons_[static_cast<size_t>(6 + mode)], &QToolButton::clicked, this,
                [this, mode] { setChartMode(mode); });
    prow->addStretch(1);
    Ribbon->addTab(playback, QStringLiteral("Playback"));

    connect(START1, &QToolButton::clicked, this, &TrendRecorderWindow::START1Click);
    connect(STOP1, &QToolButton::clicked, this, &TrendRecorderWindow::StopBClick);
    connect(CLEAR1, &QToolButton::clicked, this, &TrendRecorderWindow::ClearBClick);
    connect(DemoMode, &QToolButton::clicked, this, &TrendRecorderWindow::DemoModeClick);
    connect(Recording1, &QToolButton::clicked, this, &TrendRecorderWindow::RecordingClick);
    connect(Recording_Off1, &QToolButton::clicked, this, &TrendRecorderWindow::Turn_record_off);
    connect(SaveRecord1, &QToolButton::clicked, this, &TrendRecorderWindow::SaveRecordClick);
    connect(PlayBack1, &QToolButton::clicked, this, &TrendRecorderWindow::PlaybackClick);
    connect(CloseButton, &QToolButton::clicked, this, &TrendRecorderWindow::CloseBClick);
    connect(help, &QToolButton::clicked, this, &TrendRecorderWindow::HELPClick);
    // The page indices follow buildLayout's addTab order: 0 Trender, 1 Triggering, 2 Export /
    // E-Mail, 3 Playback and 4 Scaling - Grid. Both Export and E-mail open page 2.
    connect(trenderPage, &QToolButton::clicked, this, [this] { MainPageControl->setCurrentIndex(0); });
    connect(Trigger1, &QToolButton::clicked, this, [this] { MainPageControl->setCurrentIndex(1); });
    connect(Preview, &QToolButton::clicked, this, &TrendRecorderWindow::PreviewClick);
    connect(Print1, &QToolButton::clicked, this, &TrendRecorderWindow::Print1Click);
    connect(exportPage, &QToolButton::clicked, this, [this] { MainPageControl->setCurrentIndex(2); });
    connect(mailPage, &QToolButton::clicked, this, [this] { MainPageControl->setCurrentIndex(2); });
    connect(playbackPage, &QToolButton::clicked, this, [this] { MainPageControl->setCurrentIndex(3); });
    connect(scalingPage, &QToolButton::clicked, this, [this] { MainPageControl->setCurrentIndex(4); });
    return Ribbon;
}

// Lays out six signal rows of colour swatch, signal chooser, on/off box, live value, scale and
// line width, beside a side column for the time base, span, cursor channel and colours.
QWidget* TrendRecorderWindow::buildTrenderPage()
{
    auto* page = new QWidget(MainPageControl);
    auto* grid = new QGridLayout;
    // Row 0 holds the column headings; rows 1..6 hold signals 1..6.
    grid->addWidget(new QLabel(QStringLiteral("Color"), page), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Signal"), page), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Value"), page), 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Scale"), page), 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("Width"), page), 0, 5);
    // n is 1-based, as in the object names and in the handlers' arguments, while the arrays are
    // indexed from n - 1.
    for (int n = 1; n <= 6; ++n) {
        const size_t i = static_cast<size_t>(n - 1);
        SIGCOLOR[i] = new ColorSwatch(page);
        SIGCOLOR[i]->setObjectName(QStringLiteral("SIGCOLOR%1").arg(n));
        SIGCOLOR[i]->setToolTip(QStringLiteral("Click here to change signal color"));
        Signal[i] = new QComboBox(page);
        Signal[i]->setObjectName(QStringLiteral("Signal%1").arg(n));
        Signal[i]->setMinimumContentsLength(28);
        Signal[i]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        SCC[i] = new QCheckBox(page);
        SCC[i]->setObjectName(QStringLiteral("S%1CC").arg(n));
        SCC[i]->setToolTip(QStringLiteral("Turn signal On or Off"));
        SC[i] = named(QStringLiteral("S%1C").arg(n), QStringLiteral("%1:").arg(n), page);
        // The minimum width fits a long value text such as "6: -1234567.2 rpm", so the column does
        // not jump as live values change.
        SC[i]->setMinimumWidth(SC[i]->fontMetrics().horizontalAdvance(QStringLiteral("6: -1234567.2 rpm__")));
        SIGSCALE[i] = named(QStringLiteral("SIG%1SCALE").arg(n), QString(), page);
        W[i] = new QComboBox(page);
        W[i]->setObjectName(QStringLiteral("W%1").arg(n));
        W[i]->addItems(
            {QStringLiteral("1X"), QStringLiteral("2X"), QStringLiteral("3X"), QStringLiteral("4X")});
        grid->addWidget(SIGCOLOR[i], n, 0);
        grid->addWidget(Signal[i], n, 1);
        grid->addWidget(SCC[i], n, 2);
        grid->addWidget(SC[i], n, 3);
        grid->addWidget(SIGSCALE[i], n, 4);
        grid->addWidget(W[i], n, 5);
        // Each handler receives the 1-based channel number it was built for.
        connect(SIGCOLOR[i], &ColorSwatch::pressed, this, [this, n] { SwatchMouseDown(n); });
        connect(Signal[i], &QComboBox::activated, this, [this, n] { SignalChange(n); });
        connect(SCC[i], &QCheckBox::clicked, this, [this, n] { ChannelCheckClick(n); });
        connect(W[i], &QComboBox::activated, this, [this, n] { WidthChange(n); });
    }
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(7, 1); // spare height goes below the rows, not between them

    auto* side = new QFormLayout;
    TimeBase = new QComboBox(page);
    TimeBase->setObjectName(QStringLiteral("TimeBase"));
    // The time-base items are added from TrendTimeBaseText in index order, so the box's index is
    // the item number that was passed in.
    for (int item = 0; item < TrendTimeBaseItems; ++item)
        TimeBase->addItem(TrendTimeBaseText(item));
    auto* timeBaseLabel = new QLabel(QStringLiteral("Time &base:"), page);
    timeBaseLabel->setBuddy(TimeBase);
    side->addRow(timeBaseLabel, TimeBase);
    PKNOB = new QScrollBar(Qt::Horizontal, page);
    PKNOB->setObjectName(QStringLiteral("PKNOB"));
    // The span knob runs from 1 to 100.
    PKNOB->setRange(1, 100);
    PKNOB->setToolTip(QStringLiteral("Time Span"));
    auto* spanLabel = new QLabel(QStringLiteral("Time s&pan:"), page);
    spanLabel->setBuddy(PKNOB);
    side->addRow(spanLabel, PKNOB);
    MinTime_Label = named(QStringLiteral("MinTime_Label"), QString(), page);
    Timebase_label = named(QStringLiteral("Timebase_label"), QString(), page);
    auto* spanRow = new QHBoxLayout;
    spanRow->addWidget(MinTime_Label);
    spanRow->addStretch(1);
    spanRow->addWidget(Timebase_label);
    side->addRow(QString(), spanRow);
    auto* reset = new QPushButton(QStringLiteral("&Reset"), page);
    reset->setObjectName(QStringLiteral("ResetTimeBase"));
    side->addRow(QString(), reset);
    TimeSelect = new QComboBox(page);
    TimeSelect->setObjectName(QStringLiteral("TimeSelect"));
    // Cursor channel items 1..6 sit at box indices 0..5.
    for (int n = 1; n <= 6; ++n)
        TimeSelect->addItem(QString::number(n));
    CSRCLR = new ColorSwatch(page);
    CSRCLR->setObjectName(QStringLiteral("CSRCLR"));
    // The cursor colour swatch starts black.
    CSRCLR->setColor(Qt::black);
    auto* cursorRow = new QHBoxLayout;
    cursorRow->addWidget(TimeSelect, 1);
    cursorRow->addWidget(CSRCLR);
    auto* cursorLabel = new QLabel(QStringLiteral("C&ursor channel:"), page);
    cursorLabel->setBuddy(TimeSelect);
    side->addRow(cursorLabel, cursorRow);
    auto* colors = new QPushButton(QStringLiteral("Change signal colors"), page);
    colors->setObjectName(QStringLiteral("BitBtn3"));
    side->addRow(QString(), colors);

    connect(TimeBase, &QComboBox::activated, this, &TrendRecorderWindow::TIMEBASEChange);
    // Both the time-base choice and every move of the span knob go to TIMEBASEChange.
    connect(PKNOB, &QScrollBar::valueChanged, this, &TrendRecorderWindow::TIMEBASEChange);
    connect(reset, &QPushButton::clicked, this, &TrendRecorderWindow::ResetTimeBaseClick);
    connect(TimeSelect, &QComboBox::activated, this, &TrendRecorderWindow::TimeSelectChange);
    connect(CSRCLR, &ColorSwatch::pressed, this, &TrendRecorderWindow::CSRCLRMouseDown);
    connect(colors, &QPushButton::clicked, this, &TrendRecorderWindow::SelectColorsClick);

    auto* layout = new QHBoxLayout(page);
    layout->addLayout(grid, 3);
    layout->addSpacing(12);
    layout->addLayout(side, 1);
    return page;
}

QWidget* TrendRecorderWindow::buildTriggerPage()
{
    auto* page = new QWidget(MainPageControl);
    auto* form = new QFormLayout;
    // Item 0 is Auto and items 1..6 are the signals, so box index n picks signal n.
    Triggerchannel = new QComboBox(page);
    Triggerchannel->setObjectName(QStringLiteral("Triggerchannel"));
    Triggerchannel->addItem(QStringLiteral("Auto"));
    for (int n = 1; n <= 6; ++n)
        Triggerchannel->addItem(QStringLiteral("Signal %1").arg(n));
    Edge = new QComboBox(page);
    Edge->setObjectName(QStringLiteral("Edge"));
    Edge->addItems({QStringLiteral("Rise"), QStringLiteral("Fall")});
    TRIGGERLEV = new QLineEdit(page);
    TRIGGERLEV->setObjectName(QStringLiteral("TRIGGERLEV"));
    TRIGGERLEV->setMaxLength(8);
    TRIGGERLEV->setToolTip(QStringLiteral("Trigger level (real value)"));
    // Admits only digits, '-' and '.', in any combination and up to the 8 characters set above.
    // Turning the text into a level is left to TRIGGERLEVExit.
    TRIGGERLEV->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-.0-9]*")), TRIGGERLEV));
    Singleshot = new QCheckBox(QStringLiteral("&Single shot"), page);
    Singleshot->setObjectName(QStringLiteral("Singleshot"));
    Singleshot->setToolTip(QStringLiteral("Check for single trigger"));
    TRGLED = lamp(QStringLiteral("TRGLED"), QColor(255, 200, 0), page);
    auto* channelLabel = new QLabel(QStringLiteral("Trigger &channel:"), page);
    channelLabel->setBuddy(Triggerchannel);
    auto* edgeLabel = new QLabel(QStringLiteral("&Edge:"), page);
    edgeLabel->setBuddy(Edge);
    auto* levelLabel = new QLabel(QStringLiteral("Trigger &level:"), page);
    levelLabel->setBuddy(TRIGGERLEV);
    form->addRow(channelLabel, Triggerchannel);
    form->addRow(edgeLabel, Edge);
    form->addRow(levelLabel, TRIGGERLEV);
    form->addRow(QString(), Singleshot);
    auto* armedRow = new QHBoxLayout;
    armedRow->addWidget(TRGLED);
    armedRow->addWidget(new QLabel(QStringLiteral("Trigger armed"), page));
    armedRow->addStretch(1);
    form->addRow(QString(), armedRow);

    connect(Triggerchannel, &QComboBox::activated, this, &TrendRecorderWindow::TriggerchannelChange);
    connect(Edge, &QComboBox::activated, this, &TrendRecorderWindow::EdgeChange);
    // editingFinished fires on Return or when the field loses focus with acceptable text.
    connect(TRIGGERLEV, &QLineEdit::editingFinished, this, &TrendRecorderWindow::TRIGGERLEVExit);

    auto* layout = new QHBoxLayout(page);
    layout->addLayout(form);
    layout->addStretch(1);
    // The page's way back sits at the bottom right, after the stretch.
    layout->addWidget(backButton(page, MainPageControl), 0, Qt::AlignBottom);
    return page;
}

QWidget* TrendRecorderWindow::buildExportPage()
{
    // Works on a copy of the window's report services. The copy's missing prompter and temp folder
    // are filled in from the window's own, and the copy is moved into the page.
    ReportOutputServices out = s_.reports;
    if (!out.prompter)
        out.prompter = &s_.prompter;
    if (out.tempFolder.isEmpty())
        out.tempFolder = s_.tempFolder;
    ExportPage = new ReportExportPage(
        std::move(out),
        {QStringLiteral("Select format to export trends."), QString::fromLatin1(TrendReportFileName),
         QStringLiteral("Trender"), QString()},
        [this]() -> std::optional<ReportDocument> {
            // The report document is built only when an export asks for it, from the snapshot and
            // chart picture at that moment.
            return TrendReportBeforePrint(reportSnapshot(), chartPicture());
        },
        MainPageControl);
    ExportPage->setObjectName(QStringLiteral("ExportPage"));
    ExportPage->backButton()->setObjectName(QStringLiteral("BitBtn2"));
    // The export page's own back signal returns to page 0, like the other pages' back buttons.
    connect(ExportPage, &ReportExportPage::backRequested, this,
            [this] { MainPageControl->setCurrentIndex(0); });
    return ExportPage;
}

QWidget* TrendRecorderWindow::buildPlaybackPage()
{
    auto* page = new QWidget(MainPageControl);
    auto* grid = new QGridLayout;
    // Rows 0..5 hold signals 1..6: recorded name, unit and scale, filled by
    // Show_Playback_Signal_Labels and Load_Playback_File.
    for (int n = 1; n <= 6; ++n) {
        const size_t i = static_cast<size_t>(n - 1);
        PB_SIGNAL[i] = named(QStringLiteral("PB_SIGNAL%1").arg(n), QString(), page);
        PB_VALUE_UNIT[i] = named(QStringLiteral("PB_VALUE_UNIT%1").arg(n), QString(), page);
        PB_SCALE[i] = named(QStringLiteral("PB_SCALE%1").arg(n), QString(), page);
        grid->addWidget(PB_SIGNAL[i], n - 1, 0);
        grid->addWidget(PB_VALUE_UNIT[i], n - 1, 1);
        grid->addWidget(PB_SCALE[i], n - 1, 2);
    }
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);

    auto* form = new QFormLayout;
    SampleBox = new QComboBox(page);
    SampleBox->setObjectName(QStringLiteral("SampleBox"));
    SampleBox->addItems({QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("15"),
                         QStringLiteral("20"), QStringLiteral("Custom")});
    auto* rateLabel = new QLabel(QStringLiteral("&Rate:"), page);
    rateLabel->setBuddy(SampleBox);
    CustRate = new QToolButton(page);
    CustRate->setObjectName(QStringLiteral("CustRate"));
    CustRate->setText(QStringLiteral("Set Custom Rate"));
    auto* rateRow = new QHBoxLayout;
    rateRow->addWidget(SampleBox, 1);
    rateRow->addWidget(CustRate);
    form->addRow(rateLabel, rateRow);
    RECORDLED = lamp(QStringLiteral("RECORDLED"), QColor(230, 0, 0), page);
    POSREADOUT = named(QStringLiteral("POSREADOUT"), QStringLiteral("0"), page);
    // Hidden from view; RecordingClick writes the record count into it.
    POSREADOUT->hide();
    auto* recRow = new QHBoxLayout;
    recRow->addWidget(RECORDLED);
    recRow->addWidget(new QLabel(QStringLiteral("Recording"), page));
    recRow->addWidget(POSREADOUT);
    recRow->addStretch(1);
    form->addRow(QString(), recRow);
    Speedbar = new QScrollBar(Qt::Horizontal, page);
    Speedbar->setObjectName(QStringLiteral("Speedbar"));
    // Speed 1..20 starting at 10. playbackCommand copies it into playback_.speed on each command.
    Speedbar->setRange(1, 20);
    Speedbar->setValue(10);
    Speedbar->setToolTip(QStringLiteral("Playback Speed"));
    auto* speedLabel = new QLabel(QStringLiteral("Playback s&peed:"), page);
    speedLabel->setBuddy(Speedbar);
    form->addRow(speedLabel, Speedbar);

    connect(SampleBox, &QComboBox::activated, this, &TrendRecorderWindow::SampleboxChange);
    connect(CustRate, &QToolButton::clicked, this, &TrendRecorderWindow::CustRateClick);

    auto* layout = new QHBoxLayout(page);
    layout->addLayout(grid, 2);
    layout->addSpacing(12);
    layout->addLayout(form, 1);
    layout->addWidget(backButton(page, MainPageControl), 0, Qt::AlignBottom);
    return page;
}

QWidget* TrendRecorderWindow::buildScalingPage()
{
    auto* page = new QWidget(MainPageControl);
    auto* form = new QFormLayout;
    YAXISRANGING = new QComboBox(page);
    YAXISRANGING->setObjectName(QStringLiteral("YAXISRANGING"));
    // Index 0 is the 0..120% range and index 1 the -120..120% range.
    YAXISRANGING->addItems({QStringLiteral("0 - 120%"), QStringLiteral("-120% to 120%")});
    auto* rangeLabel = new QLabel(QStringLiteral("&Y-axis range:"), page);
    rangeLabel->setBuddy(YAXISRANGING);
    form->addRow(rangeLabel, YAXISRANGING);
    // Load_Playback_File reads this through realValues to choose between plotting actual values
    // and percentages.
    RealVal = new QCheckBox(QStringLiteral("Display Actual &Values on Y-Axis"), page);
    RealVal->setObjectName(QStringLiteral("RealVal"));
    form->addRow(QString(), RealVal);
    AutoScaleCheckBox = new QCheckBox(QStringLiteral("&Automatic Scaling"), page);
    AutoScaleCheckBox->setObjectName(QStringLiteral("AutoScaleCheckBox"));
    MaxScaleAdjust = new QCheckBox(QStringLiteral("Ma&ximum Adjust Enabled"), page);
    MaxScaleAdjust->setObjectName(QStringLiteral("MaxScaleAdjust"));
    MinScaleAdjust = new QCheckBox(QStringLiteral("Mi&nimum Adjust Enabled"), page);
    MinScaleAdjust->setObjectName(QStringLiteral("MinScaleAdjust"));
    form->addRow(QString(), AutoScaleCheckBox);
    form->addRow(QString(), MaxScaleAdjust);
    form->addRow(QString(), MinScaleAdjust);

    auto* right = new QFormLayout;
    GridSelect = new QComboBox(page);
    GridSelect->setObjectName(QStringLiteral("GridSelect"));
    GridSelect->addItems({QStringLiteral("Solid"), QStringLiteral("Dash"), QStringLiteral("Dots"),
                          QStringLiteral("Dot Dash Dot"), QStringLiteral("Dash Dot Dot"),
                          QStringLiteral("None")});
    auto* gridLabel = new QLabel(QStringLiteral("&Grid:"), page);
    gridLabel->setBuddy(GridSelect);
    right->addRow(gridLabel, GridSelect);
    Showlegend1 = new QCheckBox(QStringLiteral("Show &legend"), page);
    Showlegend1->setObjectName(QStringLiteral("Showlegend1"));
    AMPM = new QCheckBox(QStringLiteral("12 Hr a&m/pm X-axis"), page);
    AMPM->setObjectName(QStringLiteral("AMPM"));
    right->addRow(QString(), Showlegend1);
    right->addRow(QString(), AMPM);

    connect(YAXISRANGING, &QComboBox::activated, this, &TrendRecorderWindow::YAXISRANGINGChange);
    connect(RealVal, &QCheckBox::clicked, this, &TrendRecorderWindow::REALVALClick);
    // toggled also fires when Load_Playback_File checks the box from code, so switching
    // auto-scaling on there also reapplies the percent axis.
    connect(AutoScaleCheckBox, &QCheckBox::toggled, this, [this] { applyPercentAxis(); });
    // The max and min adjust switches go straight to the chart, so OSC1 must exist before this
    // page is built.
    connect(MaxScaleAdjust, &QCheckBox::toggled, OSC1, &StripChart::setAutoScaleMaxAdjust);
    connect(MinScaleAdjust, &QCheckBox::toggled, OSC1, &StripChart::setAutoScaleMinAdjust);
    connect(GridSelect, &QComboBox::activated, this, &TrendRecorderWindow::GridSelectChange);
    connect(Showlegend1, &QCheckBox::clicked, this, &TrendRecorderWindow::Showlegend1Click);
    connect(AMPM, &QCheckBox::clicked, this, &TrendRecorderWindow::AMPMClick);

    auto* layout = new QHBoxLayout(page);
    layout->addLayout(form);
    layout->addSpacing(24);
    layout->addLayout(right);
    layout->addStretch(1);
    layout->addWidget(backButton(page, MainPageControl), 0, Qt::AlignBottom);
    return page;
}

void TrendRecorderWindow::buildLayout()
{
    // The chart is created before the pages because buildScalingPage connects to it.
    OSC1 = new StripChart(this);
    OSC1->setObjectName(QStringLiteral("OSC1"));
    // 260 is also the smallest height TrendChartPicture renders the chart at.
    OSC1->setMinimumHeight(260);
    MainPageControl = new QTabWidget(this);
    MainPageControl->setObjectName(QStringLiteral("MainPageControl"));
    // This order gives the page indices that the ribbon, the back buttons and the status bar's
    // Triggering link switch to.
    MainPageControl->addTab(buildTrenderPage(), QStringLiteral("Trender"));
    MainPageControl->addTab(buildTriggerPage(), QStringLiteral("Triggering"));
    MainPageControl->addTab(buildExportPage(), QStringLiteral("Export / E-Mail"));
    MainPageControl->addTab(buildPlaybackPage(), QStringLiteral("Playback"));
    MainPageControl->addTab(buildScalingPage(), QStringLiteral("Scaling - Grid"));

    PlaybackPanel = new QWidget(this);
    PlaybackPanel->setObjectName(QStringLiteral("PlaybackPanel"));
    // The slide bar sits on its own panel under the chart, and the panel starts hidden.
    PLAYBACKBAR = new QScrollBar(Qt::Horizontal, PlaybackPanel);
    PLAYBACKBAR->setObjectName(QStringLiteral("PLAYBACKBAR"));
    // The minimum is 1, matching the 1-based range Load_Playback_File sets.
    PLAYBACKBAR->setMinimum(1);
    PLAYBACKBAR->setToolTip(QStringLiteral("Playback slide bar"));
    auto* panelLayout = new QHBoxLayout(PlaybackPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(PLAYBACKBAR);
    PlaybackPanel->hide();
    // valueChanged also fires when the value is set from code, which is why Load_Playback_File and
    // PLAYBACKBARChange block the bar's signals while they move it.
    connect(PLAYBACKBAR, &QScrollBar::valueChanged, this, &TrendRecorderWindow::PLAYBACKBARChange);

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    StatusPanel1 = named(QStringLiteral("StatusPanel1"), QString(), status);
    StatusPanel2 = named(QStringLiteral("StatusPanel2"), QString(), status);
    Timedisplay = named(QStringLiteral("Timedisplay"), QStringLiteral("-"), status);
    Datedisplay = named(QStringLiteral("Datedisplay"), QString(), status);
    Timelabel = named(QStringLiteral("Timelabel"), QString(), status);
    auto* triggerLink = new QToolButton(status);
    triggerLink->setObjectName(QStringLiteral("TriggeringLabel"));
    triggerLink->setText(QStringLiteral("Triggering"));
    triggerLink->setAutoRaise(true);
    // Opens page 1, the Triggering page.
    connect(triggerLink, &QToolButton::clicked, this, [this] { MainPageControl->setCurrentIndex(1); });
    RecordingStatus = named(QStringLiteral("RecordingStatus"), QString(), status);
    // Ordinary widgets stack from the left, with StatusPanel2 taking the spare width; permanent
    // ones sit at the right.
    status->addWidget(StatusPanel1);
    status->addWidget(StatusPanel2, 1);
    status->addWidget(RecordingStatus);
    status->addPermanentWidget(triggerLink);
    status->addPermanentWidget(Timelabel);
    status->addPermanentWidget(Datedisplay);
    status->addPermanentWidget(Timedisplay);

    // Top to bottom: ribbon, chart taking all spare height, slide-bar panel, pages and status bar.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    // The ribbon is built last, but its page lambdas read MainPageControl only when clicked.
    layout->addWidget(buildRibbon());
    layout->addWidget(OSC1, 1);
    layout->addWidget(PlaybackPanel);
    layout->addWidget(MainPageControl);
    layout->addWidget(status);
}
