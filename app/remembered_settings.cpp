/*
 * Carries the panel's state from one run to the next through a single QSettings object. At the
 * start restorePanel() reads the stored values and applies them to the parts it is given;
 * rememberPanel() takes the same values back from the parts and writes them out. A part left null
 * is skipped in both directions, so its stored value stays as it was. The start choices for port
 * and language let the command line win over the stored value, and fall back to a default when
 * neither exists.
 */
#include "app/remembered_settings.h"

#include "app/bmp_page.h"
#include "app/module_screen_dock.h"
#include "app/traffic_monitor_dock.h"
#include "serial/serial_link.h"

#include <QMainWindow>

namespace velno {

namespace {

// These strings tie one run to the next: a value stored under an old string is no longer read once
// the string changes, and its default applies instead.
const QString kPortKey = QStringLiteral("line/port");
const QString kFolderKey = QStringLiteral("bmp/folder");
const QString kMonitorVisibleKey = QStringLiteral("monitor/visible");
const QString kMonitorColumnsKey = QStringLiteral("monitor/columns");
const QString kLanguageKey = QStringLiteral("view/language");
const QString kMonitorSendHistoryKey = QStringLiteral("monitor/sendBytesHistory");
const QString kPanelWindow = QStringLiteral("panel");
const QString kPanelDocks = QStringLiteral("windows/panelDocks");
const QString kModuleScreenScale = QStringLiteral("moduleScreen/scale");
// Bumped when the docks change so much that an older arrangement would no longer fit.
constexpr int kDocksVersion = 1;

// The key "panel" becomes "windows/panel", in the same group as kPanelDocks, so a window key of
// "panelDocks" would overwrite the dock arrangement.
QString geometryKey(const QString& key) {
    return QStringLiteral("windows/%1").arg(key);
}

} // namespace

std::optional<Language> RememberedSettings::language() const {
    return parseLanguage(settings_.value(kLanguageKey).toString());
}

void RememberedSettings::rememberLanguage(Language language) {
    settings_.setValue(kLanguageKey, languageCode(language));
    // Written out at once, so the choice does not depend on rememberPanel() being reached.
    settings_.sync();
}

Language RememberedSettings::startLanguage(const PanelOptions& options) const {
    if (options.language)
        return *options.language;
    return language().value_or(systemLanguage());
}

RememberedSettings::RememberedSettings(const PanelOptions& options)
    : settings_(QSettings::NativeFormat, QSettings::UserScope, QLatin1String(kOrganization),
                QLatin1String(kApplication)) {
    // Done while constructing, so that every later read already finds the store empty and gives
    // its default.
    if (options.resetSettings)
        forget();
}

void RememberedSettings::forget() {
    settings_.clear();
    settings_.sync();
}

QString RememberedSettings::startPort(const PanelOptions& options) const {
    if (!options.port.isEmpty())
        return options.port;
    const QString port = settings_.value(kPortKey).toString();
    return port.isEmpty() ? SerialLink::defaultPortName() : port;
}

QString RememberedSettings::bmpFolder() const {
    return settings_.value(kFolderKey).toString();
}

bool RememberedSettings::monitorVisible() const {
    return settings_.value(kMonitorVisibleKey, false).toBool();
}

QByteArray RememberedSettings::monitorColumns() const {
    return settings_.value(kMonitorColumnsKey).toByteArray();
}

bool RememberedSettings::restoreGeometry(const QString& key, QWidget* window) const {
    // An absent key gives an empty array, and the && then leaves the window untouched.
    const QByteArray geometry = settings_.value(geometryKey(key)).toByteArray();
    // restoreGeometry() moves a window that would be off every screen back onto one.
    return !geometry.isEmpty() && window->restoreGeometry(geometry);
}

bool RememberedSettings::restorePanel(const PanelParts& parts) const {
    if (const QString folder = bmpFolder(); !folder.isEmpty() && parts.bmpPage)
        parts.bmpPage->setFolder(folder);
    if (parts.monitor) {
        parts.monitor->restoreColumns(monitorColumns());
        parts.monitor->setSendHistory(settings_.value(kMonitorSendHistoryKey).toStringList());
        parts.monitor->setVisible(monitorVisible());
    }
    if (parts.moduleScreen)
        parts.moduleScreen->setScaleChoice(
            settings_.value(kModuleScreenScale, ModuleScreenDock::kFitScreen).toInt());
    if (!parts.window)
        return false;
    // Only the window's place decides the result; whether the docks could be restored is not
    // reported. restoreState() leaves the docks as they are when the stored version differs from
    // kDocksVersion.
    const bool placed = restoreGeometry(kPanelWindow, parts.window);
    if (const QByteArray docks = settings_.value(kPanelDocks).toByteArray(); !docks.isEmpty())
        parts.window->restoreState(docks, kDocksVersion);
    return placed;
}

void RememberedSettings::rememberPanel(const PanelParts& parts) {
    if (parts.link) {
        const QString port = parts.link->portName();
        // The virtual module's port is gone after this run, so the port stored earlier is kept
        // instead. A port named on the command line is stored like any other once the link uses
        // it.
        if (!port.isEmpty() && port != parts.virtualPort)
            settings_.setValue(kPortKey, port);
    }
    if (parts.bmpPage)
        settings_.setValue(kFolderKey, parts.bmpPage->folder());
    if (parts.window) {
        settings_.setValue(geometryKey(kPanelWindow), parts.window->saveGeometry());
        settings_.setValue(kPanelDocks, parts.window->saveState(kDocksVersion));
    }
    if (parts.moduleScreen)
        settings_.setValue(kModuleScreenScale, parts.moduleScreen->scaleChoice());
    if (parts.monitor) {
        // Whether the operator left it shown, even when the window is already closed.
        settings_.setValue(kMonitorVisibleKey, !parts.monitor->isHidden());
        settings_.setValue(kMonitorColumnsKey, parts.monitor->columnsState());
        settings_.setValue(kMonitorSendHistoryKey, parts.monitor->sendHistory());
    }
    settings_.sync();
}

} // namespace velno
