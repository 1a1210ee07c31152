#include "app/download_row_folding.h"

#include "app/traffic_table_model.h"

#include <QTableView>

#include <optional>

namespace velno {

DownloadRowFolding::DownloadRowFolding(QTableView* table, TrafficTableModel* model)
    : QObject(table), table_(table), model_(model) {
    // A download's rows stay behind its head row until it is opened.
    connect(model_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) {
                for (int row = first; row <= last; ++row) {
                    // A new row is shown; only a closed download's are hidden.
                    if (const std::optional<int> head = model_->downloadHeadOf(row);
                        head && !model_->isExpanded(*head))
                        table_->setRowHidden(row, true);
                }
            });
    // Double-click or Enter on the head opens or closes it.
    connect(table_, &QTableView::activated, this, [this](const QModelIndex& index) {
        if (!model_->isDownloadHead(index.row()))
            return;
        model_->setExpanded(index.row(), !model_->isExpanded(index.row()));
        showDownloadRows(index.row());
    });
}

void DownloadRowFolding::showDownloadRows(int headRow) {
    const bool open = model_->isExpanded(headRow);
    for (int row = headRow + 1; row < model_->rowCount(); ++row) {
        if (model_->downloadHeadOf(row) != headRow)
            break;
        table_->setRowHidden(row, !open);
    }
}

std::vector<size_t> DownloadRowFolding::withClosedDownloads(const QList<int>& rows) const {
    std::vector<size_t> out;
    for (int row : rows) {
        if (!out.empty() && out.back() >= static_cast<size_t>(row))
            continue; // already taken with its download
        out.push_back(static_cast<size_t>(row));
        if (!model_->isDownloadHead(row) || model_->isExpanded(row))
            continue;
        for (int member = row + 1; member < model_->rowCount(); ++member) {
            if (model_->downloadHeadOf(member) != row)
                break;
            out.push_back(static_cast<size_t>(member));
        }
    }
    return out;
}

} // namespace velno
