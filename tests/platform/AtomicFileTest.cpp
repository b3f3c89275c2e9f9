#include "platform/AtomicFile.h"

#include "support/TempFolder.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

mode_t ModeOf(const QString& path)
{
    struct stat st
    {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 0777) : 01000;
}

// A saved file gets the permissions a file created in its place would get, or keeps those of the
// file it replaces; never the owner-only ones of the temporary file it is written through.
TEST(AtomicFile, ANewFileFollowsTheMaskAndAnExistingOneKeepsItsPermissions)
{
    struct Case
    {
        const char* what;
        mode_t mask;
        int existing; // the target's permissions before the save; -1 when there is none
        mode_t expected;
    };
    const Case cases[] = {
        {"new, usual mask", 022, -1, 0644},
        {"new, group may write", 002, -1, 0664},
        {"new, private mask", 077, -1, 0600},
        {"new, empty mask", 0, -1, 0666},
        {"existing, group may read", 022, 0640, 0640},
        {"existing, others may read, group not", 077, 0604, 0604},
        {"existing, executable", 022, 0755, 0755},
        {"existing, read-only for all", 022, 0444, 0444},
    };
    const mode_t saved = ::umask(022);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const QString path = folder.file(QStringLiteral("pump.PLOXProj"));
        if (c.existing >= 0) {
            folder.write(QStringLiteral("pump.PLOXProj"), "old\r\n");
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(c.existing)), 0);
        }
        ::umask(c.mask);
        QString error;
        EXPECT_TRUE(WriteFileAtomically(path, "new\r\n", &error)) << error.toStdString();
        ::umask(022);
        EXPECT_EQ(ModeOf(path), c.expected) << std::oct << ModeOf(path);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("new\r\n"));
    }
    ::umask(saved);
}

} // namespace
