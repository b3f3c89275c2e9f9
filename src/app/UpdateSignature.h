#pragma once

#include <QByteArray>
#include <QString>

// Detached Ed25519 signatures of update control files. The signature file holds the 64-byte
// signature in base64 (surrounding white space allowed); it signs the control file's exact bytes.
namespace UpdateSignature {

constexpr int PublicKeyBytes = 32;
constexpr int SignatureBytes = 64;

// The key the program trusts. Only its public half exists in the sources; whoever publishes
// updates keeps the private half.
QByteArray BuiltInPublicKey();

// True only when signatureFile is a well-formed signature of message by the raw 32-byte key.
bool verify(const QByteArray& message, const QByteArray& signatureFile, const QByteArray& publicKey);

// The signature file for message, signed with an Ed25519 private key in PEM form; empty on any
// failure with the reason in *error.
QByteArray sign(const QByteArray& message, const QByteArray& privateKeyPem, QString* error = nullptr);

// The raw 32-byte key of an Ed25519 public key in PEM form (or of the public half of a private
// key in PEM form); empty when the text holds neither.
QByteArray publicKeyFromPem(const QByteArray& pem);

} // namespace UpdateSignature
