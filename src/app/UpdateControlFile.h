#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// One file that an update offers: where it goes in the program folder, its exact size and its
// SHA-256.
struct UpdateFileEntry
{
    QString name;      // relative path, valid by UpdateFileName
    qint64 size = 0;   // bytes
    QByteArray sha256; // 32 bytes
};

// The control file of an update, as the server publishes it beside its detached signature:
//
//   [update]
//   format=1
//   version=0.1.0.3
//   whatsnew=whatsnew.txt      (optional: a text shown before the update)
//   eula=license.txt           (optional: a license to accept)
//   [file1]
//   name=PLOX_STD.PLOXDATA
//   size=123456
//   sha256=<64 hexadecimal digits>
//   [file2] ...
//
// UTF-8; lines end in LF or CR LF; blank lines and lines starting with ";" or "#" are ignored.
// Anything else is refused: unknown sections or keys, a key given twice, file sections out of
// order, two entries for one name.
struct UpdateControlFile
{
    static constexpr int Format = 1;
    static constexpr qint64 MaxBytes = 64 * 1024;      // the control file and its signature
    static constexpr qint64 MaxTextBytes = 256 * 1024; // the what's-new and license texts
    static constexpr qint64 MaxFileSize = qint64(1) << 30;
    static constexpr int MaxFiles = 500;
    static constexpr int MaxVersionParts = 4;
    static constexpr int MaxVersionPart = 999999;

    QString version;
    QString whatsNew; // file name, empty when none
    QString eula;     // file name, empty when none
    std::vector<UpdateFileEntry> files;

    // Parses bytes; on failure returns false with a short English reason in *error.
    static bool parse(const QByteArray& bytes, UpdateControlFile* out, QString* error);
};

// Dotted version numbers ("0.1.0.2"): 1 to 4 parts of decimal digits. Compares part by part,
// missing parts counting as 0. Returns <0, 0 or >0; invalid texts set *ok to false.
int CompareUpdateVersions(const QString& a, const QString& b, bool* ok = nullptr);
bool IsValidUpdateVersion(const QString& version);
