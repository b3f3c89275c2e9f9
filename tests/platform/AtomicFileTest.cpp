/*
 * Tests WriteFileAtomically against the real file system: the permissions a save leaves under
 * different umasks and existing modes, failures that return the system's error text while the
 * folder listing and old content stay unchanged, and a genuinely full disk. Small helpers read a
 * file back, list a folder and take a file's mode bits, so each case can compare the state after
 * the save with the state before it. The full-disk test runs the same binary in two roles. The
 * parent forks a child that mounts a small tmpfs in a mount namespace of its own and re-executes
 * the binary with an environment variable set. The re-executed test finds that variable and does
 * the filling and the save.
 */
#include "platform/AtomicFile.h"

#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"
#include "support/WriteProtection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Gives "<missing>" rather than an empty array when the file cannot be opened, so a removed file
// never compares equal to an emptied one.
QByteArray Content(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList Entries(const QString& folder)
{
    // Hidden entries are listed too, so a dot-named temporary file left behind would show up.
    // Sorting by name makes two listings equal exactly when they hold the same entries.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

mode_t ModeOf(const QString& path)
{
    struct stat st
    {};
    // Only the nine permission bits are kept, so the file-type bits play no part. On a failed stat
    // it returns 01000, which lies outside 0777 and so never equals an expected mode.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 0777) : 01000;
}

// A saved file gets the permissions a file created in its place would get, or keeps those of the
// file it replaces; never the owner-only ones of the temporary file it is written through.
TEST(AtomicFile, ANewFileFollowsTheMaskAndAnExistingOneKeepsItsPermissions)
{
    // Worked example: with mask 022 and no existing file, a new file gets 0666 & ~022 = 0644. With
    // an existing mode, the expected value is that mode whatever the mask.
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
    // The umask is fixed at 022 while each case is set up, so the mode of the setup file comes
    // only from chmod. The caller's mask is kept here and restored after the loop.
    const mode_t saved = ::umask(022);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const QString path = folder.file(QStringLiteral("pump.PLOXProj"));
        // Only the "existing" cases create the old file. chmod then sets its exact mode,
        // independent of the mask in force when it was written.
        if (c.existing >= 0) {
            folder.write(QStringLiteral("pump.PLOXProj"), "old\r\n");
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(c.existing)), 0);
        }
        ::umask(c.mask);
        QString error;
        EXPECT_TRUE(WriteFileAtomically(path, "new\r\n", &error)) << error.toStdString();
        ::umask(022);
        // std::oct prints the actual mode in octal, so it reads like the literals in the table.
        EXPECT_EQ(ModeOf(path), c.expected) << std::oct << ModeOf(path);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("new\r\n"));
    }
    ::umask(saved);
}

} // namespace

// A save that fails says why in the system's words, leaves the old file as it was and leaves no
// temporary file behind.
TEST(AtomicFile, AFailedSaveGivesTheSystemsReasonAndLeavesNothingBehind)
{
    // 64 KiB is well above both file size limits used below, so each of those saves must run into
    // its limit.
    const QByteArray bytes(64 * 1024, 'x');
    struct Case
    {
        const char* what;
        std::function<bool(const QString& target, QString* reason)> save;
        // Several strings are listed because the error depends on privileges: a write-protected
        // folder fails with a different error for root.
        QStringList reasons; // any of these
    };
    const Case cases[] = {
        {"the file size limit cuts a large write short",
         [&](const QString& target, QString* reason) {
             bool saved = true;
             // saved starts as true, so if WithFileSizeLimit never ran the lambda the EXPECT_FALSE
             // below would fail instead of passing quietly.
             WithFileSizeLimit(4096, [&] { saved = WriteFileAtomically(target, bytes, reason); });
             return saved;
         },
         {QStringLiteral("File too large")}},
        {"the file size limit cuts a small write short", // one that a write buffer would take whole
         [&](const QString& target, QString* reason) {
             bool saved = true;
             // 2000 bytes exceed the 256-byte limit but fit in a buffer. The limit is therefore
             // hit only when buffered bytes reach the file, and that late error must still come
             // back as the reason.
             WithFileSizeLimit(256, [&] { saved = WriteFileAtomically(target, bytes.left(2000), reason); });
             return saved;
         },
         {QStringLiteral("File too large")}},
        {"the target is a folder",
         [&](const QString& target, QString* reason) {
             // A folder replaces the file under the same name, so the listing taken before the
             // save still equals the one taken after it.
             QFile::remove(target);
             QDir().mkdir(target);
             return WriteFileAtomically(target, bytes, reason);
         },
         {QStringLiteral("Is a directory")}},
        {"the folder cannot be written",
         [&](const QString& target, QString* reason) {
             WriteProtection protection(QFileInfo(target).absolutePath());
             // Returns false with an empty reason when protection could not be set up; the loop
             // recognises that and skips the case.
             if (!protection.active())
                 return false; // nothing to check here; reported below
             return WriteFileAtomically(target, bytes, reason);
         },
         // Permissions, or (for root) the immutable flag.
         {QStringLiteral("Permission denied"), QStringLiteral("Operation not permitted")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const QString target = folder.write(QStringLiteral("pump.PLOXProj"), "old\r\n");
        const QStringList before = Entries(folder.path());
        const QByteArray old = Content(target);
        QString reason;
        EXPECT_FALSE(c.save(target, &reason));
        // A skipped case is recognised by its empty reason together with its name, so an empty
        // reason in any other case still fails the check below.
        if (reason.isEmpty() && QString::fromLatin1(c.what).contains(QLatin1String("cannot be written")))
            continue; // the folder could not be protected here
        EXPECT_TRUE(c.reasons.contains(reason)) << reason.toStdString();
        // Comparing whole listings catches any leftover temporary file, whatever its name.
        EXPECT_EQ(Entries(folder.path()), before) << "no temporary file is left";
        // Content is compared only while the target is still a file; in the folder case it is a
        // directory.
        if (QFileInfo(target).isFile()) {
            EXPECT_EQ(Content(target), old);
        }
    }
}

// A full disk, for real: a small tmpfs in a mount namespace of a child process, which runs this
// test binary again for the part below.
TEST(AtomicFile, AFullDiskSaysSo)
{
    // This variable is set only for the re-executed child, and its value is the tmpfs mount point.
    const QByteArray inner = qgetenv("CORVANEL_FULL_DISK");
    if (!inner.isEmpty()) {
        const QString folder = QString::fromLocal8Bit(inner);
        // Fill the file system, leaving less than the save needs.
        {
            // The filler is written in 4 KiB blocks, each flushed, until a write comes up short or
            // a flush fails, that is, until the 128k tmpfs is full. The scope closes the file
            // before the save.
            QFile filler(folder + QStringLiteral("/filler"));
            ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
            const QByteArray block(4096, 'f');
            while (filler.write(block) == block.size() && filler.flush()) {
            }
        }
        const QString target = folder + QStringLiteral("/run.PLOXTR");
        QString reason;
        // 256 KiB is larger than the whole 128k file system, so the save cannot fit however much
        // space the filler left.
        EXPECT_FALSE(WriteFileAtomically(target, QByteArray(256 * 1024, 'x'), &reason));
        EXPECT_EQ(reason, QStringLiteral("No space left on device"));
        EXPECT_EQ(Entries(folder), QStringList{QStringLiteral("filler")}) << "no temporary file is left";
        return;
    }

    // This folder becomes the mount point in the child's namespace. In the parent it stays an
    // ordinary temporary folder that is removed afterwards.
    TempFolder mountPoint;
    const QByteArray self = QFile::encodeName(QCoreApplication::applicationFilePath());
    // The argument and environment bytes are prepared before the fork, because the child must not
    // allocate before exec.
    const QByteArray dir = QFile::encodeName(mountPoint.path());
    const QByteArray env = "CORVANEL_FULL_DISK=" + dir;
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Only system calls until exec: the parent may have other threads.
        if (::unshare(CLONE_NEWNS) != 0) {
            // The real ids are read before entering the user namespace, because inside it they
            // show as unmapped until the maps are written.
            const uid_t uid = ::getuid();
            const gid_t gid = ::getgid();
            if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
                ::_exit(77);
            char map[64];
            // Writing "deny" to setgroups must come before an unprivileged process may write
            // gid_map. If the file is absent, the step is passed over.
            int fd = ::open("/proc/self/setgroups", O_WRONLY);
            if (fd >= 0) {
                (void)!::write(fd, "deny", 4);
                ::close(fd);
            }
            fd = ::open("/proc/self/uid_map", O_WRONLY);
            // "0 <uid> 1" maps the caller's own id, and only that one, to root inside the
            // namespace, which allows the tmpfs mount below.
            const int n = std::snprintf(map, sizeof map, "0 %u 1", uid);
            if (fd < 0 || ::write(fd, map, static_cast<size_t>(n)) != n)
                ::_exit(77);
            ::close(fd);
            fd = ::open("/proc/self/gid_map", O_WRONLY);
            const int m = std::snprintf(map, sizeof map, "0 %u 1", gid);
            if (fd < 0 || ::write(fd, map, static_cast<size_t>(m)) != m)
                ::_exit(77);
            ::close(fd);
        }
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
        // Exit code 77 tells the parent that no tmpfs could be mounted here, and the parent then
        // skips the test.
        if (::mount("tmpfs", dir.constData(), "tmpfs", 0, "size=128k") != 0)
            ::_exit(77);
        // The filter makes the child run only this test, which then takes the branch at the top.
        char* const args[] = {const_cast<char*>(self.constData()),
                              const_cast<char*>("--gtest_filter=AtomicFile.AFullDiskSaysSo"), nullptr};
        // The child's environment is the inherited one plus the CORVANEL_FULL_DISK entry, ending
        // with the null pointer execve requires.
        std::vector<char*> envp;
        for (char** e = environ; *e; ++e)
            envp.push_back(*e);
        envp.push_back(const_cast<char*>(env.constData()));
        envp.push_back(nullptr);
        ::execve(self.constData(), args, envp.data());
        ::_exit(78);
    }
    int status = 0;
    // If the child ended through a signal, WIFEXITED is false and the test fails rather than
    // reading an exit code.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    // Exit code 78 (failed exec) or the child's own test failure both show up here as a non-zero
    // status.
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the part on the full disk failed (its output is above)";
}
