#pragma once

#include <QByteArray>
#include <QObject>

#include <cstdint>

class QTableView;

namespace velno {

class TrafficLog;
class TrafficTableModel;

// Sizes the traffic monitor's columns. Each starts as wide as a typical entry; Command and Fields
// then take the width of what they show until the operator sets a width, or until the widths of
// an earlier run are given back.
class TrafficColumnFitter : public QObject {
    Q_OBJECT

public:
    // `table` shows `model`, the rows of `log`; the fitter lives as long as the table.
    TrafficColumnFitter(QTableView* table, TrafficTableModel* model, const TrafficLog& log);

    // Widens Command and Fields to the rows not yet measured. Each row is measured once, the
    // newest first, a bounded number a call.
    void fitToContent();

    // The columns' widths and order, to be given back to restore() in a later run. Once given
    // back, or once the operator resizes a column, the widths stay as they are set.
    QByteArray state() const;
    bool restore(const QByteArray& state);

private:
    // Widens Command and Fields to the rows [from, to), counted as the log's added().
    void widenFor(std::uint64_t from, std::uint64_t to);

    QTableView* table_;
    TrafficTableModel* model_;
    const TrafficLog& log_;
    // The rows measured for the columns' width, counted as the log's added(): [from, to).
    std::uint64_t fittedFrom_ = 0;
    std::uint64_t fittedTo_ = 0;
    bool fitting_ = false;
    bool setByHand_ = false;
};

} // namespace velno
