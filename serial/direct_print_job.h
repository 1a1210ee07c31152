#pragma once

#include "serial/line_job.h"

#include <QElapsedTimer>
#include <QTimer>

#include <cstddef>

namespace velno {

// "BMP Direct Print": the header packet, then the file handed to the port at the line's pace,
// a little ahead of it. The operating system's output buffer never fills, the line never pauses
// within the file, and the event loop keeps running however large the file is. The bytes on the
// line are the same as with one write of the whole file.
class DirectPrintJob : public LineJob {
    Q_OBJECT

public:
    // How far ahead of the line the file is handed over, and how often.
    static constexpr std::size_t kAhead = 2048;
    static constexpr int kTickMs = 20;

    DirectPrintJob(Bytes header, Bytes file);

    std::size_t fileSize() const { return file_.size(); }
    std::size_t sent() const { return sent_; }

protected:
    void begin() override;
    void onLineLost(JobEnd why, const QString& text) override;
    void onCancel() override;

private:
    void sendSlice();

    Bytes header_;
    Bytes file_;
    std::size_t sent_ = 0;
    QElapsedTimer clock_;
    QTimer tick_;
};

} // namespace velno
