// Feeds arbitrary bytes to the RTF reader, writes what it read and reads that again. Any outcome
// is fine except a crash, a hang, undefined behaviour, a read without a document, or a document
// that changes when written and read once more after the first normalising trip.
#include "platform/RtfReader.h"
#include "platform/RtfWriter.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const RtfReadResult first = ReadRtf(input);
    if (first.refused)
        return 0;
    if (first.document.paragraphs.empty())
        abort();
    const QByteArray written = WriteRtf(first.document);
    const RtfReadResult second = ReadRtf(written);
    if (!second.isRtf || !second.skipped.isEmpty() || second.document.paragraphs.empty())
        abort();
    if (ReadRtf(WriteRtf(second.document)).document != second.document)
        abort();
    return 0;
}
