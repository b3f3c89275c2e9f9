/*
 * Wraps a QCustomPlot that has six graphs, one per channel, over the shared time list times_.
 * addTimeIndex appends a NaN point to every graph, so the i-th point of each graph belongs to
 * index i, and setValue overwrites that point in place. Most setters end in changed(), which waits
 * for endUpdate() inside a beginUpdate() bracket and otherwise fits the Y axis and queues a
 * replot. The measuring cursor keeps only the time it was given; placeCursor() works out its
 * index, line and marker again whenever the mode, the channel or the data change. Mouse events
 * reach handleMouse() through an event filter on the plot, before the plot sees them.
 */
#include "platform/windows/StripChart.h"

#include <QMouseEvent>
#include <QRubberBand>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <qcustomplot.h>

namespace {

// A NaN value, which the graph draws as a break in the line and value() reads back as no value.
constexpr double Gap = std::numeric_limits<double>::quiet_NaN();

bool validChannel(int channel)
{
    return channel >= 0 && channel < StripChart::ChannelCount;
}

// Solid and None both fall through to a solid pen; setGridStyle hides the grid for None instead of
// changing the pen.
Qt::PenStyle penStyle(StripChart::GridStyle style)
{
    switch (style) {
    case StripChart::GridStyle::Dash:
        return Qt::DashLine;
    case StripChart::GridStyle::Dot:
        return Qt::DotLine;
    case StripChart::GridStyle::DashDot:
        return Qt::DashDotLine;
    case StripChart::GridStyle::DashDotDot:
        return Qt::DashDotDotLine;
    case StripChart::GridStyle::Solid:
    case StripChart::GridStyle::None:
        break;
    }
    return Qt::SolidLine;
}

} // namespace

StripChart::StripChart(QWidget* parent) : QWidget(parent), plot_(new QCustomPlot(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(plot_);

    // Each graph's index equals its channel number, which graph() relies on; the default names 1
    // to 6 show in the legend.
    for (int channel = 0; channel < ChannelCount; ++channel) {
        QCPGraph* g = plot_->addGraph();
        g->setPen(QPen(Qt::black, 2));
        g->setName(QString::number(channel + 1));
        g->setAdaptiveSampling(true);
    }
    setXDateTimeFormat(QStringLiteral("hh:mm:ss.zzz"));
    plot_->axisRect()->setRangeDrag(Qt::Horizontal | Qt::Vertical);
    plot_->axisRect()->setRangeZoom(Qt::Horizontal | Qt::Vertical);

    cursorLine_ = new QCPItemStraightLine(plot_);
    cursorLine_->setVisible(false);
    cursorLine_->setPen(QPen(cursorColor_, 1));
    cursorLine_->setSelectable(false);
    cursorMarker_ = new QCPItemTracer(plot_);
    cursorMarker_->setVisible(false);
    cursorMarker_->setStyle(QCPItemTracer::tsCircle);
    cursorMarker_->setSize(9);
    cursorMarker_->setPen(QPen(cursorColor_, 1.5));
    cursorMarker_->setSelectable(false);

    // The filter lets handleMouse() see the plot's mouse events first. Without tracking, moves
    // arrive only while a button is held, which is all the zoom box and the cursor drag need.
    plot_->installEventFilter(this);
    plot_->setMouseTracking(false);
}

StripChart::~StripChart() = default;

// Gives null for a channel outside 0..5, so every per-channel setter does nothing and every getter
// returns its default.
QCPGraph* StripChart::graph(int channel) const
{
    return validChannel(channel) ? plot_->graph(channel) : nullptr;
}

// Inside a bracket this only notes that a redraw is owed. Outside one it fits the Y axis first, so
// the queued replot shows the fitted range, and several changes in one event-loop pass share a
// single redraw.
void StripChart::changed()
{
    if (updateDepth_ > 0) {
        pending_ = true;
        return;
    }
    if (autoScale_)
        applyAutoScale();
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

// Unlike changed(), this ignores any open bracket and repaints at once.
void StripChart::redraw()
{
    if (autoScale_)
        applyAutoScale();
    plot_->replot(QCustomPlot::rpImmediateRefresh);
}

void StripChart::beginUpdate()
{
    ++updateDepth_;
}

void StripChart::endUpdate()
{
    // An endUpdate() without a matching beginUpdate() is ignored, so the depth never goes
    // negative; only the outermost call that finds a change pending redraws.
    if (updateDepth_ == 0)
        return;
    if (--updateDepth_ == 0 && pending_) {
        pending_ = false;
        changed();
    }
}

void StripChart::setChannelColor(int channel, const QColor& color)
{
    if (QCPGraph* g = graph(channel)) {
        QPen pen = g->pen();
        pen.setColor(color);
        g->setPen(pen);
        changed();
    }
}

QColor StripChart::channelColor(int channel) const
{
    const QCPGraph* g = graph(channel);
    return g ? g->pen().color() : QColor();
}

void StripChart::setChannelWidth(int channel, int width)
{
    if (QCPGraph* g = graph(channel)) {
        QPen pen = g->pen();
        // Widths below 1 become 1; for example, 0 and -3 both draw as 1.
        pen.setWidth(std::max(1, width));
        g->setPen(pen);
        changed();
    }
}

int StripChart::channelWidth(int channel) const
{
    const QCPGraph* g = graph(channel);
    return g ? g->pen().width() : 0;
}

void StripChart::setChannelVisible(int channel, bool visible)
{
    if (QCPGraph* g = graph(channel)) {
        g->setVisible(visible);
        // The marker hides while its channel is hidden, so the cursor is placed again.
        placeCursor();
        changed();
    }
}

bool StripChart::channelVisible(int channel) const
{
    const QCPGraph* g = graph(channel);
    return g && g->visible();
}

void StripChart::setChannelName(int channel, const QString& name)
{
    if (QCPGraph* g = graph(channel)) {
        g->setName(name);
        changed();
    }
}

QString StripChart::channelName(int channel) const
{
    const QCPGraph* g = graph(channel);
    return g ? g->name() : QString();
}

int StripChart::addTimeIndex(double time)
{
    // NaN and times before the newest index are refused. times_ must stay sorted for
    // nearestIndex's binary search, and points appended in key order keep their position equal to
    // their index. With times 1 and 2, adding 1.5 gives -1 and adding 2 gives index 2.
    if (std::isnan(time) || (!times_.empty() && time < times_.back()))
        return -1;
    times_.push_back(time);
    // Every channel gets a point at each index, a gap until a value arrives, so that index i is the
    // i-th point of every trace.
    for (int channel = 0; channel < ChannelCount; ++channel)
        plot_->graph(channel)->data()->add(QCPGraphData(time, Gap));
    changed();
    return static_cast<int>(times_.size()) - 1;
}

double StripChart::timeAt(int index) const
{
    if (index < 0 || index >= timeIndexCount())
        return Gap;
    return times_[static_cast<size_t>(index)];
}

bool StripChart::setValue(int channel, int index, double value)
{
    QCPGraph* g = graph(channel);
    if (!g || index < 0 || index >= timeIndexCount())
        return false;
    (g->data()->begin() + index)->value = value;
    changed();
    return true;
}

std::optional<double> StripChart::value(int channel, int index) const
{
    const QCPGraph* g = graph(channel);
    if (!g || index < 0 || index >= timeIndexCount())
        return std::nullopt;
    const double v = (g->data()->constBegin() + index)->value;
    if (std::isnan(v))
        return std::nullopt;
    return v;
}

void StripChart::clear()
{
    times_.clear();
    for (int channel = 0; channel < ChannelCount; ++channel)
        plot_->graph(channel)->data()->clear();
    // The cursor measured the traces just dropped: it goes with them, as the right button takes it.
    if (mode_ == Mode::Cursor)
        mode_ = Mode::Plot;
    placeCursor();
    changed();
}

void StripChart::setXRange(double minimum, double maximum)
{
    plot_->xAxis->setRange(minimum, maximum);
    changed();
}

double StripChart::xMinimum() const
{
    return plot_->xAxis->range().lower;
}

double StripChart::xMaximum() const
{
    return plot_->xAxis->range().upper;
}

bool StripChart::followTime(double time)
{
    const QCPRange range = plot_->xAxis->range();
    // The negated comparison also returns false for a NaN time. With the range 10..20 and a time
    // of 25, the range becomes 15..25.
    if (!(time > range.upper))
        return false;
    setXRange(time - range.size(), time);
    return true;
}

void StripChart::setXDateTimeFormat(const QString& format)
{
    dateTimeFormat_ = format;
    // The ticker holds both the format and the time spec, so a new one is built whenever either of
    // them changes.
    QSharedPointer<QCPAxisTickerDateTime> ticker(new QCPAxisTickerDateTime);
    ticker->setDateTimeFormat(format);
    ticker->setDateTimeSpec(timeSpec_);
    plot_->xAxis->setTicker(ticker);
    changed();
}

void StripChart::setXTimeSpec(Qt::TimeSpec zone)
{
    timeSpec_ = zone;
    setXDateTimeFormat(dateTimeFormat_);
}

QString StripChart::xDateTimeFormat() const
{
    return dateTimeFormat_;
}

void StripChart::setYRange(double minimum, double maximum)
{
    plot_->yAxis->setRange(minimum, maximum);
    changed();
}

double StripChart::yMinimum() const
{
    return plot_->yAxis->range().lower;
}

double StripChart::yMaximum() const
{
    return plot_->yAxis->range().upper;
}

void StripChart::setYTitle(const QString& title)
{
    plot_->yAxis->setLabel(title);
    changed();
}

QString StripChart::yTitle() const
{
    return plot_->yAxis->label();
}

void StripChart::setLegendVisible(bool visible)
{
    plot_->legend->setVisible(visible);
    changed();
}

bool StripChart::legendVisible() const
{
    return plot_->legend->visible();
}

void StripChart::setGridStyle(GridStyle style)
{
    gridStyle_ = style;
    const bool shown = style != GridStyle::None;
    for (QCPAxis* axis : {plot_->xAxis, plot_->yAxis}) {
        QPen pen = axis->grid()->pen();
        pen.setStyle(penStyle(style));
        axis->grid()->setPen(pen);
        axis->grid()->setVisible(shown);
    }
    changed();
}

void StripChart::setAutoScale(bool on)
{
    autoScale_ = on;
    changed();
}

void StripChart::applyAutoScale()
{
    // With neither end allowed to move, there is nothing to fit.
    if (!autoMax_ && !autoMin_)
        return;
    bool any = false;
    QCPRange total;
    const QCPRange keys = plot_->xAxis->range();
    for (int channel = 0; channel < ChannelCount; ++channel) {
        QCPGraph* g = plot_->graph(channel);
        if (!g->visible())
            continue;
        bool found = false;
        // Only visible channels count, and only their points within the visible time range.
        const QCPRange r = g->getValueRange(found, QCP::sdBoth, keys);
        if (!found)
            continue;
        if (!any)
            total = r;
        else
            total.expand(r);
        any = true;
    }
    if (!any)
        return;
    // The padding is 5% of the data's span, so values 10..30 give 9..31. A flat trace has no span,
    // so it is padded by 5% of its level but by at least 1: all values at 200 give 190..210, and
    // all at 0 give -1..1.
    const double margin =
        total.size() > 0 ? total.size() * 0.05 : std::max(1.0, std::fabs(total.upper) * 0.05);
    QCPRange y = plot_->yAxis->range();
    if (autoMax_)
        y.upper = total.upper + margin;
    if (autoMin_)
        y.lower = total.lower - margin;
    // An end that is not adjusted keeps its old value, which can invert the pair. For example, a
    // fixed minimum of 50 under data that tops out at 20 gives an upper end below 50, and then the
    // axis keeps its range.
    if (y.lower < y.upper)
        plot_->yAxis->setRange(y);
}

void StripChart::setMode(Mode mode)
{
    mode_ = mode;
    // Only ScrollXY lets the left button drag the range. Leaving ZoomBox also hides a half-drawn
    // box.
    plot_->setInteraction(QCP::iRangeDrag, mode == Mode::ScrollXY);
    if (mode != Mode::ZoomBox && rubberBand_)
        rubberBand_->hide();
    placeCursor();
    changed();
}

void StripChart::setCursorChannel(int channel)
{
    // A bad or unchanged channel is ignored and sends no signal.
    if (!validChannel(channel) || channel == cursorChannel_)
        return;
    cursorChannel_ = channel;
    // The cursor may stand elsewhere on the new channel's trace.
    placeCursor();
    changed();
    if (mode_ == Mode::Cursor)
        emit cursorChanged();
}

void StripChart::setCursorColor(const QColor& color)
{
    cursorColor_ = color;
    cursorLine_->setPen(QPen(color, 1));
    cursorMarker_->setPen(QPen(color, 1.5));
    changed();
}

void StripChart::setCursorTime(double time)
{
    // Only the requested time is stored; the index is derived from it each time. A later channel
    // change or new data can therefore move the cursor without losing the time the user chose.
    cursorTime_ = time;
    placeCursor();
    changed();
    emit cursorChanged();
}

void StripChart::placeCursor()
{
    const int index = cursorIndex();
    // On an empty chart the index is -1 and the line stands at the raw time; value() then gives
    // nothing, so the marker stays hidden.
    const double at = index < 0 ? cursorTime_ : times_[static_cast<size_t>(index)];
    // Two points at the same time with different values make the line vertical across the whole
    // axis.
    cursorLine_->point1->setCoords(at, 0);
    cursorLine_->point2->setCoords(at, 1);
    const bool shown = mode_ == Mode::Cursor;
    cursorLine_->setVisible(shown);
    const std::optional<double> v = value(cursorChannel_, index);
    cursorMarker_->position->setCoords(at, v.value_or(0));
    cursorMarker_->setVisible(shown && v && channelVisible(cursorChannel_));
}

int StripChart::nearestIndex(double time) const
{
    if (times_.empty())
        return -1;
    // lower_bound finds the first time not below the given one, so only that index or the one
    // before it can be nearest. With times 10, 20 and 30: 15 ties and gives 0, 26 gives 2, 5 gives
    // 0 and 40 gives 2.
    const auto it = std::lower_bound(times_.begin(), times_.end(), time);
    if (it == times_.begin())
        return 0;
    if (it == times_.end())
        return timeIndexCount() - 1;
    const auto before = it - 1;
    // Ties go to the earlier index, the one the user has seen longest.
    const auto nearest = (time - *before) <= (*it - time) ? before : it;
    return static_cast<int>(nearest - times_.begin());
}

int StripChart::cursorIndex() const
{
    const int nearest = nearestIndex(cursorTime_);
    if (nearest < 0 || value(cursorChannel_, nearest))
        return nearest;
    // Out to both sides for the closest index at which the cursor channel has a value.
    int best = -1;
    // Each side's search stops at its first index with a value, and the later index wins only when
    // it is strictly closer in time. With times 10, 20 and 30, values only at indexes 0 and 2, and
    // the cursor at 21, index 0 is 11 away and index 2 is 9 away, so the cursor stands at 2.
    for (int i = nearest - 1; i >= 0; --i)
        if (value(cursorChannel_, i)) {
            best = i;
            break;
        }
    for (int i = nearest + 1; i < timeIndexCount(); ++i)
        if (value(cursorChannel_, i)) {
            const double later = times_[static_cast<size_t>(i)] - cursorTime_;
            if (best < 0 || later < cursorTime_ - times_[static_cast<size_t>(best)])
                best = i;
            break;
        }
    // When the channel has no value anywhere, the plain nearest index is used.
    return best < 0 ? nearest : best;
}

bool StripChart::cursorShown() const
{
    return cursorLine_->visible();
}

bool StripChart::cursorMarkerShown() const
{
    return cursorMarker_->visible();
}

QPointF StripChart::cursorMarkerPosition() const
{
    return cursorMarker_->position->coords();
}

std::optional<double> StripChart::cursorValue(int channel) const
{
    // The index comes from the cursor channel, so another channel can read as a gap where the
    // cursor stands.
    return value(channel, cursorIndex());
}

void StripChart::setHintsEnabled(bool on)
{
    hintsEnabled_ = on;
    // An empty tool tip turns the tip off, while hint_ keeps the text for when hints come back on.
    plot_->setToolTip(on ? hint_ : QString());
}

void StripChart::setHint(const QString& hint)
{
    hint_ = hint;
    if (hintsEnabled_)
        plot_->setToolTip(hint);
}

void StripChart::render(QPaintDevice* device, int width, int height)
{
    // No replot runs before drawing to the device, so the Y axis is fitted here.
    if (autoScale_)
        applyAutoScale();
    QCPPainter painter(device);
    plot_->toPainter(&painter, width, height);
}

bool StripChart::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true keeps the event from the plot.
    if (watched == plot_ && handleMouse(event))
        return true;
    return QWidget::eventFilter(watched, event);
}

bool StripChart::handleMouse(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint pos = e->position().toPoint();
        // A right press in ZoomBox starts an empty box at the press point, and a left press in
        // Cursor mode moves the cursor to the time under the mouse.
        if (mode_ == Mode::ZoomBox && e->button() == Qt::RightButton) {
            if (!rubberBand_)
                rubberBand_ = new QRubberBand(QRubberBand::Rectangle, plot_);
            rubberOrigin_ = pos;
            rubberBand_->setGeometry(QRect(pos, QSize()));
            rubberBand_->show();
        } else if (mode_ == Mode::Cursor && e->button() == Qt::LeftButton) {
            setCursorTime(plot_->xAxis->pixelToCoord(pos.x()));
        }
        // Every press is reported after any cursor move, and the press still reaches the plot.
        emit mousePressed(e->button(), plot_->xAxis->pixelToCoord(pos.x()));
        return false;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint pos = e->position().toPoint();
        // normalized() lets the box be dragged up or to the left of its start.
        if (rubberBand_ && rubberBand_->isVisible())
            rubberBand_->setGeometry(QRect(rubberOrigin_, pos).normalized());
        else if (mode_ == Mode::Cursor && (e->buttons() & Qt::LeftButton))
            setCursorTime(plot_->xAxis->pixelToCoord(pos.x()));
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (rubberBand_ && rubberBand_->isVisible() && e->button() == Qt::RightButton) {
            rubberBand_->hide();
            const QRect box = QRect(rubberOrigin_, e->position().toPoint()).normalized();
            // A box of 2 pixels or less in either direction counts as a click and changes no
            // range. Screen y grows downward, so the box's bottom gives the lower Y value.
            if (box.width() > 2 && box.height() > 2) {
                plot_->xAxis->setRange(plot_->xAxis->pixelToCoord(box.left()),
                                       plot_->xAxis->pixelToCoord(box.right()));
                plot_->yAxis->setRange(plot_->yAxis->pixelToCoord(box.bottom()),
                                       plot_->yAxis->pixelToCoord(box.top()));
                changed();
            }
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonDblClick:
        emit doubleClicked();
        return false;
    default:
        return false;
    }
}
