// updatesign KEY.pem CONTROLFILE [SIGNATUREFILE]
//
// Checks that the control file parses, signs its exact bytes with the Ed25519 private key in
// KEY.pem and writes the base64 signature to SIGNATUREFILE (default: CONTROLFILE + ".sig").
// Exit 0 on success, 1 on a refused control file or key, 2 on bad usage.
#include "app/UpdateControlFile.h"
#include "app/UpdateSignature.h"
#include "platform/AtomicFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

namespace {

bool readAll(const QString& path, qint64 limit, QByteArray* bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.read(limit + 1);
    return bytes->size() <= limit;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2 || args.size() > 3) {
        err << "usage: updatesign KEY.pem CONTROLFILE [SIGNATUREFILE]\n";
        return 2;
    }
    QByteArray key, control;
    if (!readAll(args[0], 64 * 1024, &key)) {
        err << "updatesign: cannot read the key " << args[0] << "\n";
        return 1;
    }
    if (!readAll(args[1], UpdateControlFile::MaxBytes, &control)) {
        err << "updatesign: cannot read " << args[1] << " (or it is larger than "
            << UpdateControlFile::MaxBytes << " bytes)\n";
        return 1;
    }
    UpdateControlFile parsed;
    QString why;
    if (!UpdateControlFile::parse(control, &parsed, &why)) {
        err << "updatesign: " << args[1] << ": " << why << "\n";
        return 1;
    }
    const QByteArray signature = UpdateSignature::sign(control, key, &why);
    if (signature.isEmpty()) {
        err << "updatesign: " << why << "\n";
        return 1;
    }
    const QString out = args.size() == 3 ? args[2] : args[1] + QStringLiteral(".sig");
    if (!WriteFileAtomically(out, signature, &why)) {
        err << "updatesign: " << out << ": " << why << "\n";
        return 1;
    }
    return 0;
}
