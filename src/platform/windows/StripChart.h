#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

class QCustomPlot;
class QCPGraph;
class QCPItemStraightLine;
class QCPItemTracer;
class QPaintDevice;
class QRubberBand;

// A six-channel strip chart over a shared list of time indexes. Times are seconds since the Unix
// epoch (local time on the axis); each channel holds at most one value per time index, and an index
// without a value is a gap in that channel's trace.
//
// Bulk changes go between beginUpdate() and endUpdate(): the chart is redrawn once, when the
// outermost endUpdate() runs. Changes outside such a bracket redraw at once.
class StripChart : public QWidget
{
    Q_OBJECT

public:
    static constexpr int ChannelCount = 6;

    // What the mouse does on the plot.
    enum class Mode
    {
        Plot,     // nothing: plain plotting
        ZoomBox,  // the right button draws a box that becomes the visible range
        ScrollXY, // the left button drags the visible range
        Cursor,   // the left button places the measuring cursor
    };

    enum class GridStyle
    {
        Solid,
        Dash,
        Dot,
        DashDot,
        DashDotDot,
        None,
    };

    explicit StripChart(QWidget* parent = nullptr);
    ~StripChart() override;

    // Channels are numbered 0..5; a number outside that range is ignored (reads give defaults).
    void setChannelColor(int channel, const QColor& color);
    QColor channelColor(int channel) const;
    void setChannelWidth(int channel, int width);
    int channelWidth(int channel) const;
    void setChannelVisible(int channel, bool visible);
    bool channelVisible(int channel) const;
    void setChannelName(int channel, const QString& name); // shown in the legend
    QString channelName(int channel) const;

    // Appends a time index and returns its number (from 0), or -1 when the time lies before the
    // newest index (equal times are accepted).
    int addTimeIndex(double time);
    int timeIndexCount() const { return static_cast<int>(times_.size()); }
    double timeAt(int index) const;

    // The channel's value at an index; false for a bad channel or index.
    bool setValue(int channel, int index, double value);
    // Nothing when the channel has no value there (a gap), or for a bad channel or index.
    std::optional<double> value(int channel, int index) const;

    // Drops every time index and value, and the measuring cursor (Cursor mode becomes Plot); axes
    // and channel settings stay.
    void clear();

    void beginUpdate();
    void endUpdate();
    void redraw();

    void setXRange(double minimum, double maximum);
    double xMinimum() const;
    double xMaximum() const;
    // Shifts the visible range so that `time` sits at its right edge when it lies beyond it; the
    // width stays. Returns whether it moved.
    bool followTime(double time);
    // The axis labels' format (QDateTime format text, for example "hh:mm:ss.zzz").
    void setXDateTimeFormat(const QString& format);
    QString xDateTimeFormat() const;
    // Whether the axis labels show times as local time (the default) or as given (UTC), for times
    // that were recorded as a wall clock's reading.
    void setXTimeSpec(Qt::TimeSpec zone);
    Qt::TimeSpec xTimeSpec() const { return timeSpec_; }

    void setYRange(double minimum, double maximum);
    double yMinimum() const;
    double yMaximum() const;
    void setYTitle(const QString& title);
    QString yTitle() const;

    void setLegendVisible(bool visible);
    bool legendVisible() const;
    void setGridStyle(GridStyle style);
    GridStyle gridStyle() const { return gridStyle_; }

    // With auto-scaling on, every redraw fits the Y axis to the values of the visible channels in
    // the visible time range; each end moves only while its adjust flag is set.
    void setAutoScale(bool on);
    bool autoScale() const { return autoScale_; }
    void setAutoScaleMaxAdjust(bool on) { autoMax_ = on; }
    bool autoScaleMaxAdjust() const { return autoMax_; }
    void setAutoScaleMinAdjust(bool on) { autoMin_ = on; }
    bool autoScaleMinAdjust() const { return autoMin_; }

    void setMode(Mode mode);
    Mode mode() const { return mode_; }

    // The measuring cursor: a vertical line, shown in Cursor mode, at the time index nearest to the
    // time it was put at. The cursor channel is the trace it follows: it stops only at indexes where
    // that channel has a value (any index while the channel has none), and a marker shows the
    // channel's point there.
    void setCursorChannel(int channel);
    int cursorChannel() const { return cursorChannel_; }
    void setCursorColor(const QColor& color);
    QColor cursorColor() const { return cursorColor_; }
    void setCursorTime(double time);
    double cursorTime() const { return cursorTime_; }
    // The index the cursor stands at; -1 when the chart is empty.
    int cursorIndex() const;
    // The channel's value at the index nearest to the cursor; nothing in a gap or on an empty chart.
    std::optional<double> cursorValue(int channel) const;

    // Tool tips on the plot; the text is kept while hints are off.
    void setHintsEnabled(bool on);
    void setHint(const QString& hint);
    QString hint() const { return hint_; }

    // Draws the chart as it stands onto any paint device (a printer page, a picture, an image).
    void render(QPaintDevice* device, int width, int height);

    // The plot itself, for the benchmark's like-for-like comparison.
    QCustomPlot* plot() const { return plot_; }

    // The cursor line and the marker on the cursor channel's trace (for tests): shown, and where.
    bool cursorShown() const;
    bool cursorMarkerShown() const;
    QPointF cursorMarkerPosition() const;

signals:
    // A press on the plot, with the time under the mouse.
    void mousePressed(Qt::MouseButton button, double time);
    void doubleClicked();
    void cursorChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCPGraph* graph(int channel) const;
    void changed();
    void applyAutoScale();
    void placeCursor();
    int nearestIndex(double time) const;
    bool handleMouse(QEvent* event);

    QCustomPlot* plot_ = nullptr;
    QCPItemStraightLine* cursorLine_ = nullptr;
    QCPItemTracer* cursorMarker_ = nullptr;
    QPointer<QRubberBand> rubberBand_;
    QPoint rubberOrigin_;
    std::vector<double> times_;
    int updateDepth_ = 0;
    bool pending_ = false;
    GridStyle gridStyle_ = GridStyle::Solid;
    bool autoScale_ = false;
    bool autoMax_ = true;
    bool autoMin_ = true;
    Mode mode_ = Mode::Plot;
    int cursorChannel_ = 0;
    QColor cursorColor_ = Qt::black;
    double cursorTime_ = 0;
    bool hintsEnabled_ = true;
    QString hint_;
    QString dateTimeFormat_;
    Qt::TimeSpec timeSpec_ = Qt::LocalTime;
};
