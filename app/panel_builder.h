#pragma once

#include <memory>

namespace velno {

class BmpPage;
class DataPage;
class DemoController;
class DemoRunner;
class GraphicPage;
class JobStop;
class LineOwner;
class ListenMode;
class MainWindow;
class PanelRandom;
class PortMenu;
class ScreenDesignerDock;
class ScreenPanel;
class ScriptRunController;
class SerialLink;
class SystemPage;
class TextPage;
class TrafficMonitorDock;

// The panel's objects, built into a window and wired to one line. The widgets belong to the
// window; the rest lives as long as this.
struct Panel {
    Panel();
    Panel(Panel&&) noexcept;
    Panel& operator=(Panel&&) noexcept;
    ~Panel();

    ScreenPanel* screenPanel = nullptr;
    TextPage* text = nullptr;       // tab 0
    SystemPage* system = nullptr;   // tab 1
    GraphicPage* graphic = nullptr; // tab 2
    DataPage* data = nullptr;       // tab 3
    BmpPage* bmp = nullptr;         // tab 4
    PortMenu* portMenu = nullptr;
    TrafficMonitorDock* monitor = nullptr;
    ScreenDesignerDock* designer = nullptr;

    std::unique_ptr<PanelRandom> random; // one random source for the whole run
    std::unique_ptr<DemoRunner> demoRunner;
    std::unique_ptr<DemoController> demos;
    std::unique_ptr<ScriptRunController> scripts;
    std::unique_ptr<ListenMode> listen; // Port ▸ "Listen only…"
    std::unique_ptr<JobStop> stop;      // Escape, the screen panel's Stop, the pages' Stops
};

// Builds every page, the port menu, the traffic monitor, the demonstrations and the script
// runner into `window`, all sending through `line`, and routes the line's status and problems
// to the window. Opens no port and shows nothing. Closing the window (Exit, the title bar, the
// desktop) stops the running job as Stop does, then ends the line's job without another byte and
// closes the port.
Panel buildPanel(SerialLink& link, LineOwner& line, MainWindow& window);

} // namespace velno
