#pragma once

// The window with the BMP page as main() builds it, on one end of a pseudo-terminal; a fake
// module (testing/fake_module.h) plays the other end.

#include "app/bmp_page.h"
#include "app/main_window.h"
#include "app/panel_builder.h"
#include "app/screen_panel.h"
#include "images/user_message.h"
#include "protocol/bytes.h"
#include "serial/line_owner.h"
#include "serial/serial_link.h"
#include "testing/bmp_fixture.h"
#include "testing/fake_module.h"
#include "tests/app/hex_text.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include <memory>
#include <vector>

namespace bmptest {

using velno::Bytes;

// The panel as main() builds it, shown on the BMP tab. Message boxes are
// recorded instead of shown; the file dialog answers with `chosenFile`.
struct BmpPanel {
    explicit BmpPanel(const QString& port) {
        page = panel.bmp;
        page->setPresenter([this](const velno::UserMessage& m) { messages.push_back(m); });
        page->setFileChooser([this](QWidget*) {
            ++dialogsShown;
            return chosenFile;
        });
        link.open(port);
        window.show();
        window.showPage(4);
        exposed = QTest::qWaitForWindowExposed(&window);
    }

    template <typename T = QWidget> T* find(const char* name) {
        return window.findChild<T*>(QString::fromLatin1(name));
    }
    void click(const char* name) {
        QWidget* widget = find(name);
        QVERIFY2(widget, name);
        QTest::mouseClick(widget, Qt::LeftButton);
    }
    void setText(const char* name, const QString& text) { find<QLineEdit>(name)->setText(text); }
    QString statusText() { return find<QLabel>("lblStatus")->text(); }
    QProgressBar* bar(const char* name) { return find<QProgressBar>(name); }
    bool waitForDownloadEnd(int ms = 20000) {
        return QTest::qWaitFor([&] { return !page->downloadRunning(); }, ms);
    }

    velno::SerialLink link;
    velno::LineOwner line{link};
    velno::MainWindow window;
    velno::Panel panel = velno::buildPanel(link, line, window);
    velno::BmpPage* page = nullptr;
    std::vector<velno::UserMessage> messages;
    QString chosenFile;
    int dialogsShown = 0;
    bool exposed = false;
};

using ::hex;

inline Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline QString qpath(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// A 320 × 240 monochrome BMP of 9662 bytes.
inline Bytes screenBmp(std::uint8_t seed) {
    return velno::fixture::makeBmp({320, 240, 1, seed});
}

} // namespace bmptest
