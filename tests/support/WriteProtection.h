#pragma once

#include <QString>

// Makes a folder unwritable for the life of the object: by its permissions, or, for a user who
// may write anywhere (root), by the file system's immutable flag where it has one.
class WriteProtection
{
public:
    explicit WriteProtection(const QString& folder);
    ~WriteProtection();
    WriteProtection(const WriteProtection&) = delete;
    WriteProtection& operator=(const WriteProtection&) = delete;

    // False when neither way worked (the test should then skip itself).
    bool active() const;

private:
    QString folder_;
    bool immutable_ = false;
};
