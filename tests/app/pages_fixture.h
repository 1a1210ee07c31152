#pragma once

// The panel as main() builds it, on one end of a pseudo-terminal.

#include "app/data_page.h"
#include "app/graphic_page.h"
#include "app/main_window.h"
#include "app/panel_builder.h"
#include "app/screen_panel.h"
#include "app/system_page.h"
#include "app/text_page.h"
#include "protocol/bytes.h"
#include "serial/line_owner.h"
#include "serial/serial_link.h"
#include "tests/app/hex_text.h"
#include "testing/fake_module.h"

#include <QStatusBar>
#include <QTest>

#include <chrono>
#include <memory>

struct PagesPanel {
    explicit PagesPanel(const QString& port) {
        text = panel.text;
        system = panel.system;
        graphic = panel.graphic;
        data = panel.data;
        link.open(port);
        window.setLinkStatus(link.statusText());
        window.show();
        exposed = QTest::qWaitForWindowExposed(&window);
    }

    template <typename T = QWidget> T* find(const QString& name) {
        return window.findChild<T*>(name);
    }

    // Brings the page that holds `widget` to the front, as the operator's tab click would.
    void showPageOf(QWidget* widget) {
        for (int i = 0; i < velno::MainWindow::kPageCount; ++i)
            if (window.page(i)->isAncestorOf(widget))
                window.showPage(i);
    }

    // A real mouse click on the named control, on its page.
    void click(const QString& name) {
        QWidget* widget = find(name);
        QVERIFY2(widget, qPrintable(name));
        showPageOf(widget);
        QTest::mouseClick(widget, Qt::LeftButton);
    }

    QString status() const { return window.statusBar()->currentMessage(); }

    velno::SerialLink link;
    velno::LineOwner line{link};
    velno::MainWindow window;
    velno::Panel panel = velno::buildPanel(link, line, window);
    velno::TextPage* text = nullptr;
    velno::SystemPage* system = nullptr;
    velno::GraphicPage* graphic = nullptr;
    velno::DataPage* data = nullptr;
    bool exposed = false;
};

// A test of the pages: a fresh panel on a fresh fake module for every test function. The test
// class derives from QObject and from this, and calls openPanel() in init() and closePanel() in
// cleanup().
class PanelOnFakeModule {
protected:
    bool openPanel() {
        module = std::make_unique<velno::testing::FakeModule>();
        if (!module->ok())
            return false;
        p = std::make_unique<PagesPanel>(module->port());
        return p->exposed;
    }
    void closePanel() {
        p.reset();
        module.reset();
    }
    // What the panel sent since the last look, once the line has been quiet for `quiet`.
    QString sent(std::chrono::milliseconds quiet = std::chrono::milliseconds(60)) {
        return hex(module->drain(quiet));
    }

    std::unique_ptr<velno::testing::FakeModule> module;
    std::unique_ptr<PagesPanel> p;
};
