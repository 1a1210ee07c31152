#pragma once

#include <QSettings>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace velno {

// The panel's settings file, read through the programs' bounded reader and written through
// their safe writer like every other file: QSettings only ever works on a private copy of it.
//
// A symbolic link, a FIFO, a device or a folder at the file's name (or a link or file at its
// folder's) is not followed: the panel starts on its defaults, leaves the name as it is, and
// notice() says why. A read-only file is read and left as it is. Anything else is replaced as
// a whole at each save(), a link that appeared there meanwhile replaced as a name.
class SettingsFile {
public:
    explicit SettingsFile(QString path);
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    // Where the platform keeps the panel's settings: GenericConfigLocation/VELNO/velno-panel.conf.
    static QString defaultPath();

    QSettings& settings() { return *settings_; }
    const QSettings& settings() const { return *settings_; }
    const QString& path() const { return path_; }

    // Puts what settings() holds on disk; false, and notice() saying why, when it was not
    // written (or is not to be).
    bool save();
    // What was passed over or could not be written, in the operator's language; empty when
    // nothing was.
    const QString& notice() const { return notice_; }

private:
    QString path_;
    QTemporaryDir copyDir_;
    std::unique_ptr<QSettings> settings_;
    bool keep_ = true; // false when the file at the name is to be left alone
    QString notice_;
};

} // namespace velno
