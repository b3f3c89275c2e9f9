#include "support/PeakMemory.h"

#include <QFile>

namespace PeakMemory {

bool reset()
{
    // "5" clears the peak resident set size (Linux 4.0 and later).
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

namespace {

// A line "Name:  1234 kB" of the process's status.
qint64 statusKiB(const QByteArray& name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

} // namespace

qint64 peakBytes()
{
    return statusKiB("VmHWM") * 1024;
}

qint64 residentBytes()
{
    return statusKiB("VmRSS") * 1024;
}

} // namespace PeakMemory
