#pragma once

// What the download benchmarks share: the image ROM they download (a full one), its pictures,
// and the virtual module on a pseudo-terminal, on a thread of its own as a real module runs
// beside the PC.
#include "images/image_rom.h"
#include "sim/module_model.h"
#include "sim/pty_module_host.h"
#include "testing/bmp_fixture.h"

#include <QMetaObject>
#include <QThread>

#include <string>
#include <utility>
#include <vector>

namespace velno::bench {

// Ten 320 x 240 pictures and one of 32 x 1578: records of 9608 x 10 + 6320 = 102400 bytes, as
// many as the module's flash takes.
inline std::vector<std::pair<std::string, Bytes>> fullRomPictures() {
    std::vector<std::pair<std::string, Bytes>> pictures;
    for (int i = 0; i < 10; ++i)
        pictures.emplace_back("img" + std::to_string(i) + ".bmp",
                              fixture::makeBmp({320, 240, 1, std::uint8_t(i)}));
    pictures.emplace_back("tall.bmp", fixture::makeBmp({32, 1578, 1, 42}));
    return pictures;
}

inline ImageRomBuild fullRom() {
    ImageFolder folder;
    folder.path = "bench";
    for (const auto& [name, file] : fullRomPictures())
        folder.entries.push_back({name,
                                  [file] {
                                      return FileHeadResult(FileHead{file, file.size()});
                                  },
                                  file.size()});
    return BuildImageRom(folder);
}

// The virtual module on a paced pseudo-terminal, on a thread of its own.
class VirtualModule {
public:
    explicit VirtualModule(int baud) {
        sim::SimOptions options;
        options.baud = baud;
        host_ = new sim::PtyModuleHost(model_, options);
        ok_ = host_->createPty();
        host_->moveToThread(&thread_);
        thread_.start();
    }
    ~VirtualModule() {
        QMetaObject::invokeMethod(
            host_, [host = host_] { delete host; }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    VirtualModule(const VirtualModule&) = delete;
    VirtualModule& operator=(const VirtualModule&) = delete;

    bool ok() const { return ok_; }
    QString portName() const { return host_->portName(); }

private:
    sim::ModuleModel model_;
    sim::PtyModuleHost* host_ = nullptr;
    QThread thread_;
    bool ok_ = false;
};

} // namespace velno::bench
