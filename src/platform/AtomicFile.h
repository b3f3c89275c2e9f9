#pragma once

#include <QByteArray>
#include <QString>

// Saves a user's file atomically: the bytes go to a temporary file in the target's folder, which
// is flushed to disk, checked to hold every byte, and only then renamed over the target. On any
// failure the target stays as it was, no temporary file is left, and the result is false with
// the reason in *error.
// The saved file keeps the permissions of the file it replaces; a new one gets those the user's
// file creation mask gives a new file, not the owner-only ones of the temporary file.
//
// (A plain QSaveFile is not enough: when the disk or the file size limit cuts a write short it
// still commits the shortened file and reports success.)
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);
