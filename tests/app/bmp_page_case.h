#pragma once

// The BMP page's cases share this: a panel on a fake module's line, a temporary folder, and
// the helpers that open folders, hold their reads and answer the page's questions.
#include "app/background_pool.h"
#include "app/folder_browser.h"
#include "app/image_thumbnails.h"
#include "images/mono_bmp.h"
#include "tests/app/bmp_page_fixture.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStorageInfo>
#include <QTabBar>
#include <QTabWidget>
#include <QThreadPool>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>

#include <functional>
#include <memory>

using bmptest::Bytes;
using bmptest::cat;
using bmptest::hex;
using bmptest::qpath;
using velno::fixture::TempDir;
using velno::fixture::writeFile;
namespace fs = std::filesystem;

class BmpPageCase {
protected:
    std::unique_ptr<velno::testing::FakeModule> peer;
    std::unique_ptr<bmptest::BmpPanel> p;
    // Holds the folder changes chooseFolderWhen() queues.
    QObject changeGuard_;
    std::unique_ptr<TempDir> dir;

    QStringList listTexts(const char* name) {
        QStringList out;
        auto* list = p->find<QListWidget>(name);
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text().trimmed();
        return out;
    }

    // Opens the folder and waits until its lists and preview are shown (they are read in the
    // background).
    bool openFolder(const fs::path& path) {
        return p->page->setFolder(qpath(path)) &&
               QTest::qWaitFor([&] { return p->page->folderShown(); }, 10000);
    }

    // Reads folders as the panel does, except that a read of `held` waits until released: the
    // test decides when that read ends.
    struct HeldRead {
        QString held;
        QSemaphore gate;
        velno::FolderBrowser* browser = nullptr;
        // Never leave a read waiting after the test, nor one that could still reach this read:
        // a folder change the page noticed late may start another scan after the test's end.
        ~HeldRead() {
            gate.release(1000);
            if (browser)
                browser->setScanner(&velno::FolderBrowser::scanFolder);
            velno::backgroundPool().waitForDone();
        }
    };
    velno::FolderBrowser* holdReadsOf(HeldRead& read) {
        // The held read occupies one thread; the others need another.
        velno::backgroundPool().setMaxThreadCount(
            std::max(3, velno::backgroundPool().maxThreadCount()));
        auto* browser = p->window.findChild<velno::FolderBrowser*>();
        read.browser = browser;
        browser->setScanner([&read](const QString& folder) {
            if (folder == read.held)
                read.gate.acquire();
            return velno::FolderBrowser::scanFolder(folder);
        });
        return browser;
    }

    velno::FolderBrowser* browser() { return p->window.findChild<velno::FolderBrowser*>(); }
    velno::ImageThumbnails* thumbnails() { return p->window.findChild<velno::ImageThumbnails*>(); }

    // Small images named prefix00.bmp, prefix01.bmp … in `folder`, the n-th 8·(n+1) × (n+1).
    static QStringList writeImages(const fs::path& folder, const char* prefix, int count) {
        fs::create_directories(folder);
        QStringList names;
        for (int i = 0; i < count; ++i) {
            const QString name = QStringLiteral("%1%2.bmp").arg(prefix).arg(i, 2, 10, QChar('0'));
            writeFile(folder / name.toStdString(),
                      velno::fixture::makeBmp({8 * (i + 1), i + 1, 1, std::uint8_t(i)}));
            names << name;
        }
        return names;
    }

    // Lets queued work run for a number of turns of the event loop, so that a fill that should
    // have stopped would show more rows.
    // Calls `seen` whenever rows go into `list`; the first time it returns true, `folder` is
    // chosen from the event loop, as an operator's click comes between two batches. Returns
    // whether the change has been asked for.
    std::shared_ptr<const bool> chooseFolderWhen(QListWidget* list, const fs::path& folder,
                                                 std::function<bool()> seen) {
        auto changed = std::make_shared<bool>(false);
        QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, &changeGuard_,
                         [this, changed, folder, seen = std::move(seen)] {
                             if (!seen() || *changed)
                                 return;
                             *changed = true;
                             QMetaObject::invokeMethod(
                                 &changeGuard_,
                                 [this, folder] { p->page->setFolder(qpath(folder)); },
                                 Qt::QueuedConnection);
                         });
        return changed;
    }

    // The question the page asks before sending a file that is not a one-bit BMP: waits for the
    // box (opened without an event loop of its own), checks its text and answers it.
    bool answerDirectPrintQuestion(QMessageBox::StandardButton answer,
                                   const QString& reason = QString()) {
        QMessageBox* box = nullptr;
        if (!QTest::qWaitFor(
                [&] {
                    box = p->page->findChild<QMessageBox*>(QStringLiteral("directPrintQuestion"));
                    return box && box->isVisible();
                },
                10000))
            return false;
        if (!reason.isEmpty() && !box->text().contains(reason)) {
            qWarning() << "question:" << box->text();
            return false;
        }
        box->button(answer)->click();
        return true;
    }

    static void settle() {
        for (int i = 0; i < 50; ++i)
            QCoreApplication::processEvents();
    }

    void setUpPanel() {
        peer = std::make_unique<velno::testing::FakeModule>();
        QVERIFY(peer->ok());
        p = std::make_unique<bmptest::BmpPanel>(peer->port());
        QVERIFY(p->exposed);
        dir = std::make_unique<TempDir>();
    }
    void tearDownPanel() {
        p.reset();
        peer.reset();
        dir.reset();
    }
};
