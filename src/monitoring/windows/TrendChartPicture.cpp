#include "monitoring/windows/TrendChartPicture.h"

#include "platform/windows/StripChart.h"

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <memory>

ReportPicture TrendChartPicture(StripChart* chart)
{
    const QSize size(std::max(chart->width(), 600), std::max(chart->height(), 260));
    const double widthMm = 180;
    const double heightMm = std::clamp(widthMm * size.height() / size.width(), 60.0, 130.0);
    auto drawn = std::make_shared<QImage>();
    QPointer<StripChart> source(chart);
    return {QSizeF(widthMm, heightMm), [drawn, source, size](QPainter& painter, const QRectF& rect) {
                if (drawn->isNull()) {
                    // As sharp as the output, up to three times the screen's detail: the chart's
                    // own drawing does not survive being recorded and replayed at another scale.
                    const double outputWidth = painter.deviceTransform().mapRect(rect).width();
                    const double ratio = std::clamp(outputWidth / size.width(), 1.0, 3.0);
                    *drawn = QImage((QSizeF(size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
                    drawn->setDevicePixelRatio(ratio);
                    drawn->fill(Qt::white);
                    if (source)
                        source->render(drawn.get(), size.width(), size.height());
                }
                painter.drawImage(rect, *drawn);
            }};
}
