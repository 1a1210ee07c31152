// The one writer every program writes its files with: whatever has the target's name, and
// however the write fails, nothing outside the folder changes, the old file stays whole on
// failure, and no temporary file is left behind.
#include "images/safe_file_writer.h"
#include "testing/bmp_fixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#if !defined(_WIN32)
#include <sys/resource.h>
#include <sys/wait.h>
#endif

#include <cerrno>
#include <csignal>
#include <functional>
#include <string>
#include <vector>

namespace velno {
namespace {

namespace fs = std::filesystem;
using fixture::readFile;
using fixture::TempDir;
using fixture::writeFile;

const Bytes kOld = {'o', 'l', 'd'};
const Bytes kNew = {'n', 'e', 'w', ' ', 'b', 'y', 't', 'e', 's', '!', '!', '!',
                    '!', '!', '!', '!', '!', '!', '!', '!', '!', '!', '!', '!'};
const Bytes kVictim = {'m', 'i', 'n', 'e'};

// Every name in `dir`, hidden ones included.
std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Writes in the steps of `steps` with a write call that fails as a full disk does after taking
// half of the bytes, or a flush that fails as a failing device does.
FileReplaceSteps failingCalls(int writeErrno, int syncErrno) {
    FileReplaceSteps steps = FileReplaceSteps::onDisk();
    steps.writeNew = [writeErrno, syncErrno](const fs::path& p, std::span<const std::uint8_t> b) {
        FileWriteCalls calls = FileWriteCalls::system();
        if (writeErrno)
            calls.write = [writeErrno, first = true](int fd, const std::uint8_t* data,
                                                     std::size_t size) mutable -> long {
                if (std::exchange(first, false))
                    return long(::write(fd, data, size / 2));
                errno = writeErrno;
                return -1;
            };
        if (syncErrno)
            calls.sync = [syncErrno](int) {
                errno = syncErrno;
                return -1;
            };
        return writeNewFile(p, b, calls);
    };
    return steps;
}

#if !defined(_WIN32)
// Runs the write as a user without the power to write anywhere (root may write into a
// read-only folder); the result's kind comes back as the child's exit status.
FileWriteFailure writeAsUnprivileged(const std::function<FileWriteResult()>& write) {
    if (::geteuid() != 0)
        return write().failure;
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(100);
        ::_exit(int(write().failure));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 100) << "could not drop privileges";
    return FileWriteFailure(WEXITSTATUS(status));
}

// The kernel's own refusal to grow a file past RLIMIT_FSIZE: a real write error, without
// needing a full disk.
FileWriteResult writeWithFileSizeLimit(const fs::path& target, ExistingTarget existing) {
    struct rlimit before {};
    ::getrlimit(RLIMIT_FSIZE, &before);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    small.rlim_cur = 8;
    ::setrlimit(RLIMIT_FSIZE, &small);
    FileWriteResult result = writeFileSafely(target, kNew, existing);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    return result;
}
#endif

TEST(SafeFileWriter, WhateverHasTheNameNothingOutsideChangesAndNoTemporaryStays) {
    struct Case {
        const char* what;
        // Puts something at `target`; `victim` is a file outside the folder.
        std::function<void(const fs::path& target, const fs::path& victim)> prepare;
        ExistingTarget existing;
        FileWriteFailure failure;
        // How the write is made; by default writeFileSafely() on the disk.
        std::function<FileWriteFailure(const fs::path& target, ExistingTarget)> write;
    };
    const auto nothing = [](const fs::path&, const fs::path&) {};
    const auto oldFile = [](const fs::path& t, const fs::path&) { writeFile(t, kOld); };
    [[maybe_unused]] const auto link = [](const fs::path& t, const fs::path& v) {
        fs::create_symlink(v, t);
    };
    [[maybe_unused]] const auto dangling = [](const fs::path& t, const fs::path& v) {
        fs::create_symlink(v.parent_path() / "created", t);
    };
    const auto folder = [](const fs::path& t, const fs::path&) {
        fs::create_directory(t);
        writeFile(t / "inside", kOld);
    };
    [[maybe_unused]] const auto readOnlyFolder = [](const fs::path& t, const fs::path&) {
        writeFile(t, kOld);
        fs::permissions(t.parent_path(), fs::perms::owner_read | fs::perms::owner_exec |
                                             fs::perms::group_read | fs::perms::group_exec |
                                             fs::perms::others_read | fs::perms::others_exec);
    };
    const auto withSteps = [](FileReplaceSteps steps) {
        return [steps](const fs::path& t, ExistingTarget e) {
            return writeFileSafely(t, kNew, e, steps).failure;
        };
    };
#if !defined(_WIN32)
    const auto unprivileged = [](const fs::path& t, ExistingTarget e) {
        return writeAsUnprivileged([&] { return writeFileSafely(t, kNew, e); });
    };
    const auto fileSizeLimit = [](const fs::path& t, ExistingTarget e) {
        return writeWithFileSizeLimit(t, e).failure;
    };
#endif
    using E = ExistingTarget;
    using F = FileWriteFailure;
    const Case cases[] = {
        {"nothing at the name", nothing, E::Keep, F::None, {}},
        {"nothing at the name, replacing", nothing, E::Replace, F::None, {}},
        {"a regular file, kept", oldFile, E::Keep, F::Exists, {}},
        {"a regular file, replaced", oldFile, E::Replace, F::None, {}},
#if !defined(_WIN32)
        // Symbolic links need a privilege on Windows; read-only folders, dropping privileges
        // and the file size limit are POSIX ones. These rows run on POSIX systems.
        {"a link to a file outside, kept", link, E::Keep, F::Exists, {}},
        {"a link to a file outside, replaced as a name", link, E::Replace, F::None, {}},
        {"a dangling link, kept", dangling, E::Keep, F::Exists, {}},
        {"a dangling link, replaced as a name", dangling, E::Replace, F::None, {}},
#endif
        {"a folder, kept", folder, E::Keep, F::IsFolder, {}},
        {"a folder, never replaced", folder, E::Replace, F::IsFolder, {}},
#if !defined(_WIN32)
        {"a read-only folder", readOnlyFolder, E::Replace, F::Failed, unprivileged},
#endif
        {"a full disk", oldFile, E::Replace, F::Failed, withSteps(failingCalls(ENOSPC, 0))},
        {"a full disk, nothing there before", nothing, E::Keep, F::Failed,
         withSteps(failingCalls(ENOSPC, 0))},
        {"a device that fails the flush", oldFile, E::Replace, F::Failed,
         withSteps(failingCalls(0, EIO))},
#if !defined(_WIN32)
        {"the file size limit of the system", oldFile, E::Replace, F::Failed, fileSizeLimit},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        TempDir elsewhere;
        const fs::path victim = elsewhere / "victim";
        writeFile(victim, kVictim);
        const fs::path target = dir / "out.bmp";
        c.prepare(target, victim);
        const fs::file_type before = fs::symlink_status(target).type();

        const FileWriteFailure failure = c.write
                                             ? c.write(target, c.existing)
                                             : writeFileSafely(target, kNew, c.existing).failure;
        fs::permissions(dir.path(), fs::perms::owner_all);

        EXPECT_EQ(failure, c.failure);
        EXPECT_EQ(readFile(victim), kVictim);
        EXPECT_EQ(namesIn(elsewhere.path()), std::vector<std::string>{"victim"});
        // Only the target's name is in the folder, if anything has it: no temporary file.
        const bool named = failure == F::None || before != fs::file_type::not_found;
        EXPECT_EQ(namesIn(dir.path()),
                  named ? std::vector<std::string>{"out.bmp"} : std::vector<std::string>{});
        if (failure == F::None) {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
            EXPECT_EQ(readFile(target), kNew);
        } else {
            // Whatever was there is there as it was.
            EXPECT_EQ(fs::symlink_status(target).type(), before);
            if (before == fs::file_type::regular) {
                EXPECT_EQ(readFile(target), kOld);
            }
            if (before == fs::file_type::directory) {
                EXPECT_EQ(readFile(target / "inside"), kOld);
            }
        }
    }
}

TEST(SafeFileWriter, AFailureSaysWhatFailedAndNamesTheFile) {
    TempDir dir;
    const fs::path target = dir / "out.bmp";
    writeFile(target, kOld);
    const FileWriteResult full =
        writeFileSafely(target, kNew, ExistingTarget::Replace, failingCalls(ENOSPC, 0));
    EXPECT_NE(full.message.find("No space left on device"), std::string::npos) << full.message;
    EXPECT_NE(full.message.find(dir.path().string()), std::string::npos) << full.message;

#if !defined(_WIN32)
    const FileWriteResult limited = writeWithFileSizeLimit(target, ExistingTarget::Replace);
    EXPECT_NE(limited.message.find("File too large"), std::string::npos) << limited.message;
#endif

    const FileWriteResult kept = writeFileSafely(target, kNew, ExistingTarget::Keep);
    EXPECT_EQ(kept.message, target.string() + " already exists; it is not replaced");

    fs::remove(target);
    fs::create_directory(target);
    const FileWriteResult folder = writeFileSafely(target, kNew, ExistingTarget::Replace);
    EXPECT_EQ(folder.message, target.string() + " is a folder; it is not replaced");
}

// Something put at the name between the look and the rename is neither replaced nor written
// through when the caller keeps what is there.
TEST(SafeFileWriter, ANameTakenAfterTheLookIsStillKept) {
#if defined(_WIN32)
    GTEST_SKIP() << "puts a symbolic link at the name, which needs a privilege on Windows";
#endif
    TempDir dir;
    TempDir elsewhere;
    writeFile(elsewhere / "victim", kVictim);
    const fs::path target = dir / "out.bmp";
    FileReplaceSteps steps = FileReplaceSteps::onDisk();
    steps.writeNew = [&](const fs::path& p, std::span<const std::uint8_t> b) {
        fs::create_symlink(elsewhere / "victim", target);
        return writeNewFile(p, b);
    };
    const FileWriteResult result = writeFileSafely(target, kNew, ExistingTarget::Keep, steps);
    EXPECT_EQ(result.failure, FileWriteFailure::Exists);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(target)));
    EXPECT_EQ(readFile(elsewhere / "victim"), kVictim);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"out.bmp"});
}

// A file written as it goes takes the name the same way: a link there is replaced, not followed,
// and a folder is left alone.
TEST(SafeFileWriter, AStreamedFileReplacesALinkAndLeavesAFolder) {
#if defined(_WIN32)
    GTEST_SKIP() << "a file written as it goes is not supported on Windows, and the test puts a "
                    "symbolic link at the name";
#endif
    TempDir dir;
    TempDir elsewhere;
    writeFile(elsewhere / "victim", kVictim);
    const fs::path target = dir / "capture.bin";
    fs::create_symlink(elsewhere / "victim", target);
    StreamFile stream = createStreamFile(target);
    ASSERT_TRUE(stream.result.ok()) << stream.result.message;
    ASSERT_GE(stream.fd, 0);
    EXPECT_EQ(::write(stream.fd, kNew.data(), kNew.size()), ssize_t(kNew.size()));
    ::close(stream.fd);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
    EXPECT_EQ(readFile(target), kNew);
    EXPECT_EQ(readFile(elsewhere / "victim"), kVictim);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"capture.bin"});

    fs::remove(target);
    fs::create_directory(target);
    const StreamFile folder = createStreamFile(target);
    EXPECT_EQ(folder.fd, -1);
    EXPECT_EQ(folder.result.failure, FileWriteFailure::IsFolder);
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"capture.bin"});
}

} // namespace
} // namespace velno
