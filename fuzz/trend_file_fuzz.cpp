// Feeds arbitrary bytes to the trend file reader: the scan of every line, then the load of the
// records onto the time axis. A refusal is fine; a crash, a hang, undefined behaviour, a refusal
// without its message, or a load whose times run backwards are not.
#include "monitoring/TrendFileReader.h"

#include <QDate>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TrendScan scan;
    TrendReadFailure failure;
    if (!Scan_Trend_File(bytes, scan, failure)) {
        if (failure.kind == TrendReadError::None || TrendReadMessage(failure).isEmpty())
            std::abort(); // every refusal says why
        return 0;
    }
    TrendRecords records;
    if (!Load_Trend_Data(scan, QDate(2026, 12, 12), records, failure)) {
        if (TrendReadMessage(failure).isEmpty())
            std::abort();
        return 0;
    }
    if (records.times.empty() || records.times.size() > 50000)
        std::abort();
    for (size_t k = 1; k < records.times.size(); ++k)
        if (records.times[k] < records.times[k - 1])
            std::abort(); // the chart takes times in order only
    for (const auto& column : records.values) {
        if (column.size() != records.times.size())
            std::abort();
        for (double v : column)
            if (!std::isfinite(v))
                std::abort();
    }
    return 0;
}
