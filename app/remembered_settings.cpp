/*
 * Carries the panel's state from one run to the next through keyed settings. rememberPanel()
 * writes the keys that restorePanel() and the start getters read, and changes are followed by
 * file_.save(). Options given at the start win over remembered values, which in turn win over
 * defaults. A remembered port or window place that cannot be used is passed over with a note, so
 * notice() is complete only after the restoring calls have run.
 */
#include "app/remembered_settings.h"

#include "app/bmp_page.h"
#include "app/module_screen_dock.h"
#include "app/traffic_monitor_dock.h"
#include "app/window_placement.h"
#include "serial/serial_link.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QGuiApplication>
#include <QMainWindow>
#include <QRect>
#include <QScreen>

#include <optional>

namespace velno {

namespace {

// Writer and reader share these keys; changing one orphans the value already stored, and the
// reader falls back to its default.
const QString kPortKey = QStringLiteral("line/port");
const QString kFolderKey = QStringLiteral("bmp/folder");
const QString kFastDownloadKey = QStringLiteral("bmp/fastDownload");
const QString kMonitorVisibleKey = QStringLiteral("monitor/visible");
const QString kMonitorColumnsKey = QStringLiteral("monitor/columns");
const QString kLanguageKey = QStringLiteral("view/language");
const QString kMonitorSendHistoryKey = QStringLiteral("monitor/sendBytesHistory");
// Not a whole key: geometryKey() turns it into "windows/panel", beside "windows/panelDocks".
const QString kPanelWindow = QStringLiteral("panel");
const QString kPanelDocks = QStringLiteral("windows/panelDocks");
const QString kModuleScreenScale = QStringLiteral("moduleScreen/scale");
// Bumped when the docks change so much that an older arrangement would no longer fit.
constexpr int kDocksVersion = 1;

QString geometryKey(const QString& key) {
    return QStringLiteral("windows/%1").arg(key);
}

// The place of a saved window geometry (QWidget::saveGeometry: a magic number, a version, then
// the frame's and the normal rectangles) that is wholly off the screens, or larger than they
// are; nothing for one that fits, or for a block Qt's own reading refuses anyway.
std::optional<QRect> placeOffTheScreens(const QByteArray& geometry) {
    QDataStream in(geometry);
    // Must match the stream version saveGeometry() writes with, or the fields could be read
    // wrongly.
    in.setVersion(QDataStream::Qt_4_0);
    quint32 magic = 0;
    quint16 major = 0;
    quint16 minor = 0;
    QRect frame;
    QRect normal;
    in >> magic >> major >> minor >> frame >> normal;
    constexpr quint32 kGeometryMagic = 0x1D9D0CB;
    // A block too short for all the fields leaves the stream's status other than Ok, so it ends
    // here like one with a foreign magic number.
    if (in.status() != QDataStream::Ok || magic != kGeometryMagic)
        return std::nullopt;
    // Grows to the rectangle around all screens: two of 1920×1080 side by side give 3840×1080, so
    // a window 2500 wide still fits. With no screens it stays empty and nothing is rejected.
    QRect screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens |= screen->geometry();
    // Partly off a screen is where an operator may leave a window; Qt brings it back whole.
    for (const QRect& rect : {frame, normal})
        if (!screens.isEmpty() && (!screens.intersects(rect) || rect.width() > screens.width() ||
                                   rect.height() > screens.height()))
            return rect;
    return std::nullopt;
}

} // namespace

// The file's own notice comes first, then the notes in the order they were added; empty when there
// are none.
QString RememberedSettings::notice() const {
    QStringList all;
    if (!file_.notice().isEmpty())
        all << file_.notice();
    all << notices_;
    return all.join(QLatin1Char(' '));
}

// Const so that the const getters can report what they pass over. A repeated text is kept once, so
// asking twice for the same refused port gives one sentence.
void RememberedSettings::note(const QString& text) const {
    if (!notices_.contains(text))
        notices_ << text;
}

std::optional<Language> RememberedSettings::language() const {
    return parseLanguage(settings_.value(kLanguageKey).toString());
}

// Saved at once, without waiting for rememberPanel().
void RememberedSettings::rememberLanguage(Language language) {
    settings_.setValue(kLanguageKey, languageCode(language));
    file_.save();
}

// The option applies to this run only; nothing here stores it.
Language RememberedSettings::startLanguage(const PanelOptions& options) const {
    if (options.language)
        return *options.language;
    return language().value_or(systemLanguage());
}

RememberedSettings::RememberedSettings(const PanelOptions& options, const QString& file)
    : file_(file) {
    if (options.resetSettings)
        forget();
}

// Saving straight away makes the reset last even if rememberPanel() is never reached.
void RememberedSettings::forget() {
    settings_.clear();
    file_.save();
}

// Only the remembered port is checked here; one given as an option is returned as it stands. An
// empty refusal text means the name is accepted.
QString RememberedSettings::startPort(const PanelOptions& options) const {
    if (!options.port.isEmpty())
        return options.port;
    const QString port = settings_.value(kPortKey).toString();
    if (port.isEmpty())
        return SerialLink::defaultPortName();
    if (const QString why = SerialLink::portNameRefusal(port); !why.isEmpty()) {
        note(QCoreApplication::translate("RememberedSettings", "Remembered port passed over: %1.")
                 .arg(why));
        return SerialLink::defaultPortName();
    }
    return port;
}

QString RememberedSettings::bmpFolder() const {
    return settings_.value(kFolderKey).toString();
}

// The screen size decides only while the key is absent; a stored false keeps the monitor closed on
// a large screen too. Without a primary screen the default is closed.
bool RememberedSettings::monitorVisible() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const bool roomy = screen && monitorOpenAtFirstStart(screen->geometry().size());
    return settings_.value(kMonitorVisibleKey, roomy).toBool();
}

QByteArray RememberedSettings::monitorColumns() const {
    return settings_.value(kMonitorColumnsKey).toByteArray();
}

// False means the window was not placed: nothing stored, a place off the screens, or a block Qt
// refused.
bool RememberedSettings::restoreGeometry(const QString& key, QWidget* window) const {
    const QByteArray geometry = settings_.value(geometryKey(key)).toByteArray();
    if (geometry.isEmpty())
        return false;
    // With one 1920×1080 screen at 0,0, a frame of 800×600 at 2500,100 touches no screen, so it is
    // noted and the window left alone.
    if (const std::optional<QRect> outside = placeOffTheScreens(geometry)) {
        note(QCoreApplication::translate("RememberedSettings",
                                         "Remembered window place passed over: %1×%2 at %3,%4 "
                                         "is not on the screens.")
                 .arg(outside->width())
                 .arg(outside->height())
                 .arg(outside->x())
                 .arg(outside->y()));
        return false;
    }
    // restoreGeometry() moves a window that would be off every screen back onto one.
    return window->restoreGeometry(geometry);
}

bool RememberedSettings::restorePanel(const PanelParts& parts) const {
    // With no folder remembered the page keeps its own, whereas fast download is set every time,
    // to false by default.
    if (const QString folder = bmpFolder(); !folder.isEmpty() && parts.bmpPage)
        parts.bmpPage->setFolder(folder);
    if (parts.bmpPage)
        parts.bmpPage->setFastDownload(settings_.value(kFastDownloadKey, false).toBool());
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
    // Geometry goes first so that the docks are arranged in a window that already has its restored
    // size. Only this result is returned; a dock state that fails to restore does not change it.
    const bool placed = restoreGeometry(kPanelWindow, parts.window);
    if (const QByteArray docks = settings_.value(kPanelDocks).toByteArray(); !docks.isEmpty())
        parts.window->restoreState(docks, kDocksVersion);
    return placed;
}

// A part passed as null leaves its stored values as they were.
void RememberedSettings::rememberPanel(const PanelParts& parts) {
    if (parts.link) {
        const QString port = parts.link->portName();
        // The virtual module's port is not remembered: after a session on it, an earlier "COM3" is
        // still the port for the next start. An empty name does not overwrite it either.
        if (!port.isEmpty() && port != parts.virtualPort)
            settings_.setValue(kPortKey, port);
    }
    if (parts.bmpPage) {
        settings_.setValue(kFolderKey, parts.bmpPage->folder());
        settings_.setValue(kFastDownloadKey, parts.bmpPage->fastDownload());
    }
    if (parts.window) {
        settings_.setValue(geometryKey(kPanelWindow), parts.window->saveGeometry());
        // restoreState() accepts the arrangement only under the same version number, so both calls
        // use kDocksVersion.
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
    file_.save();
}

} // namespace velno
