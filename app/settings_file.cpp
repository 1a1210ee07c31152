/*
 * Keeps the settings in a private copy and lets QSettings work on that alone. The constructor
 * reads the real file once, within a size limit, into the copy; save() reads the copy back and
 * replaces the real file with it. When the file or its folder is refused, or the file is
 * read-only, keep_ turns false and the run goes on without ever writing back. notice_ holds the
 * latest reason for the operator.
 */
#include "app/settings_file.h"

#include "images/bounded_file_reader.h"
#include "images/file_name_order.h"
#include "images/safe_file_writer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

#include <filesystem>

namespace velno {

namespace {

// Far more than the panel ever keeps: the window's and docks' places, the monitor's columns,
// a short history of typed bytes.
constexpr FileLimit kSettingsFile{1u << 20, QT_TRANSLATE_NOOP("Files", "a settings file")};

// A text marked with QT_TRANSLATE_NOOP("SettingsFile", ...), in the operator's language.
QString said(const char* source) {
    // The macro at each call only marks the text for the translation tools; the lookup happens
    // here, in the language installed at that moment.
    return QCoreApplication::translate("SettingsFile", source);
}

// For notices only: the escaped name is never used to open anything, which is what fsPath() is
// for.
QString shown(const QString& path) {
    return QString::fromStdString(escapedFileName(path.toStdString()));
}

std::filesystem::path fsPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// Why the settings' folder is not used: it is a link or no folder. Empty when it is one, or
// when nothing has its name yet.
QString folderRefusal(const QString& folder) {
#ifdef Q_OS_UNIX
    // lstat looks at the link itself where stat would look at its target, so a link to a proper
    // folder is refused too. Only the last part of the path is checked this way; links further up
    // are followed.
    struct stat st {};
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0)
        return {};
    if (S_ISLNK(st.st_mode))
        return said(QT_TRANSLATE_NOOP("SettingsFile", "is a symbolic link, which is not followed"));
    if (!S_ISDIR(st.st_mode))
        return said(QT_TRANSLATE_NOOP("SettingsFile", "is not a folder"));
#else
    Q_UNUSED(folder);
#endif
    return {};
}

bool readOnly(const QString& path) {
#ifdef Q_OS_UNIX
    // The mode bits, not access(): root may write anything, but a file made read-only says
    // what its owner wants.
    struct stat st {};
    // True only when all three write bits are clear: mode 0444 is read-only, 0644 and 0464 are
    // not. A file that cannot be examined does not count as read-only.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 &&
           (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
#else
    return !QFileInfo(path).isWritable();
#endif
}

} // namespace

QString SettingsFile::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/VELNO/velno-panel.conf");
}

SettingsFile::SettingsFile(QString path) : path_(std::move(path)) {
    const QString copy = copyDir_.filePath(QStringLiteral("velno-panel.conf"));
    const QString folder = QFileInfo(path_).path();
    // Clearing keep_ matters as much as the notice: otherwise save() would overwrite the file that
    // was passed over with this run's defaults.
    const auto ignored = [&](const QString& what, const QString& why) {
        keep_ = false;
        notice_ = said(QT_TRANSLATE_NOOP("SettingsFile",
                                         "Settings not read: %1 %2; the panel runs on its "
                                         "defaults."))
                      .arg(shown(QFileInfo(what).fileName()), why);
    };
    if (const QString why = folderRefusal(folder); !why.isEmpty()) {
        ignored(folder, why);
    } else {
        auto read = readBoundedFile(fsPath(path_), kSettingsFile);
        // A missing file is the one failure that stays silent and leaves keep_ alone: it is a
        // first run, and save() will create the file.
        if (const auto* failed = std::get_if<FileReadFailure>(&read)) {
            if (failed->refusal == FileRefusal::Link)
                ignored(path_, said(QT_TRANSLATE_NOOP(
                                   "SettingsFile", "is a symbolic link, which is not followed")));
            else if (failed->refusal != FileRefusal::NoFile)
                ignored(path_, QString::fromStdString(failed->reason));
        } else {
            // The content is still copied and used; only the way back is closed.
            if (readOnly(path_)) {
                keep_ = false;
                notice_ =
                    said(QT_TRANSLATE_NOOP(
                             "SettingsFile",
                             "Settings %1 are read-only: read, but what this run changes is not "
                             "kept."))
                        .arg(shown(QFileInfo(path_).fileName()));
            }
            // Into the private copy, the only file QSettings opens.
            if (const auto error = replaceFile(fsPath(copy), std::get<Bytes>(read)))
                ignored(path_, QString::fromStdString(*error));
        }
    }
    // Opened last, because QSettings takes its values from the file that is there. When nothing
    // was copied it starts empty, and callers get their defaults.
    settings_ = std::make_unique<QSettings>(copy, QSettings::IniFormat);
}

bool SettingsFile::save() {
    // Values set so far may exist only in memory; this writes them to the copy, which is read as a
    // plain file below.
    settings_->sync();
    // The constructor's notice already says why, so it is left standing.
    if (!keep_)
        return false;
    // Held to the same limit as at the start, so a file too large for the next run to read is
    // reported instead of written.
    auto copy = readBoundedFile(fsPath(settings_->fileName()), kSettingsFile);
    if (const auto* failed = std::get_if<FileReadFailure>(&copy)) {
        if (failed->refusal == FileRefusal::NoFile)
            return true; // nothing set yet, nothing to keep
        notice_ = said(QT_TRANSLATE_NOOP("SettingsFile", "Settings not written: %1"))
                      .arg(QString::fromStdString(failed->reason));
        return false;
    }
    const QString folder = QFileInfo(path_).path();
    // Checked again because the folder may have changed since the start, and before mkpath(),
    // which is content with a link to an existing folder.
    if (const QString why = folderRefusal(folder); !why.isEmpty()) {
        notice_ = said(QT_TRANSLATE_NOOP("SettingsFile", "Settings not written: %1 %2"))
                      .arg(shown(folder), why);
        return false;
    }
    // Makes missing parents as well, and succeeds when the folder is already there.
    if (!QDir().mkpath(folder)) {
        notice_ = said(QT_TRANSLATE_NOOP("SettingsFile", "Settings not written: %1 cannot be made"))
                      .arg(shown(folder));
        return false;
    }
    // The whole file is replaced, not merged: what another running panel saved since this one
    // started gives way to this run's values.
    if (const auto error = replaceFile(fsPath(path_), std::get<Bytes>(copy))) {
        notice_ = said(QT_TRANSLATE_NOOP("SettingsFile", "Settings not written: %1"))
                      .arg(QString::fromStdString(*error));
        return false;
    }
    return true;
}

} // namespace velno
