#pragma once

#include "app/command_line.h"
#include "app/settings_file.h"
#include "translations/language.h"

#include <QByteArray>
#include <QSettings>
#include <QString>

class QMainWindow;
class QWidget;

namespace velno {

class BmpPage;
class ModuleScreenDock;
class SerialLink;
class TrafficMonitorDock;

// The parts of a running panel whose state is remembered.
struct PanelParts {
    QMainWindow* window = nullptr;
    SerialLink* link = nullptr;
    BmpPage* bmpPage = nullptr;
    TrafficMonitorDock* monitor = nullptr;
    ModuleScreenDock* moduleScreen = nullptr; // absent without the virtual module
    QString virtualPort; // the virtual module's port, which lives for one run only
};

// What the panel remembers from one run to the next, where the platform keeps programs'
// settings: the last port chosen, the BMP page's folder and its "Download at 115200", where the
// window was and how large, where its docks were and which were shown, the module screen's size and
// the traffic monitor's column widths. The line's settings are not among them: the panel always
// starts at 19200,N,8,1, as the module does after power-up.
class RememberedSettings {
public:
    static constexpr const char* kOrganization = "VELNO";
    static constexpr const char* kApplication = "velno-panel";

    // Forgets everything first when the command line asks for it. `file`: where the settings
    // are kept.
    explicit RememberedSettings(const PanelOptions& options = {},
                                const QString& file = SettingsFile::defaultPath());

    // Forgets everything remembered.
    void forget();

    // The port to open: the one the command line names, else the last one chosen, else (on a
    // fresh installation) the platform's first serial port.
    QString startPort(const PanelOptions& options = {}) const;

    // The language chosen in the View menu; nothing until one is chosen.
    std::optional<Language> language() const;
    void rememberLanguage(Language language);
    // The language to start in: the command line's, else the one chosen in the View menu, else
    // the system's.
    Language startLanguage(const PanelOptions& options = {}) const;

    QString bmpFolder() const;
    bool monitorVisible() const;
    QByteArray monitorColumns() const;

    // Puts `window` where it was last time (on a screen still there); false, leaving it
    // alone, when nothing is remembered for `key`.
    bool restoreGeometry(const QString& key, QWidget* window) const;

    // Brings back the BMP page's folder (where it still exists), the monitor's columns, the
    // module screen's size, the window's place and its docks' places and visibility; true when
    // the window's place was remembered.
    bool restorePanel(const PanelParts& parts) const;
    // Keeps what the panel shows now, for the next run.
    void rememberPanel(const PanelParts& parts);

    // What was passed over of the settings (a file that is not followed, a remembered port or
    // window place that cannot be), or why they could not be kept; for the status line. Empty
    // when nothing was.
    QString notice() const;

private:
    void note(const QString& text) const;

    SettingsFile file_;
    QSettings& settings_ = file_.settings();
    mutable QStringList notices_;
};

} // namespace velno
