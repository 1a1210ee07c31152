#pragma once

#include "serial/line_job.h"

#include <QTimer>

namespace velno {

// Changes the line's rate: ESC "RS" n goes out at the rate the module still listens at, the job
// waits for the line time of the bytes still queued (a timer, re-armed until the queue is
// empty, within the reply bound), then for the packet's own line time and the pause the module
// takes to switch (module::kBaudChangePause), then the PC side switches to `settings`.
class BaudChangeJob : public LineJob {
    Q_OBJECT

public:
    // `index`: the module's rate index (0 = 2400 … 9); `settings`: the PC side's new line
    // settings, e.g. "115200,N,8,1".
    BaudChangeJob(int index, QString settings);

    int index() const { return index_; }
    QString settings() const { return settings_; }

protected:
    void begin() override;
    void onDeadline() override;
    // The packet may have reached the module already: a baud change is not stopped half-way.
    void onCancel() override {}
    void onLineLost(JobEnd why, const QString& text) override;

private:
    void waitForTheLine();
    void lineCheck();

    int index_;
    QString settings_;
    QString before_;
    bool pausing_ = false; // the packet has left the port; the pause runs
    QTimer lineTime_;
};

} // namespace velno
