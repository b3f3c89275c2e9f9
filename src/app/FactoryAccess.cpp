#include "app/FactoryAccess.h"

#include "datamodel/DriveNetwork.h"
#include "datamodel/SeriesCatalogue.h"

#include <QCryptographicHash>

bool PasswordAccepted = false;
bool PasswordPrompt = true;

namespace {

// SHA-256 of the master code; the code itself is not kept in the program.
constexpr char MasterCodeDigest[] = "4c8fb6386151f98bc46d33d1d37e170ce2a1d67c3423c05120f4d58974298fd4";

// The series' factory access value, read only from the list itself.
std::optional<int> seriesListValue(int seriesIndex)
{
    const Drive_Series_Rec* series = Series_List.find(seriesIndex);
    if (!series)
        return std::nullopt;
    return series->Wizard;
}

SeriesAccessValue& lookup()
{
    static SeriesAccessValue value = seriesListValue;
    return value;
}

} // namespace

void SetSeriesAccessValue(SeriesAccessValue value)
{
    lookup() = value ? std::move(value) : SeriesAccessValue(seriesListValue);
}

bool IsFactoryAccessCode(const QString& code)
{
    const QByteArray digest = QCryptographicHash::hash(code.toUtf8(), QCryptographicHash::Sha256).toHex();
    if (digest == MasterCodeDigest)
        return true;
    const int series = CurrentDriveRecord().Series_Index;
    if (series < 1)
        return false;
    const std::optional<int> value = lookup()(series);
    return value && code == QString::number(*value);
}
