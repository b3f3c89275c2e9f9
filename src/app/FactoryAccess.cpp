/*
 * Decides whether a typed code unlocks factory mode. The code matches if its SHA-256 hex digest
 * equals the stored digest, or else if it equals the decimal text of the series' Wizard value.
 */
#include "app/FactoryAccess.h"

#include "datamodel/SeriesCatalogue.h"

#include <QCryptographicHash>

namespace {

// SHA-256 of the master code; the code itself is not kept in the program.
constexpr char MasterCodeDigest[] = "4c8fb6386151f98bc46d33d1d37e170ce2a1d67c3423c05120f4d58974298fd4";

} // namespace

std::optional<int> SeriesFactoryAccessValue(const RecordList<Drive_Series_Rec>& series, int seriesIndex)
{
    const Drive_Series_Rec* s = series.find(seriesIndex);
    if (!s)
        return std::nullopt;
    return s->Wizard;
}

bool IsFactoryAccessCode(const QString& code, const std::optional<int>& seriesAccessValue)
{
    const QByteArray digest = QCryptographicHash::hash(code.toUtf8(), QCryptographicHash::Sha256).toHex();
    if (digest == MasterCodeDigest)
        return true;
    // Without a series value, only the master code works. "07" does not match a value of 7,
    // because QString::number gives "7".
    return seriesAccessValue && code == QString::number(*seriesAccessValue);
}
