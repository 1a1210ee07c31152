#pragma once

#include "app/send_lock.h"
#include "monitor/line_tap.h"

#include <QObject>
#include <QTimer>

#include <memory>

namespace velno {

class LineOwner;
class MainWindow;
class ModuleScreenDock;

namespace sim {
class QtGlyphSource;
}

// Port ▸ "Listen only…": the port is opened for reading only (LineOwner::listen), so that the
// panel hears a line another device drives and never writes to it. Meanwhile every command
// button is disabled, the traffic monitor shows the tapped traffic as traffic to the module, and
// the Module screen draws what a fresh virtual module makes of it (a window without a Module
// screen gets one). Leaving opens the port as usual again and gives the buttons and the screen
// back; a port that fails or is opened otherwise ends it too.
class ListenMode : public QObject {
    Q_OBJECT

public:
    ListenMode(LineOwner& line, MainWindow& window);
    ~ListenMode() override;

    // False, with the link's status saying why, when the port does not open.
    bool start(const QString& port);
    // Opens the port listened to as usual again.
    void stop();
    bool listening() const { return listening_; }
    // The tapped line, last listened to; nullptr before the first time.
    const LineTap* tap() const { return tap_.get(); }

signals:
    void listeningChanged(bool listening);

private:
    // Gives the buttons and the Module screen back (the port stays as it is).
    void leave();

    LineOwner& line_;
    MainWindow& window_;
    std::unique_ptr<sim::QtGlyphSource> glyphs_;
    std::unique_ptr<LineTap> tap_;
    SendLock lock_;
    QTimer tick_;
    const sim::ModuleModel* shownBefore_ = nullptr; // the Module screen's own module
    bool ownScreen_ = false; // the window had no Module screen: this made one
    bool listening_ = false;
    QString port_;
};

} // namespace velno
