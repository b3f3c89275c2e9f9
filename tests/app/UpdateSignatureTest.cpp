/*
 * Tests the update signature helpers and the command-line signer against fixed PEM key fixtures.
 * The first test signs a short control text, checks that verify accepts it, and then checks that
 * each single change to message, signature or key is refused. The second test runs the signer as a
 * separate process and checks its exit codes and where the .sig file is written.
 */
#include "app/UpdateSignature.h"

#include "support/TempFolder.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

QByteArray fixture(const char* name)
{
    // Fixtures are read from the source tree. A missing file gives an empty array, so the checks
    // that follow fail instead of crashing.
    QFile f(QStringLiteral(CORVANEL_SOURCE_DIR "/tests/fixtures/update/") + QString::fromLatin1(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(UpdateSignature, OnlyTheExactBytesSignedByTheKeyPass)
{
    const QByteArray privateKey = fixture("test-private.pem");
    const QByteArray publicKey = UpdateSignature::publicKeyFromPem(fixture("test-public.pem"));
    ASSERT_EQ(publicKey.size(), UpdateSignature::PublicKeyBytes);
    // The public key taken from the private PEM must match the one in the public PEM.
    EXPECT_EQ(UpdateSignature::publicKeyFromPem(privateKey), publicKey);

    const QByteArray message = "[update]\nformat=1\nversion=1\n";
    const QByteArray signature = UpdateSignature::sign(message, privateKey);
    ASSERT_FALSE(signature.isEmpty());
    EXPECT_TRUE(UpdateSignature::verify(message, signature, publicKey));
    // Spaces before the base64 signature and a CRLF after it must not affect verification.
    EXPECT_TRUE(UpdateSignature::verify(message, "  " + signature.trimmed() + "\r\n", publicKey));

    QByteArray flippedMessage = message;
    // This replaces the 1 in version=1, so the length and the final newline stay the same.
    flippedMessage[flippedMessage.size() - 2] = '2';
    QByteArray flippedSignature = QByteArray::fromBase64(signature);
    // The bit is flipped after decoding, so the signature bytes change and not just their base64
    // text.
    flippedSignature[10] = char(flippedSignature[10] ^ 1);
    QByteArray otherKey = publicKey;
    otherKey[0] = char(otherKey[0] ^ 1);

    const struct
    {
        const char* what;
        QByteArray message, signature, key;
    } refused[] = {
        {"message changed", flippedMessage, signature, publicKey},
        {"message with a line end added", message + "\n", signature, publicKey},
        {"signature changed", message, flippedSignature.toBase64(), publicKey},
        {"signature cut short", message, QByteArray::fromBase64(signature).left(63).toBase64(), publicKey},
        {"signature too long", message, (QByteArray::fromBase64(signature) + "x").toBase64(), publicKey},
        {"signature not base64", message, "!!" + signature, publicKey},
        {"empty signature", message, "", publicKey},
        {"other key", message, signature, otherKey},
        {"the program's own key", message, signature, UpdateSignature::BuiltInPublicKey()},
        {"key too short", message, signature, publicKey.left(31)},
    };
    for (const auto& c : refused)
        EXPECT_FALSE(UpdateSignature::verify(c.message, c.signature, c.key)) << c.what;

    EXPECT_EQ(UpdateSignature::BuiltInPublicKey().size(), UpdateSignature::PublicKeyBytes);
    // Given a public PEM instead of a private one, sign returns an empty result.
    EXPECT_TRUE(UpdateSignature::sign(message, fixture("test-public.pem")).isEmpty());
    EXPECT_TRUE(UpdateSignature::publicKeyFromPem("not a key").isEmpty());
}

TEST(UpdateSignature, SignerToolSignsValidControlFilesOnly)
{
    TempFolder dir;
    const QString good = dir.write(QStringLiteral("PLOX.INF"), "[update]\nformat=1\nversion=0.2\n");
    const QString bad = dir.write(QStringLiteral("BAD.INF"), "[update]\nformat=9\n");
    const QString key = QStringLiteral(CORVANEL_SOURCE_DIR "/tests/fixtures/update/test-private.pem");

    EXPECT_EQ(QProcess::execute(QStringLiteral(CORVANEL_UPDATESIGN), {key, good}), 0);
    QFile sig(good + QStringLiteral(".sig"));
    ASSERT_TRUE(sig.open(QIODevice::ReadOnly));
    EXPECT_TRUE(UpdateSignature::verify("[update]\nformat=1\nversion=0.2\n", sig.readAll(),
                                        UpdateSignature::publicKeyFromPem(fixture("test-public.pem"))));

    EXPECT_EQ(QProcess::execute(QStringLiteral(CORVANEL_UPDATESIGN), {key, bad}), 1);
    EXPECT_FALSE(QFile::exists(bad + QStringLiteral(".sig")));
    // Using the control file as the key fails with code 1, the same code as an invalid control
    // file.
    EXPECT_EQ(QProcess::execute(QStringLiteral(CORVANEL_UPDATESIGN), {good, good}), 1) << "not a key";
    // A missing argument gives exit code 2.
    EXPECT_EQ(QProcess::execute(QStringLiteral(CORVANEL_UPDATESIGN), {key}), 2);
}
