#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

// The image as a GIF, its colours reduced to a palette of 256. Nothing when encoding failed
// (*error says why).
std::optional<QByteArray> EncodeGif(const QImage& image, QString* error);
