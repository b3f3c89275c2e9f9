/*
 * Exercises StripChart through its public calls: time indexes, per-channel values with gaps,
 * channel settings, update brackets, following time, the cursor and its channel, mouse modes,
 * auto-scaling, grid, legend and axis settings, hints, and rendering to an image. Most tests use a
 * bare chart that is never shown. Tests that need real pixel positions or replot signals use
 * ShownChart, which sizes and shows the widget and drains pending events first. Values can only be
 * set at time indexes already added, since setValue refuses an index at or beyond timeIndexCount.
 */
#include "platform/windows/StripChart.h"

#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <qcustomplot.h>

namespace {

// A shown chart of a fixed size, so that pixel positions and replots are real.
struct ShownChart
{
    ShownChart()
    {
        chart.resize(400, 300);
        chart.show();
        // Draining events lets the resize and show take effect, so the axes map coordinates to
        // pixels on the final layout.
        QApplication::processEvents();
    }
    StripChart chart;
};

} // namespace

TEST(StripChart, TimeIndexesCountFromZeroAndNeverRunBack)
{
    StripChart chart;
    EXPECT_EQ(chart.addTimeIndex(100.0), 0);
    EXPECT_EQ(chart.addTimeIndex(100.0), 1) << "an equal time is accepted";
    // The refused time adds no index, as the count of 3 below confirms.
    EXPECT_EQ(chart.addTimeIndex(99.999), -1) << "an earlier time is refused";
    EXPECT_EQ(chart.addTimeIndex(101.5), 2);
    EXPECT_EQ(chart.timeIndexCount(), 3);
    EXPECT_DOUBLE_EQ(chart.timeAt(2), 101.5);

    // clear also forgets the last accepted time, so the check that times never run back starts
    // over.
    chart.clear();
    EXPECT_EQ(chart.timeIndexCount(), 0);
    EXPECT_EQ(chart.addTimeIndex(50.0), 0) << "after a clear an earlier time starts again at 0";
}

TEST(StripChart, EachChannelKeepsItsOwnValuesWithGaps)
{
    StripChart chart;
    for (int i = 0; i < 3; ++i)
        chart.addTimeIndex(10.0 + i);
    EXPECT_TRUE(chart.setValue(0, 0, 1.5));
    EXPECT_TRUE(chart.setValue(0, 2, -3.0));
    // Channel 5 is the highest channel accepted; the bad cases below show that 6 is already out of
    // range.
    EXPECT_TRUE(chart.setValue(5, 1, 42.0));

    EXPECT_EQ(chart.value(0, 0), 1.5);
    EXPECT_EQ(chart.value(0, 1), std::nullopt) << "no value is a gap";
    EXPECT_EQ(chart.value(0, 2), -3.0);
    EXPECT_EQ(chart.value(5, 1), 42.0);
    EXPECT_EQ(chart.value(1, 1), std::nullopt);

    // Indexes and channels beyond the limits are refused and read as gaps.
    struct Case
    {
        int channel;
        int index;
    } bad[] = {{-1, 0}, {6, 0}, {0, -1}, {0, 3}};
    for (const Case& c : bad) {
        EXPECT_FALSE(chart.setValue(c.channel, c.index, 7.0)) << c.channel << "," << c.index;
        EXPECT_EQ(chart.value(c.channel, c.index), std::nullopt);
    }
}

TEST(StripChart, ChannelSettingsStayWithinTheSixChannels)
{
    StripChart chart;
    chart.setChannelColor(2, QColor(0, 128, 0));
    chart.setChannelWidth(2, 6);
    chart.setChannelVisible(2, false);
    chart.setChannelColor(6, Qt::red); // ignored
    EXPECT_EQ(chart.channelColor(2), QColor(0, 128, 0));
    EXPECT_EQ(chart.channelWidth(2), 6);
    EXPECT_FALSE(chart.channelVisible(2));
    EXPECT_TRUE(chart.channelVisible(3));
    // An out-of-range channel reads back an invalid QColor, not a default colour.
    EXPECT_FALSE(chart.channelColor(6).isValid());
}

TEST(StripChart, AnUpdateBracketRedrawsOnceAtItsEnd)
{
    ShownChart shown;
    StripChart& chart = shown.chart;
    QSignalSpy replots(chart.plot(), &QCustomPlot::afterReplot);
    QApplication::processEvents();
    // Clearing after the drain keeps replots caused by showing the chart out of the count.
    replots.clear();

    chart.beginUpdate();
    chart.beginUpdate(); // nested brackets end with the outermost
    const int index = chart.addTimeIndex(1000.0);
    for (int channel = 0; channel < StripChart::ChannelCount; ++channel)
        chart.setValue(channel, index, channel * 10.0);
    // Neither the new index, the six values nor the range change replots while a bracket is open.
    chart.setYRange(0, 120);
    chart.endUpdate();
    QApplication::processEvents();
    EXPECT_EQ(replots.count(), 0) << "inner end does not redraw";

    chart.endUpdate();
    QApplication::processEvents();
    // A single replot covers everything changed inside both brackets.
    EXPECT_EQ(replots.count(), 1);

    chart.endUpdate(); // an unmatched end changes nothing
    QApplication::processEvents();
    EXPECT_EQ(replots.count(), 1);
}

TEST(StripChart, FollowingTimeKeepsTheWidthWithTheNewestAtTheRight)
{
    StripChart chart;
    chart.setXRange(100, 130);
    // followTime returns whether the range moved; a time equal to xMaximum leaves the range where
    // it is.
    EXPECT_FALSE(chart.followTime(130)) << "the right edge itself is still visible";
    EXPECT_DOUBLE_EQ(chart.xMaximum(), 130);
    // Worked case: the range 100 to 130 is 30 wide, and 130.5 passes the right edge, so both ends
    // shift by 0.5, giving 100.5 to 130.5.
    EXPECT_TRUE(chart.followTime(130.5));
    EXPECT_DOUBLE_EQ(chart.xMinimum(), 100.5);
    EXPECT_DOUBLE_EQ(chart.xMaximum(), 130.5);
}

TEST(StripChart, CursorReadsTheNearestIndexOfEachChannel)
{
    StripChart chart;
    EXPECT_EQ(chart.cursorIndex(), -1);
    EXPECT_EQ(chart.cursorValue(0), std::nullopt) << "empty chart";

    for (int i = 0; i < 4; ++i) {
        chart.addTimeIndex(10.0 * i); // 0, 10, 20, 30
        chart.setValue(0, i, 100.0 + i);
    }
    chart.setValue(1, 2, 7.0);

    struct Case
    {
        double time;
        int index;
    } cases[] = {{-5, 0}, {0, 0}, {4.9, 0}, {5, 0}, {5.1, 1}, {29, 3}, {30, 3}, {31, 3}};
    for (const Case& c : cases) {
        chart.setCursorTime(c.time);
        EXPECT_EQ(chart.cursorIndex(), c.index) << c.time;
        // Channel 0 holds 100 + i at every index, so the value read back also confirms the index.
        EXPECT_EQ(chart.cursorValue(0), 100.0 + c.index) << c.time;
    }
    chart.setCursorTime(19);
    EXPECT_EQ(chart.cursorValue(1), 7.0);
    chart.setCursorTime(11);
    // Time 11 is nearest to index 1, where channel 1 has no value.
    EXPECT_EQ(chart.cursorValue(1), std::nullopt) << "a gap reads as nothing";
}

// The cursor channel is the trace the cursor follows: the cursor stops only where that channel
// has a value, and its marker sits on that point.
TEST(StripChart, TheCursorFollowsItsChannel)
{
    StripChart chart;
    for (int i = 0; i < 4; ++i) {
        chart.addTimeIndex(10.0 * i); // 0, 10, 20, 30
        chart.setValue(0, i, 100.0 + i);
    }
    chart.setValue(2, 0, 7.0); // channel 3 has values at 0 and 30 only
    chart.setValue(2, 3, 9.0);
    chart.setMode(StripChart::Mode::Cursor);
    QSignalSpy moved(&chart, &StripChart::cursorChanged);

    // Channel 2 has values only at indexes 0 and 3 (times 0 and 30): 12 and the tie at 15 go to
    // index 0, and 19 and 40 go to index 3. Channel 4 has no values, so it takes the nearest index
    // of any kind and shows no marker.
    struct Case
    {
        int channel;
        double time;
        int index;
    } cases[] = {
        {0, 12, 1}, {0, 19, 2}, {2, 12, 0}, {2, 15, 0},
        {2, 19, 3}, {2, 40, 3}, {4, 19, 2}, // a channel without any value: the nearest index
    };
    for (const Case& c : cases) {
        chart.setCursorChannel(c.channel);
        chart.setCursorTime(c.time);
        EXPECT_EQ(chart.cursorIndex(), c.index) << c.channel << " at " << c.time;
        EXPECT_EQ(chart.cursorMarkerShown(), c.channel != 4) << c.channel;
        if (c.channel != 4) {
            // The marker sits at the index's time and at the channel's value there.
            EXPECT_EQ(chart.cursorMarkerPosition(),
                      QPointF(10.0 * c.index, *chart.value(c.channel, c.index)));
        }
    }
    // Choosing another channel moves the cursor onto it and tells the readout.
    chart.setCursorChannel(2);
    chart.setCursorTime(19);
    moved.clear();
    // From channel 2 at index 3, switching to channel 0 re-snaps time 19 to index 2 and emits
    // cursorChanged once.
    chart.setCursorChannel(0);
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(chart.cursorIndex(), 2);
    chart.setChannelVisible(0, false);
    EXPECT_FALSE(chart.cursorMarkerShown()) << "no marker on a hidden trace";
    chart.setChannelVisible(0, true);

    // Clearing the traces takes the cursor with them; other modes stay as they are.
    ASSERT_TRUE(chart.cursorShown());
    // clear hides the cursor and marker and turns Cursor mode back into Plot; ZoomBox survives a
    // clear, as the next lines check.
    chart.clear();
    EXPECT_FALSE(chart.cursorShown());
    EXPECT_FALSE(chart.cursorMarkerShown());
    EXPECT_EQ(chart.mode(), StripChart::Mode::Plot);
    chart.setMode(StripChart::Mode::ZoomBox);
    chart.clear();
    EXPECT_EQ(chart.mode(), StripChart::Mode::ZoomBox);
}

TEST(StripChart, MouseModesPlaceTheCursorZoomAndReport)
{
    ShownChart shown;
    StripChart& chart = shown.chart;
    chart.setXRange(0, 100);
    chart.setYRange(0, 120);
    chart.redraw();
    QWidget* plot = chart.plot();
    QCPAxis* x = chart.plot()->xAxis;
    QCPAxis* y = chart.plot()->yAxis;
    // The data point (40, 60) in widget pixels, taken after redraw so the axes already have their
    // set ranges.
    const QPoint at(static_cast<int>(x->coordToPixel(40)), static_cast<int>(y->coordToPixel(60)));

    QSignalSpy pressed(&chart, &StripChart::mousePressed);
    QSignalSpy cursorMoved(&chart, &StripChart::cursorChanged);

    // Plain plotting: a click is reported with its time and moves nothing.
    QTest::mouseClick(plot, Qt::LeftButton, {}, at);
    ASSERT_EQ(pressed.count(), 1);
    EXPECT_EQ(pressed.at(0).at(0).value<Qt::MouseButton>(), Qt::LeftButton);
    // The second signal argument is the time under the pointer, within one unit for pixel
    // rounding.
    EXPECT_NEAR(pressed.at(0).at(1).toDouble(), 40, 1.0);
    EXPECT_EQ(cursorMoved.count(), 0);

    chart.setMode(StripChart::Mode::Cursor);
    QTest::mouseClick(plot, Qt::LeftButton, {}, at);
    EXPECT_EQ(cursorMoved.count(), 1);
    EXPECT_NEAR(chart.cursorTime(), 40, 1.0);

    // A right-button box becomes the visible range.
    chart.setMode(StripChart::Mode::ZoomBox);
    const QPoint to(static_cast<int>(x->coordToPixel(60)), static_cast<int>(y->coordToPixel(20)));
    QTest::mousePress(plot, Qt::RightButton, {}, at);
    // The move is built and sent directly so that it carries RightButton among its held buttons
    // while the box is dragged.
    QMouseEvent move(QEvent::MouseMove, to, plot->mapToGlobal(to), Qt::NoButton, Qt::RightButton, {});
    QApplication::sendEvent(plot, &move);
    QTest::mouseRelease(plot, Qt::RightButton, {}, to);
    // The box from (40, 60) to (60, 20) gives x 40 to 60 and y 20 to 60; the y ends come out
    // ordered although the drag ran downward.
    EXPECT_NEAR(chart.xMinimum(), 40, 1.0);
    EXPECT_NEAR(chart.xMaximum(), 60, 1.0);
    EXPECT_NEAR(chart.yMinimum(), 20, 1.0);
    EXPECT_NEAR(chart.yMaximum(), 60, 1.0);

    QSignalSpy doubled(&chart, &StripChart::doubleClicked);
    QTest::mouseDClick(plot, Qt::LeftButton, {}, at);
    EXPECT_EQ(doubled.count(), 1);
}

TEST(StripChart, AutoScaleMovesOnlyTheEndsThatMayAdjust)
{
    struct Case
    {
        bool maxAdjust;
        bool minAdjust;
        bool upperMoves;
        bool lowerMoves;
    } cases[] = {{true, true, true, true},
                 {true, false, true, false},
                 {false, true, false, true},
                 {false, false, false, false}};
    for (const Case& c : cases) {
        StripChart chart;
        chart.setXRange(0, 10);
        // The wide range of -1000 to 1000 means an end that moves lands well inside 0 to 100.
        chart.setYRange(-1000, 1000);
        for (int i = 0; i < 3; ++i)
            chart.addTimeIndex(i);
        chart.setValue(0, 0, 20);
        chart.setValue(0, 1, 80);
        chart.setValue(1, 2, 5000); // hidden channels do not count
        chart.setChannelVisible(1, false);
        chart.setAutoScaleMaxAdjust(c.maxAdjust);
        chart.setAutoScaleMinAdjust(c.minAdjust);
        chart.setAutoScale(true);
        chart.redraw();
        // The visible data spans 20 to 80: an end allowed to adjust moves in to cover that span,
        // while one that is not stays at 1000 or -1000.
        EXPECT_EQ(chart.yMaximum() < 100, c.upperMoves) << c.maxAdjust << c.minAdjust << chart.yMaximum();
        EXPECT_EQ(chart.yMinimum() > 0, c.lowerMoves) << c.maxAdjust << c.minAdjust << chart.yMinimum();
        if (c.upperMoves) {
            EXPECT_GE(chart.yMaximum(), 80);
        }
        if (c.lowerMoves) {
            EXPECT_LE(chart.yMinimum(), 20);
        }
    }
}

TEST(StripChart, GridLegendAndAxesTakeTheirSettings)
{
    StripChart chart;
    chart.setGridStyle(StripChart::GridStyle::DashDot);
    EXPECT_TRUE(chart.plot()->xAxis->grid()->visible());
    // DashDot turns the grids on and maps to Qt::DashDotLine on the grid pen.
    EXPECT_EQ(chart.plot()->yAxis->grid()->pen().style(), Qt::DashDotLine);
    chart.setGridStyle(StripChart::GridStyle::None);
    EXPECT_FALSE(chart.plot()->xAxis->grid()->visible());
    EXPECT_FALSE(chart.plot()->yAxis->grid()->visible());

    chart.setLegendVisible(true);
    EXPECT_TRUE(chart.legendVisible());
    chart.setYTitle(QStringLiteral("%"));
    EXPECT_EQ(chart.yTitle(), QStringLiteral("%"));
    chart.setXDateTimeFormat(QStringLiteral("hh:mm:ss.zzz AP"));
    // After setXDateTimeFormat the x axis must carry a QCPAxisTickerDateTime holding the format;
    // otherwise the cast yields null and the test stops.
    auto ticker = chart.plot()->xAxis->ticker().dynamicCast<QCPAxisTickerDateTime>();
    ASSERT_TRUE(ticker);
    EXPECT_EQ(ticker->dateTimeFormat(), QStringLiteral("hh:mm:ss.zzz AP"));
}

TEST(StripChart, HintsOffKeepTheTextForLater)
{
    StripChart chart;
    chart.setHint(QStringLiteral("DRAW MODE"));
    EXPECT_EQ(chart.plot()->toolTip(), QStringLiteral("DRAW MODE"));
    chart.setHintsEnabled(false);
    EXPECT_TRUE(chart.plot()->toolTip().isEmpty());
    // A hint set while hints are off is kept rather than shown, and it appears once hints are
    // enabled again.
    chart.setHint(QStringLiteral("ZOOM MODE"));
    EXPECT_TRUE(chart.plot()->toolTip().isEmpty());
    chart.setHintsEnabled(true);
    EXPECT_EQ(chart.plot()->toolTip(), QStringLiteral("ZOOM MODE"));
}

TEST(StripChart, PaintsItsTracesOntoAnotherDevice)
{
    StripChart chart;
    chart.setXRange(0, 10);
    chart.setYRange(0, 10);
    chart.setChannelColor(0, QColor(255, 0, 0));
    chart.setChannelWidth(0, 8);
    for (int i = 0; i <= 10; ++i) {
        chart.addTimeIndex(i);
        chart.setValue(0, i, 5);
    }
    QImage image(300, 200, QImage::Format_ARGB32);
    image.fill(Qt::white);
    // The chart is never shown; render paints its traces into the whole image.
    chart.render(&image, image.width(), image.height());

    int red = 0;
    for (int yy = 0; yy < image.height(); ++yy)
        for (int xx = 0; xx < image.width(); ++xx)
            if (image.pixelColor(xx, yy) == QColor(255, 0, 0))
                ++red;
    // An 8-pixel trace at y = 5 running across 300 pixels leaves far more than 500 exactly red
    // pixels, even with softened edges.
    EXPECT_GT(red, 500) << "a thick red trace across the picture";
}
