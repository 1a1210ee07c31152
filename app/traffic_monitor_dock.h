#pragma once

#include "app/traffic_saver.h"
#include "app/traffic_table_model.h"
#include "monitor/traffic_log.h"

#include <QDockWidget>
#include <QTimer>

class QLabel;
class QTableView;
class QToolButton;

namespace velno {

class DownloadRowFolding;
class LineOwner;
class SendBytesLine;
class SerialLink;
class TrafficColumnFitter;
class TrafficSaver;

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
    // Writes every command sent this session (as long as the monitor holds its rows) as a
    // command script that sends the same bytes again, a completed download as a `download`
    // step of its folder. False when the file could not be written; `saved` tells what went in.
    bool saveAsScript(const QString& path, TrafficSaver::Saved* saved = nullptr);
    // The same for the selected rows alone.
    bool saveSelectionAsScript(const QString& path, TrafficSaver::Saved* saved = nullptr);
    // The session's commands as C calls of the firmware library (see velno export-c).
    bool saveAsC(const QString& path, TrafficSaver::Saved* saved = nullptr);
    // Starts writing the raw bytes the panel sends to `path` and those it receives to
    // `path` + ".rx"; an empty path stops.
    bool captureRaw(const QString& path);
    // Why the last save failed, naming the file.
    QString lastSaveError() const;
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
    QList<int> selectedRows() const;
    // The sent traffic of every row or of the selected ones, in order.
    SentTraffic sentOf(TrafficSaver::Rows rows);

    TrafficLog log_;
    TrafficTableModel* model_;
    QTableView* table_;
    DownloadRowFolding* folding_;
    TrafficColumnFitter* columns_;
    SendBytesLine* sendLine_;
    TrafficSaver* saver_;
    QLabel* dropped_;
    QToolButton* more_;
    QAction* saveSelection_;
    quint64 bytesDropped_ = 0;
    QTimer tick_;
};

} // namespace velno
