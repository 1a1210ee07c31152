#pragma once

#include "app/traffic_table_model.h"
#include "monitor/traffic_log.h"

#include <QDockWidget>
#include <QFile>
#include <QTimer>

#include <memory>
#include <optional>
#include <set>
#include <string>

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class QToolButton;

namespace velno {

class LineOwner;
class SerialLink;

// A dockable pane that lists every write and read of the link, decoded. Hidden until shown from
// the View menu. It watches the link; the only bytes it sends are those the operator types in
// its "Send bytes" line, through the line owner like every other send.
class TrafficMonitorDock : public QDockWidget {
    Q_OBJECT

public:
    explicit TrafficMonitorDock(SerialLink& link, QWidget* parent = nullptr);
    ~TrafficMonitorDock() override;

    const TrafficLog& log() const { return log_; }
    // Received bytes the link dropped because nobody read them, since the monitor was made.
    quint64 bytesDropped() const { return bytesDropped_; }
    QTableView* table() const { return table_; }

    // The line owner that "Send bytes" hands its bytes to; without one the line only tells why
    // nothing was sent.
    void setLineOwner(LineOwner* owner);
    // Reads `entry` (hex or text, see script/byte_entry.h) and sends its bytes. Nothing is sent
    // when the entry is malformed (the line says at which column), while a job runs or when the
    // port refuses; false then, with the reason in sendProblem() and on the status line.
    bool sendBytes(const QString& entry);
    QString sendProblem() const;
    // The entries sent, the latest first.
    QStringList sendHistory() const;
    void setSendHistory(const QStringList& entries);

    // Copies the selected rows (or the last row) to the clipboard.
    void copyHex();
    void copyCArray();
    bool saveLog(const QString& path);
    // Writes the sent commands of the selected rows (all rows when none is selected) as a
    // command script that sends the same bytes again. `leftOut` counts the flash downloads left
    // out of it (each is named by a comment). False when the file could not be written.
    bool saveAsScript(const QString& path, int* leftOut = nullptr);
    // The same commands as C calls of the firmware library (see velno export-c).
    bool saveAsC(const QString& path, int* leftOut = nullptr);
    // Starts writing the raw bytes the panel sends to `path` and those it receives to
    // `path` + ".rx"; an empty path stops.
    bool captureRaw(const QString& path);
    // Why the last save failed, naming the file.
    QString lastSaveError() const { return lastSaveError_; }
    void clear();

    // The columns' widths and order, to be given back to restoreColumns() in a later run. Once
    // given back, or once the operator resizes a column, the widths stay as they are set.
    QByteArray columnsState() const;
    bool restoreColumns(const QByteArray& state);

signals:
    // What the monitor has done or refused, for the status line ("Script saved to …").
    void message(const QString& text);

private:
    void onTick();
    void tellSendProblem(const QString& text);
    // Command and Fields take the width of what they show until the operator sets it. Each row
    // is measured once, the newest first, a bounded number a tick.
    void fitColumnsToContent();
    // Widens Command and Fields to the rows [from, to), counted as the log's added().
    void widenColumnsFor(std::uint64_t from, std::uint64_t to);
    QList<int> selectedRows() const;
    // The rows of `rows` and those of every closed download among them, in order.
    std::vector<size_t> withClosedDownloads(const QList<int>& rows) const;
    // Hides or shows the rows of the download whose head is `headRow`, as it is open.
    void showDownloadRows(int headRow);
    // The bytes sent in the selected rows (all rows when none is selected), in order.
    Bytes selectedSentBytes();
    SentTraffic selectedSent();
    static constexpr int kSendHistoryLength = 20;

    TrafficLog log_;
    TrafficTableModel* model_;
    QTableView* table_;
    QLabel* dropped_;
    QComboBox* sendEntry_;
    QPushButton* sendButton_;
    QLabel* sendProblem_;
    QToolButton* more_;
    LineOwner* owner_ = nullptr;
    SerialLink& link_;
    bool sendingRaw_ = false; // the link's writes now are the operator's raw bytes
    quint64 bytesDropped_ = 0;
    QTimer tick_;
    // The rows measured for the columns' width, counted as the log's added(): [from, to).
    std::uint64_t fittedFrom_ = 0;
    std::uint64_t fittedTo_ = 0;
    bool fittingColumns_ = false;
    bool columnsSetByHand_ = false;
    // Writes a saved log or script through the safe writer; false with lastSaveError_ set.
    bool writeSaved(const QString& path, const std::string& text);
    // Asks where to save the sent traffic, saves it with `save`, and tells of a failure or of
    // downloads left out (`leftOutText`, a plural with %n).
    void saveSentAs(const QString& title, const QString& suggested, const QString& filter,
                    bool (TrafficMonitorDock::*save)(const QString&, int*),
                    const char* leftOutText);

    QString lastSaveError_;
    QFile captureSent_;
    QFile captureReceived_;
};

} // namespace velno
