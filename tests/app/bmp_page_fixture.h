#pragma once

// The window with the BMP page as main() builds it, on one end of a pseudo-terminal, and a peer
// on the other end that records the line and can play the module's side of a flash download.

#include "app/bmp_page.h"
#include "app/main_window.h"
#include "app/panel_builder.h"
#include "app/screen_panel.h"
#include "images/user_message.h"
#include "protocol/bytes.h"
#include "serial/line_owner.h"
#include "serial/serial_link.h"
#include "tests/images/bmp_fixture.h"
#include "tests/support/pty_pair.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSocketNotifier>
#include <QStatusBar>
#include <QTest>

#include <unistd.h>

#include <memory>
#include <vector>

namespace bmptest {

using velno::Bytes;

// The far end of the line. It keeps every byte the panel sends; once answerDownload() is called
// it also answers a flash download the way a module does: the acknowledgement after the 10-byte
// request, a ready byte after the page count and "ErasE", and one after every page and its
// "WritE".
class LinePeer : public QObject {
public:
    struct Script {
        Bytes ack{0x4B};       // the answer to the request; empty: no answer
        int silentBefore = -1; // no ready byte releases this page (0: the one after "ErasE")
        int holdBefore = -1;   // the ready byte releasing this page waits for release()
        int vanishInPage = -1; // the far end hangs up after reading 100 bytes of this page
    };

    explicit LinePeer(velno::testing::PtyPair& pty) : pty_(pty) {
        notifier_ = std::make_unique<QSocketNotifier>(pty.masterFd(), QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { readLine(); });
    }

    void answerDownload(const Script& script) {
        script_ = script;
        answering_ = true;
    }
    // Sends the ready byte that holdBefore kept back.
    void release() {
        if (held_) {
            held_ = false;
            pty_.send({kReady});
        }
    }
    void hangUp() {
        notifier_.reset();
        pty_.hangUp();
        vanished_ = true;
    }

    const Bytes& received() const { return received_; }
    bool waitFor(std::size_t count, int ms = 5000) {
        return QTest::qWaitFor([&] { return received_.size() >= count; }, ms);
    }
    // Lets the line go quiet for `ms` and returns what came meanwhile.
    Bytes quietFor(int ms) {
        const std::size_t before = received_.size();
        QTest::qWait(ms);
        return Bytes(received_.begin() + std::ptrdiff_t(before), received_.end());
    }
    int readiesSent() const { return readies_; }
    bool held() const { return held_; }
    bool vanished() const { return vanished_; }

    static constexpr std::uint8_t kReady = 0x06;
    static constexpr std::size_t kRequestLength = 10;
    static constexpr std::size_t kEraseEnd = 17; // request, page count, "ErasE"
    static constexpr std::size_t kPageWithWrite = 261;

private:
    void readLine() {
        std::uint8_t buffer[4096];
        for (;;) {
            const ssize_t n = ::read(pty_.masterFd(), buffer, sizeof buffer);
            if (n <= 0)
                break;
            received_.insert(received_.end(), buffer, buffer + n);
        }
        if (answering_)
            answer();
    }

    void ready(int page) {
        if (page == script_.silentBefore)
            return;
        if (page == script_.holdBefore) {
            held_ = true;
            return;
        }
        ++readies_;
        pty_.send({kReady});
    }

    void answer() {
        const std::size_t n = received_.size();
        if (phase_ == 0 && n >= kRequestLength) {
            phase_ = 1;
            if (!script_.ack.empty())
                pty_.send(script_.ack);
        }
        if (phase_ == 1 && n >= kEraseEnd) {
            phase_ = 2;
            ready(0);
        }
        if (phase_ == 2) {
            if (script_.vanishInPage >= 0 &&
                n >= kEraseEnd + std::size_t(script_.vanishInPage) * kPageWithWrite + 100) {
                answering_ = false;
                hangUp();
                return;
            }
            const int pagesDone = int((n - kEraseEnd) / kPageWithWrite);
            while (pagesAnswered_ < pagesDone)
                ready(++pagesAnswered_);
        }
    }

    velno::testing::PtyPair& pty_;
    std::unique_ptr<QSocketNotifier> notifier_;
    Bytes received_;
    Script script_;
    bool answering_ = false;
    int phase_ = 0;
    int pagesAnswered_ = 0;
    int readies_ = 0;
    bool held_ = false;
    bool vanished_ = false;
};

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

inline QString hex(const Bytes& bytes) {
    return QString::fromStdString(velno::toHex(bytes));
}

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
