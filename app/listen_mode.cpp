#include "app/listen_mode.h"

#include "app/main_window.h"
#include "app/module_screen_dock.h"
#include "serial/line_owner.h"
#include "serial/serial_link.h"
#include "sim/module_screen_window.h"
#include "sim/qt_glyph_source.h"

#include <QPushButton>

namespace velno {

namespace {

// How often a pause in the tapped traffic is looked for (text without an end).
constexpr int kTickMs = 50;

} // namespace

ListenMode::ListenMode(LineOwner& line, MainWindow& window) : line_(line), window_(window) {
    tick_.setInterval(kTickMs);
    connect(&tick_, &QTimer::timeout, this, [this] {
        if (listening_)
            tap_->tick(LineTap::Clock::now());
    });
    SerialLink& link = line_.link();
    connect(&link, &SerialLink::bytesReceived, this, [this](const Bytes& bytes) {
        if (!listening_)
            return;
        tap_->toModule(bytes, LineTap::Clock::now());
        tap_->takeRows(); // the monitor shows the rows; the tap draws
        if (ModuleScreenDock* screen = window_.moduleScreen())
            screen->view()->refresh();
    });
    // The port failed, or was opened again some other way (a port chosen in the menu).
    connect(&link, &SerialLink::statusChanged, this, [this, &link] {
        if (listening_ && !link.listensOnly())
            leave();
    });
}

ListenMode::~ListenMode() {
    if (listening_)
        leave();
}

bool ListenMode::start(const QString& port) {
    if (listening_)
        leave();
    if (!line_.listen(port))
        return false;
    port_ = port;
    if (!glyphs_)
        glyphs_ = std::make_unique<sim::QtGlyphSource>();
    auto tap = std::make_unique<LineTap>();
    tap->setGlyphSource(glyphs_.get());
    // Nothing may be sent: every button of the panel but Exit.
    QList<QWidget*> keep;
    for (QPushButton* button : window_.designedArea()->findChildren<QPushButton*>())
        if (button->text() == QLatin1String("Exit"))
            keep << button;
    lock_.engage(window_.designedArea(), keep);
    ModuleScreenDock* screen = window_.moduleScreen();
    if (!screen) {
        screen = new ModuleScreenDock(tap->module());
        window_.setModuleScreen(screen);
        ownScreen_ = true;
    } else {
        if (!ownScreen_)
            shownBefore_ = &screen->view()->model();
        screen->view()->showModel(tap->module());
    }
    // The screen shows the new module before the last one goes.
    tap_ = std::move(tap);
    screen->show();
    tick_.start();
    listening_ = true;
    emit listeningChanged(true);
    return true;
}

void ListenMode::stop() {
    if (!listening_)
        return;
    leave();
    line_.reopen(port_);
}

void ListenMode::leave() {
    tick_.stop();
    lock_.release();
    listening_ = false;
    if (ModuleScreenDock* screen = window_.moduleScreen()) {
        if (shownBefore_)
            screen->view()->showModel(*shownBefore_); // the virtual module's again
        else
            screen->hide(); // made for listening: View brings back the last tapped picture
    }
    shownBefore_ = nullptr;
    emit listeningChanged(false);
}

} // namespace velno
