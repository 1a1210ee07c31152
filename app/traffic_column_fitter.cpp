#include "app/traffic_column_fitter.h"

#include "app/traffic_table_model.h"
#include "monitor/traffic_log.h"

#include <QHeaderView>
#include <QTableView>

#include <algorithm>

namespace velno {

namespace {

// The room Command and Fields leave to Bytes when they grow by themselves, in average
// characters: the first four bytes.
constexpr int kBytesRoomChars = 12;

} // namespace

TrafficColumnFitter::TrafficColumnFitter(QTableView* table, TrafficTableModel* model,
                                         const TrafficLog& log)
    : QObject(table), table_(table), model_(model), log_(log) {
    const QFontMetrics metrics = table_->fontMetrics();
    const int padding = 2 * metrics.averageCharWidth();
    const auto widthFor = [&](const QString& sample) {
        return metrics.horizontalAdvance(sample) + padding;
    };
    table_->setColumnWidth(TrafficTableModel::TimeColumn, widthFor(QStringLiteral("00:00:00.000")));
    table_->setColumnWidth(TrafficTableModel::DirectionColumn, widthFor(QStringLiteral("←")));
    table_->setColumnWidth(TrafficTableModel::CommandColumn,
                           widthFor(QStringLiteral("Read Buffer Free")));
    table_->setColumnWidth(TrafficTableModel::FieldsColumn,
                           widthFor(QStringLiteral("X1=90 Y1=40 X2=290")));
    // Bytes, the last column, follows the dock's width: a resized dock is no column set by hand.
    connect(table_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column) {
        if (!fitting_ && column != TrafficTableModel::BytesColumn)
            setByHand_ = true;
    });
}

void TrafficColumnFitter::fitToContent() {
    // A handful of rows a tick keeps the tick short; a download adds about six. Rows that came
    // while the monitor was hidden, or faster than this, are measured over the next ticks.
    constexpr std::uint64_t kRowsPerTick = 32;
    if (setByHand_)
        return;
    const std::uint64_t end = log_.added();
    const std::uint64_t first = end - log_.size(); // the oldest row the log still holds
    // Rows the log no longer holds need no width.
    fittedFrom_ = std::max(fittedFrom_, first);
    fittedTo_ = std::max(fittedTo_, fittedFrom_);
    std::uint64_t budget = kRowsPerTick;
    if (end > fittedTo_) {
        // The newest rows first: they are the ones that scroll into view.
        const std::uint64_t from = end - std::min(end - fittedTo_, budget);
        widenFor(from, end);
        budget -= end - from;
        if (from > fittedTo_)
            fittedFrom_ = from; // the rows skipped are measured below with the older ones
        fittedTo_ = end;
    }
    if (budget > 0 && fittedFrom_ > first) {
        const std::uint64_t from = fittedFrom_ - std::min(fittedFrom_ - first, budget);
        widenFor(from, fittedFrom_);
        fittedFrom_ = from;
    }
}

void TrafficColumnFitter::widenFor(std::uint64_t from, std::uint64_t to) {
    const std::uint64_t first = log_.added() - log_.size();
    // As QTableView::sizeHintForColumn measures a cell: the delegate's width, and the grid's.
    const int grid = table_->showGrid() ? 1 : 0;
    fitting_ = true;
    for (int column : {TrafficTableModel::CommandColumn, TrafficTableModel::FieldsColumn}) {
        int content = 0;
        for (std::uint64_t row = from; row < to; ++row)
            content = std::max(
                content,
                table_->sizeHintForIndex(model_->index(static_cast<int>(row - first), column))
                        .width() +
                    grid);
        // Never so wide that Bytes leaves the table's width: a longer text ends in "…" and is
        // whole in its tooltip.
        int others = 0;
        for (int other = 0; other < TrafficTableModel::BytesColumn; ++other)
            if (other != column)
                others += table_->columnWidth(other);
        const int widest = table_->viewport()->width() - others -
                           table_->fontMetrics().averageCharWidth() * kBytesRoomChars;
        content = std::min(content, widest);
        // Wider only: a column does not jump narrower as rows scroll by.
        if (content > table_->columnWidth(column))
            table_->setColumnWidth(column, content);
    }
    fitting_ = false;
}

QByteArray TrafficColumnFitter::state() const {
    return table_->horizontalHeader()->saveState();
}

bool TrafficColumnFitter::restore(const QByteArray& state) {
    if (state.isEmpty())
        return false;
    fitting_ = true;
    const bool restored = table_->horizontalHeader()->restoreState(state);
    fitting_ = false;
    setByHand_ = restored;
    return restored;
}

} // namespace velno
