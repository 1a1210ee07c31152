#pragma once

#include "monitor/traffic_log.h"

#include <QAbstractTableModel>

#include <cstdint>
#include <optional>
#include <set>

namespace velno {

// The rows of the traffic log as a table: time, direction, command, fields, bytes.
class TrafficTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column {
        TimeColumn,
        DirectionColumn,
        CommandColumn,
        FieldsColumn,
        BytesColumn,
        ColumnCount
    };

    explicit TrafficTableModel(const TrafficLog& log, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Shows the log as it stands now: the rows the log dropped from its front since are
    // removed and the new ones inserted at the end, so that a view keeps its selection and place
    // and draws only what changed.
    void refresh();

    // A flash download shows as one row, its head, that opens to its rows and closes again.
    bool isDownloadHead(int row) const;
    // The head row of the download `row` belongs to; none for other rows and when the log no
    // longer holds the head.
    std::optional<int> downloadHeadOf(int row) const;
    bool isExpanded(int headRow) const;
    void setExpanded(int headRow, bool expanded);

private:
    // The log's index of a row shown; none when the log has dropped it since it was shown.
    std::optional<size_t> logRow(int row) const;

    const TrafficLog& log_;
    std::uint64_t shownRevision_ = 0;
    std::uint64_t shownAdded_ = 0; // the log's added() when last shown
    int shownRows_ = 0;
    std::set<std::uint64_t> expanded_; // heads of the downloads shown open, as added() counts
};

} // namespace velno
