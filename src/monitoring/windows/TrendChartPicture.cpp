#include "monitoring/windows/TrendChartPicture.h"

#include "platform/windows/StripChart.h"

#include <QPainter>
#include <QPicture>
#include <QPointer>
#include <algorithm>
#include <memory>
#include <optional>

ReportPicture TrendChartPicture(StripChart* chart)
{
    const QSize size(std::max(chart->width(), 600), std::max(chart->height(), 260));
    const double widthMm = 180;
    const double heightMm = std::clamp(widthMm * size.height() / size.width(), 60.0, 130.0);
    auto recorded = std::make_shared<std::optional<QPicture>>();
    QPointer<StripChart> source(chart);
    return {QSizeF(widthMm, heightMm), [recorded, source, size](QPainter& painter, const QRectF& rect) {
                if (!*recorded) {
                    recorded->emplace();
                    if (source)
                        source->render(&**recorded, size.width(), size.height());
                }
                painter.save();
                painter.translate(rect.topLeft());
                painter.scale(rect.width() / size.width(), rect.height() / size.height());
                painter.drawPicture(0, 0, **recorded);
                painter.restore();
            }};
}
