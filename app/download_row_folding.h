#pragma once

#include <QList>
#include <QObject>

#include <cstddef>
#include <vector>

class QTableView;

namespace velno {

class TrafficTableModel;

// Folds each flash download of the traffic table behind its head row: its rows stay hidden until
// a double-click or Enter on the head opens it, and the same closes it again.
class DownloadRowFolding : public QObject {
    Q_OBJECT

public:
    // `table` shows `model`; the folding lives as long as the table.
    DownloadRowFolding(QTableView* table, TrafficTableModel* model);

    // The rows of `rows` (in order) and those of every closed download among them, in order.
    std::vector<size_t> withClosedDownloads(const QList<int>& rows) const;

private:
    // Hides or shows the rows of the download whose head is `headRow`, as it is open.
    void showDownloadRows(int headRow);

    QTableView* table_;
    TrafficTableModel* model_;
};

} // namespace velno
