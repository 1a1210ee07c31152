/*
 * Presents the traffic log as a table that stands still between refreshes while the log itself
 * goes on. shownRows_ and shownAdded_ record the state at the last refresh(), and logRow() uses
 * them to find where a shown row now sits in the log. Only refresh() changes the number of rows,
 * and it announces this to the views. Downloads are remembered by a row's running number, added()
 * - size() + log index, which stays the same while rows leave the front.
 */
#include "app/traffic_table_model.h"

// Its texts are worded with the monitor's own.
#include "app/traffic_monitor_dock.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QPalette>

#include <algorithm>

namespace velno {

namespace {

// The log's strings are read as UTF-8.
QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}

// The download row's summary in the operator's language; the same words as
// DownloadSummary::text() in English.
QString downloadText(const DownloadSummary& summary) {
    // The parts follow the course of a download, for example "request, acknowledged, 12 pages,
    // erased, page 5 of 12 sent, 4 written". A negative pageCount is left out, while 0 is shown as
    // a count.
    QStringList parts{TrafficMonitorDock::tr("request")};
    if (summary.acknowledged)
        parts << TrafficMonitorDock::tr("acknowledged");
    if (summary.pageCount >= 0)
        parts << TrafficMonitorDock::tr("%1 pages").arg(summary.pageCount);
    if (summary.erased)
        parts << TrafficMonitorDock::tr("erased");
    if (summary.pagesSent > 0)
        parts << TrafficMonitorDock::tr("page %1 of %2 sent")
                     .arg(summary.pagesSent)
                     .arg(std::max(summary.pageCount, 0));
    if (summary.pagesWritten > 0)
        parts << TrafficMonitorDock::tr("%1 written").arg(summary.pagesWritten);
    // Outcomes are compared by their English words, so a change of wording in the summary must be
    // made here too. An unknown outcome is shown untranslated, an empty one not at all.
    if (summary.outcome == "done")
        parts << TrafficMonitorDock::tr("done");
    else if (summary.outcome == "abandoned")
        parts << TrafficMonitorDock::tr("abandoned");
    else if (summary.outcome == "ended early")
        parts << TrafficMonitorDock::tr("ended early");
    else if (summary.outcome == "old module")
        parts << TrafficMonitorDock::tr("old module");
    else if (!summary.outcome.empty())
        parts << fromStd(summary.outcome);
    return parts.join(QStringLiteral(", "));
}

} // namespace

TrafficTableModel::TrafficTableModel(const TrafficLog& log, QObject* parent)
    : QAbstractTableModel(parent), log_(log) {}

// Gives the rows announced to the views, not log_.size(), which may already differ. A valid parent
// has no rows, since a table has no children.
int TrafficTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shownRows_;
}

int TrafficTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TrafficTableModel::data(const QModelIndex& index, int role) const {
    // A row the log has dropped since the last refresh gives empty values for every role until
    // refresh() removes it.
    const std::optional<size_t> shown = index.isValid() ? logRow(index.row()) : std::nullopt;
    if (!shown)
        return {};
    const TrafficRow& row = log_.row(*shown);
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case TimeColumn:
            return fromStd(TrafficLog::timeText(row.time));
        case DirectionColumn:
            return row.direction == TrafficDirection::Sent ? QStringLiteral("→")
                                                           : QStringLiteral("←");
        case CommandColumn:
            // The arrow depends on expanded_, which is why setExpanded() announces a change of
            // this cell.
            if (row.download)
                return (isExpanded(index.row()) ? QStringLiteral("▾ ") : QStringLiteral("▸ ")) +
                       TrafficMonitorDock::tr("Download");
            return fromStd(row.name);
        case FieldsColumn:
            if (row.download)
                return downloadText(*row.download);
            return fromStd(row.detail);
        case BytesColumn: {
            // Long rows (pages, files) show their start; the copy takes every byte.
            constexpr size_t kShown = 48;
            // A row of 48 bytes is shown whole; one of 49 shows its first 48, then "… (49 bytes)".
            if (row.bytes.size() <= kShown)
                return fromStd(TrafficLog::rowHex(row));
            const Bytes head(row.bytes.begin(), row.bytes.begin() + kShown);
            return TrafficMonitorDock::tr("%1 … (%2 bytes)")
                .arg(fromStd(toHex(head)))
                .arg(row.bytes.size());
        }
        }
    }
    if (role == Qt::ToolTipRole) {
        switch (index.column()) {
        case DirectionColumn:
            return row.direction == TrafficDirection::Sent
                       ? TrafficMonitorDock::tr("Sent to the module")
                       : TrafficMonitorDock::tr("Received from the module");
        case CommandColumn:
            if (row.download)
                return TrafficMonitorDock::tr("A flash download: double-click it or press Enter "
                                              "to show or hide its rows");
            return fromStd(row.name);
        case FieldsColumn:
            return row.download ? downloadText(*row.download) : fromStd(row.detail);
        case BytesColumn: {
            // Every byte the row holds, wrapped sixteen to a line.
            QString text;
            // 40 bytes give three lines, starting at 0, 16 and 32; std::min ends the last after 8
            // bytes. The line break goes before each line but the first, so none trails.
            for (size_t at = 0; at < row.bytes.size(); at += 16) {
                const auto end =
                    row.bytes.begin() + static_cast<long>(std::min(row.bytes.size(), at + 16));
                if (at > 0)
                    text += QLatin1Char('\n');
                text += fromStd(toHex(Bytes(row.bytes.begin() + static_cast<long>(at), end)));
            }
            return text;
        }
        default:
            return {};
        }
    }
    if (role == Qt::ForegroundRole && row.direction == TrafficDirection::Received)
        return QColor(0x0B, 0x5C, 0x2E);
    return {};
}

QVariant TrafficTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case TimeColumn:
        return TrafficMonitorDock::tr("Time");
    case DirectionColumn:
        return QString(); // the arrows say it; the tooltip names it
    case CommandColumn:
        return TrafficMonitorDock::tr("Command");
    case FieldsColumn:
        return TrafficMonitorDock::tr("Fields");
    case BytesColumn:
        return TrafficMonitorDock::tr("Bytes");
    default:
        return {};
    }
}

std::optional<size_t> TrafficTableModel::logRow(int row) const {
    // Until the next refresh the rows shown stay the rows they were: the log may have dropped
    // some from its front since, and added others at its end.
    const std::uint64_t gone =
        std::uint64_t(shownRows_) + (log_.added() - shownAdded_) - log_.size();
    // The negative test must come before the cast, which would turn -1 into a huge number.
    if (row < 0 || row >= shownRows_ || std::uint64_t(row) < gone)
        return std::nullopt;
    return static_cast<size_t>(std::uint64_t(row) - gone);
}

bool TrafficTableModel::isDownloadHead(int row) const {
    const std::optional<size_t> shown = logRow(row);
    return shown && log_.row(*shown).download.has_value();
}

// Works out how many rows above this one the head lies, from their running numbers. With 1000
// added and 200 held, log index 50 has number 850; a head numbered 847 is 3 rows up. A distance of
// 0 gives the row itself.
std::optional<int> TrafficTableModel::downloadHeadOf(int row) const {
    const std::optional<size_t> shown = logRow(row);
    if (!shown || !log_.row(*shown).downloadHead)
        return std::nullopt;
    const std::uint64_t head = *log_.row(*shown).downloadHead;
    const std::uint64_t here = log_.added() - log_.size() + *shown;
    // Both tests guard the subtractions: a head after this row would wrap the unsigned difference,
    // and one further up than `row` would give a negative row.
    if (head > here || here - head > std::uint64_t(row))
        return std::nullopt;
    const int headRow = row - static_cast<int>(here - head);
    // Also turns away a head that is still among the shown rows but has left the log.
    if (!isDownloadHead(headRow))
        return std::nullopt;
    return headRow;
}

// Looks up the running number rather than the row, so a download stays open when rows above it are
// removed.
bool TrafficTableModel::isExpanded(int headRow) const {
    const std::optional<size_t> shown = logRow(headRow);
    return shown && expanded_.count(log_.added() - log_.size() + *shown) > 0;
}

// Changes only the mark and the arrow: the download's rows stay in the model, and rowCount() is
// the same either way. A row the log has dropped is ignored.
void TrafficTableModel::setExpanded(int headRow, bool expanded) {
    const std::optional<size_t> shown = logRow(headRow);
    if (!shown)
        return;
    const std::uint64_t head = log_.added() - log_.size() + *shown;
    if (expanded)
        expanded_.insert(head);
    else
        expanded_.erase(head);
    emit dataChanged(index(headRow, CommandColumn), index(headRow, CommandColumn));
}

void TrafficTableModel::refresh() {
    // An unchanged revision ends the call at once, so frequent calls cost little and disturb no
    // view.
    if (log_.revision() == shownRevision_)
        return;
    shownRevision_ = log_.revision();
    // Rows leave the log only from its front (the ring, or all of them when it is cleared), so
    // of the rows shown the oldest `gone` are no longer in it, and the rest are its first rows.
    const std::uint64_t added = log_.added() - shownAdded_;
    const std::uint64_t gone = std::uint64_t(shownRows_) + added - log_.size();
    shownAdded_ = log_.added();
    // More rows may have gone than were shown. With 10 shown, 500 added and 200 held, 310 are
    // gone: the 10 are removed, 200 are inserted, and the other 300 came and went unseen.
    const int removed = static_cast<int>(std::min<std::uint64_t>(gone, std::uint64_t(shownRows_)));
    if (removed > 0) {
        beginRemoveRows({}, 0, removed - 1);
        shownRows_ -= removed;
        endRemoveRows();
    }
    const int size = static_cast<int>(log_.size());
    // The rows left are now the log's first, so new ones start at shownRows_. With 100 shown, 30
    // added and 100 held, 70 stay and rows 70 to 99 are inserted.
    if (size > shownRows_) {
        beginInsertRows({}, shownRows_, size - 1);
        shownRows_ = size;
        endInsertRows();
    }
    // The download that went on since: its head sums up one row more.
    if (const auto head = log_.lastDownloadChanged()) {
        const std::uint64_t oldest = log_.added() - log_.size();
        // The head may have left the log; testing that first keeps the unsigned subtraction from
        // wrapping.
        if (*head >= oldest && *head - oldest < std::uint64_t(shownRows_)) {
            const int row = static_cast<int>(*head - oldest);
            emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
        }
    }
    // Heads the log no longer holds are forgotten.
    const std::uint64_t oldest = log_.added() - log_.size();
    // The set is sorted, so everything before `oldest` is one run at its start: with oldest 800,
    // 650 goes and 800 stays. This keeps the set from growing with a long session.
    expanded_.erase(expanded_.begin(), expanded_.lower_bound(oldest));
}

} // namespace velno
