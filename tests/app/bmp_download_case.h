#pragma once

// The flash download's cases share this: a panel on a scripted module's line, the exchange the
// panel sends, builds held at a file, and the checks of the window after an ending.
#include "app/background_pool.h"
#include "app/port_menu.h"
#include "images/flash_download.h"
#include "images/mono_bmp.h"
#include "testing/download_messages.h"
#include "testing/ui_names.h"
#include "tests/app/bmp_page_fixture.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QMessageBox>
#include <QSemaphore>
#include <QThreadPool>
#include <QTimer>

using bmptest::Bytes;
using bmptest::cat;
using bmptest::hex;
using bmptest::qpath;
using velno::fixture::TempDir;
using velno::fixture::writeFile;
using velno::testing::FakeModule;
namespace download_messages = velno::testing::download_messages;
namespace fs = std::filesystem;

Q_DECLARE_METATYPE(velno::testing::FakeModule::Download)

namespace bmpdownload {

const char* const kRequest = "1B 45 56 61 70 7A 65 61 74 64";
const char* const kErase = "45 72 61 73 45";
const char* const kWrite = "57 72 69 74 45";

// What the panel sends for `pages` pages of `rom`: the request, the page count, "ErasE", then
// every page (zeros past the end of the file) and its "WritE".
inline Bytes exchange(const Bytes& rom, const char* count, int pages) {
    using velno::fixture::hex;
    Bytes out = cat({hex(kRequest), hex(count), hex(kErase)});
    for (int k = 0; k < pages; ++k) {
        Bytes page(256, 0);
        for (std::size_t i = 0; i < 256 && std::size_t(k) * 256 + i < rom.size(); ++i)
            page[i] = rom[std::size_t(k) * 256 + i];
        out = cat({out, page, hex(kWrite)});
    }
    return out;
}

// The sending controls of the window: the BMP page's buttons and the screen panel's.
const char* const kSenders[] = {ui::directPrintButton, ui::downloadButton, ui::bmpPrintButton,
                                ui::clearScreenButton, ui::backlightCheck};

// Holds one read of the download's builds: the read of the file of this name that comes after
// `skip` others of it waits until the test releases it; every other read goes through at once.
struct HeldBuild {
    std::string held;
    int skip = 0;
    QSemaphore gate;
    std::atomic_int seen{0};
    std::atomic_bool waiting{false};
    std::atomic_bool released{false}; // the held read has returned
};

// Two 8 × 1 images: their ROM is two records of 8 + 4 bytes, each starting with the offset of
// the next in 16-bit words, and the end marker.
const Bytes kFirst = velno::fixture::makeBmp({8, 1, 1, 0x5A});
const Bytes kSecond = velno::fixture::makeBmp({8, 1, 1, 0xC3});
inline Bytes twoImageRom() {
    using velno::fixture::hex;
    using velno::fixture::slice;
    return cat({hex("06 00 00 00 08 00 01 00"), slice(kFirst, 62, 66),
                hex("0C 00 00 00 08 00 01 00"), slice(kSecond, 62, 66), hex("FF FF FF FF")});
}

} // namespace bmpdownload

using namespace bmpdownload;

class BmpDownloadCase {
protected:
    std::unique_ptr<FakeModule> peer;
    std::unique_ptr<bmptest::BmpPanel> p;
    std::unique_ptr<TempDir> dir;
    std::vector<int> barValues;
    std::vector<std::shared_ptr<HeldBuild>> held;

    void useFolder(const std::vector<std::pair<std::string, Bytes>>& files) {
        for (const auto& [name, bytes] : files)
            writeFile(*dir / name, bytes);
        QVERIFY(p->page->setFolder(qpath(dir->path())));
    }

    // Opens a folder of a.bmp (kFirst) and b.bmp (kSecond) and waits until it is listed.
    void useTwoImages(const fs::path& folder) {
        writeFile(folder / "a.bmp", kFirst);
        writeFile(folder / "b.bmp", kSecond);
        QVERIFY(p->page->setFolder(qpath(folder)));
        QVERIFY(QTest::qWaitFor([&] { return p->page->folderShown(); }, 10000));
    }

    // Holds the read of `name` that comes after `skip` others of it.
    std::shared_ptr<HeldBuild> holdBuildAt(const std::string& name, int skip = 0) {
        // Held reads occupy threads; previews, folder reads and a newer build need others.
        velno::backgroundPool().setMaxThreadCount(
            std::max(5, velno::backgroundPool().maxThreadCount()));
        auto hold = std::make_shared<HeldBuild>();
        hold->held = name;
        hold->skip = skip;
        held.push_back(hold);
        p->page->setFileReader([holds = held](const fs::path& path) {
            for (const auto& h : holds)
                if (path.filename() == h->held && h->seen++ == h->skip) {
                    h->waiting = true;
                    h->gate.acquire();
                    h->released = true;
                }
            return velno::readFileHead(path);
        });
        return hold;
    }

    // Every control of the BMP page and whether it is enabled, by name (or class and place).
    QStringList enabledStates() const {
        QStringList out;
        for (QWidget* w : p->page->findChildren<QWidget*>()) {
            const bool control = qobject_cast<QAbstractButton*>(w) ||
                                 qobject_cast<QAbstractSlider*>(w) || qobject_cast<QLineEdit*>(w) ||
                                 qobject_cast<QAbstractItemView*>(w) ||
                                 qobject_cast<QComboBox*>(w) || qobject_cast<QGroupBox*>(w);
            if (!control)
                continue;
            out << QStringLiteral("%1 %2 @%3,%4: %5")
                       .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()))
                       .arg(w->x())
                       .arg(w->y())
                       .arg(w->isEnabled() ? QStringLiteral("on") : QStringLiteral("off"));
        }
        out.sort();
        return out;
    }

    // A screen reader's "Press" on the entry of `menu` whose name starts with `text`.
    static bool pressMenuEntry(QMenu* menu, const QString& text) {
        emit menu->aboutToShow(); // the Port menu lists the ports as it opens
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(menu);
        if (!iface)
            return false;
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface* entry = iface->child(i);
            if (entry && entry->text(QAccessible::Name).startsWith(text) &&
                entry->actionInterface()) {
                entry->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
                return true;
            }
        }
        return false;
    }

    static QMessageBox* shownBox() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                return box;
        return nullptr;
    }

    // After any ending: every sending control usable again, Cancel off; the bar full after a
    // download done, at 0 after any other ending.
    void checkWindowIsBack(bool done = false) {
        auto* bar = p->bar("gagStatus");
        QCOMPARE(bar->value(), done ? bar->maximum() : 0);
        for (const char* name : kSenders)
            QVERIFY2(p->find(name)->isEnabled(), name);
        QVERIFY(!p->find("cmdCancelDownload")->isEnabled());
    }

    // `context`: the test object, which the progress bar's record is tied to.
    void setUpPanel(QObject* context) {
        peer = std::make_unique<FakeModule>();
        QVERIFY(peer->ok());
        p = std::make_unique<bmptest::BmpPanel>(peer->port());
        QVERIFY(p->exposed);
        dir = std::make_unique<TempDir>();
        barValues.clear();
        QObject::connect(p->bar("gagStatus"), &QProgressBar::valueChanged, context,
                         [this](int v) { barValues.push_back(v); });
    }
    void tearDownPanel() {
        // Never leave a build waiting after the test, whatever it ended with.
        for (const auto& hold : held)
            hold->gate.release(1000);
        held.clear();
        p.reset();
        peer.reset();
        dir.reset();
    }
};
