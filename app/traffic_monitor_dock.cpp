/*
 * Shows the link's traffic in a dock: signals from the link put bytes into the log and the raw
 * capture at once, while the table catches up on a timer. Saves go to the saver, which calls back
 * into sentOf() for the rows to write. Between two refreshes the table can lag behind the log, so
 * code that turns table rows into log rows refreshes the model first. The download folding then
 * expands a closed download's head into its rows.
 */
#include "app/traffic_monitor_dock.h"

#include "app/download_row_folding.h"
#include "app/send_bytes_line.h"
#include "app/traffic_column_fitter.h"
#include "app/traffic_saver.h"
#include "serial/flash_download_job.h"
#include "serial/line_owner.h"
#include "serial/serial_link.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace velno {

// The order of construction matters: the menu actions connect to saver_, the column fitter and the
// folding take the finished table and model, and the bytesSent handler reads sendLine_.
TrafficMonitorDock::TrafficMonitorDock(SerialLink& link, QWidget* parent)
    : QDockWidget(tr("Traffic monitor"), parent) {
    // QMainWindow::saveState() recognises a dock by its object name, so a changed name would lose
    // the place stored for it.
    setObjectName(QStringLiteral("trafficMonitor"));
    // The saver gets a callback instead of the table, which does not exist yet. The callback runs
    // when a script or C save asks for traffic, and by then table_, model_ and folding_ are set.
    saver_ = new TrafficSaver(
        log_, link, [this](TrafficSaver::Rows rows) { return sentOf(rows); }, this);
    connect(saver_, &TrafficSaver::message, this, &TrafficMonitorDock::message);
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(2, 2, 2, 2);

    // Clear comes first and the rarer actions sit in "More": at the width the dock has beside
    // the panel no button hides behind the toolbar's overflow.
    auto* tools = new QToolBar(body);
    tools->setObjectName(QStringLiteral("trafficTools"));
    tools->addAction(tr("Clear"), this, &TrafficMonitorDock::clear)
        ->setObjectName(QStringLiteral("trafficClear"));
    tools->addAction(tr("Copy hex"), this, &TrafficMonitorDock::copyHex);
    tools->addAction(tr("Save log…"), saver_, &TrafficSaver::saveLogAsked);
    tools->addAction(tr("Save as script…"), saver_, &TrafficSaver::saveAsScriptAsked);
    auto* moreMenu = new QMenu(body);
    moreMenu->addAction(tr("Copy C array"), this, &TrafficMonitorDock::copyCArray);
    saveSelection_ = moreMenu->addAction(tr("Save selection as script…"), saver_,
                                         &TrafficSaver::saveSelectionAsScriptAsked);
    saveSelection_->setObjectName(QStringLiteral("trafficSaveSelection"));
    // Nothing is selected at the start; the selectionChanged handler below switches the action
    // from then on.
    saveSelection_->setEnabled(false);
    moreMenu->addAction(tr("Save as C…"), saver_, &TrafficSaver::saveAsCAsked);
    QAction* capture = moreMenu->addAction(tr("Capture raw…"));
    capture->setCheckable(true);
    // The action itself is passed along because the saver has to uncheck it when no capture could
    // be started.
    connect(capture, &QAction::toggled, saver_,
            [this, capture](bool on) { saver_->captureToggled(capture, on); });
    more_ = new QToolButton(tools);
    more_->setObjectName(QStringLiteral("trafficMore"));
    more_->setText(tr("More"));
    more_->setMenu(moreMenu);
    more_->setPopupMode(QToolButton::InstantPopup);
    // Though added as a widget, the button also has an action in tools->actions(), and
    // widgetForAction() gives the button back, so the loop below reaches it too.
    tools->addWidget(more_);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Buttons that look like buttons, not words in a row.
    for (QAction* action : tools->actions())
        if (auto* button = qobject_cast<QToolButton*>(tools->widgetForAction(action)))
            button->setAutoRaise(false);
    layout->addWidget(tools);

    model_ = new TrafficTableModel(log_, this);
    table_ = new QTableView(body);
    table_->setObjectName(QStringLiteral("trafficTable"));
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 4);
    QHeaderView* header = table_->horizontalHeader();
    // The last column is the one with the bytes. It takes whatever width the others leave, which
    // is why long byte rows are the ones to be cut short.
    header->setStretchLastSection(true);
    header->setSectionResizeMode(QHeaderView::Interactive);
    table_->setWordWrap(false);
    // Long byte rows end in "…"; the other columns show what they hold whole.
    table_->setTextElideMode(Qt::ElideRight);
    columns_ = new TrafficColumnFitter(table_, model_, log_);
    // setModel() creates the selection model, so this connection has to come after it; setting a
    // model again would bring a new selection model without this handler.
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { saveSelection_->setEnabled(table_->selectionModel()->hasSelection()); });
    layout->addWidget(table_);
    folding_ = new DownloadRowFolding(table_, model_);

    sendLine_ = new SendBytesLine(link, body);
    connect(sendLine_, &SendBytesLine::message, this, &TrafficMonitorDock::message);
    layout->addWidget(sendLine_);

    dropped_ = new QLabel(body);
    dropped_->setObjectName(QStringLiteral("trafficDropped"));
    layout->addWidget(dropped_);
    setWidget(body);

    const auto now = [] { return TrafficLog::Clock::now(); };
    // sending() is read while the signal is being handled. That works because the handler runs
    // directly inside the write; delivered later, it could see the flag already changed.
    connect(&link, &SerialLink::bytesSent, this, [this, now](const Bytes& bytes) {
        // The operator's own bytes are marked raw as they are written.
        log_.addSent(bytes, now(), sendLine_->sending());
        saver_->captureSent(bytes);
    });
    connect(&link, &SerialLink::bytesReceived, this, [this, &link, now](const Bytes& bytes) {
        // A port that only listens hears the traffic to the module, never its answers.
        if (link.listensOnly())
            log_.addSent(bytes, now());
        else
            log_.addReceived(bytes, now());
        // The capture goes by the port's direction, not the log's: on a port that only listens
        // these bytes are logged as sent, yet they land in the `.rx` file.
        saver_->captureReceived(bytes);
    });
    connect(&link, &SerialLink::bytesDropped, this,
            [this](quint64 count) { bytesDropped_ += count; });
    // Twenty ticks a second bound the redrawing, however many signals the link emits in between.
    tick_.setInterval(50);
    connect(&tick_, &QTimer::timeout, this, &TrafficMonitorDock::onTick);
    tick_.start();
}

// An empty path ends a running capture and closes both files. The saver is a child object, deleted
// only by the base class's destructor, so it can still be called here.
TrafficMonitorDock::~TrafficMonitorDock() {
    captureRaw(QString());
}

// Null is passed on to the send line and connects nothing. Each call with an owner adds
// connections and removes none, so a second call with the same owner would report its downloads
// twice.
void TrafficMonitorDock::setLineOwner(LineOwner* owner) {
    sendLine_->setLineOwner(owner);
    if (!owner)
        return;
    // The panel's downloads name the folder they came from, for a saved script to replay.
    connect(owner, &LineOwner::jobStarted, this, [this](LineJob* job) {
        // The cast gives null for every other kind of job, so only flash downloads are reported to
        // the saver.
        if (const auto* download = qobject_cast<FlashDownloadJob*>(job))
            saver_->downloadBegins(*download);
    });
    connect(owner, &LineOwner::jobFinished, this, [this](LineJob* job) {
        if (const auto* download = qobject_cast<FlashDownloadJob*>(job)) {
            // Open rows are closed before the end of the download is noted, so that the end does
            // not meet a row still being filled.
            log_.closeOpenRows();
            saver_->downloadEnded(*download);
        }
    });
}

bool TrafficMonitorDock::sendBytes(const QString& entry) {
    return sendLine_->sendBytes(entry);
}

QString TrafficMonitorDock::sendProblem() const {
    return sendLine_->sendProblem();
}

QStringList TrafficMonitorDock::sendHistory() const {
    return sendLine_->history();
}

void TrafficMonitorDock::setSendHistory(const QStringList& entries) {
    sendLine_->setHistory(entries);
}

// The log's own tick runs even while the dock is hidden; only the work on the view is skipped, and
// the first tick after showing makes up for it.
void TrafficMonitorDock::onTick() {
    log_.tick(TrafficLog::Clock::now());
    if (!isVisible())
        return;
    // This must be read before the refresh, since new rows raise the maximum. At value 100 of 100,
    // ten more rows could make it 100 of 110, and the table would stop following. An empty table
    // has 0 of 0 and so follows from the start.
    const bool atEnd =
        table_->verticalScrollBar()->value() == table_->verticalScrollBar()->maximum();
    model_->refresh();
    columns_->fitToContent();
    if (atEnd)
        table_->scrollToBottom();
    // With 3 bytes and 12 rows lost the label reads "3 bytes dropped, 12 older rows dropped"; with
    // neither, it is emptied.
    QStringList dropped;
    if (bytesDropped_ > 0)
        dropped << tr("%1 bytes dropped").arg(bytesDropped_);
    if (log_.dropped() > 0)
        dropped << tr("%1 older rows dropped").arg(log_.dropped());
    dropped_->setText(dropped.join(QStringLiteral(", ")));
}

// Gives ascending row numbers that the copy methods use directly as indexes into log_. That holds
// only while the table and the log agree, so no traffic may be logged between this call and their
// use.
QList<int> TrafficMonitorDock::selectedRows() const {
    // The rows as the log holds them now: the ones it dropped leave the selection.
    model_->refresh();
    QList<int> rows;
    for (const QModelIndex& index : table_->selectionModel()->selectedRows())
        rows.append(index.row());
    // The selection model promises no order, and the copied lines should follow the log.
    std::sort(rows.begin(), rows.end());
    // With nothing selected the newest row stands in: of 10 rows, row 9. An empty log gives an
    // empty list.
    if (rows.isEmpty() && log_.size() > 0)
        rows.append(static_cast<int>(log_.size()) - 1);
    // A closed download chosen by its head row brings all its rows.
    QList<int> all;
    for (size_t row : folding_->withClosedDownloads(rows))
        all.append(static_cast<int>(row));
    return all;
}

// Closing open rows comes before the refresh so that the table shows the log in its final state.
// Unlike selectedRows(), an empty selection yields no rows here instead of falling back to the
// last one.
SentTraffic TrafficMonitorDock::sentOf(TrafficSaver::Rows which) {
    log_.closeOpenRows();
    model_->refresh();
    std::vector<size_t> rows;
    if (which == TrafficSaver::Rows::Selection) {
        QList<int> chosen;
        for (const QModelIndex& index : table_->selectionModel()->selectedRows())
            chosen.append(index.row());
        std::sort(chosen.begin(), chosen.end());
        rows = folding_->withClosedDownloads(chosen);
    } else {
        for (size_t row = 0; row < log_.size(); ++row)
            rows.push_back(row);
    }
    return log_.sentTraffic(rows);
}

// Puts one line per row on the clipboard. With an empty log the clipboard's text is replaced by an
// empty one.
void TrafficMonitorDock::copyHex() {
    QStringList lines;
    for (int row : selectedRows())
        lines << QString::fromStdString(TrafficLog::rowHex(log_.row(static_cast<size_t>(row))));
    QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

void TrafficMonitorDock::copyCArray() {
    QStringList lines;
    for (int row : selectedRows())
        lines << QString::fromStdString(TrafficLog::rowCArray(log_.row(static_cast<size_t>(row))));
    QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

bool TrafficMonitorDock::saveLog(const QString& path) {
    return saver_->saveLog(path);
}

bool TrafficMonitorDock::saveAsScript(const QString& path, TrafficSaver::Saved* saved) {
    return saver_->saveAsScript(path, TrafficSaver::Rows::Session, saved);
}

bool TrafficMonitorDock::saveSelectionAsScript(const QString& path, TrafficSaver::Saved* saved) {
    return saver_->saveAsScript(path, TrafficSaver::Rows::Selection, saved);
}

bool TrafficMonitorDock::saveAsC(const QString& path, TrafficSaver::Saved* saved) {
    return saver_->saveAsC(path, saved);
}

bool TrafficMonitorDock::captureRaw(const QString& path) {
    return saver_->captureRaw(path);
}

QString TrafficMonitorDock::lastSaveError() const {
    return saver_->lastSaveError();
}

QByteArray TrafficMonitorDock::columnsState() const {
    return columns_->state();
}

bool TrafficMonitorDock::restoreColumns(const QByteArray& state) {
    return columns_->restore(state);
}

// The model is refreshed at once, without waiting for the tick, so no cleared row stays on show.
// The count of dropped bytes is kept, and a running capture goes on.
void TrafficMonitorDock::clear() {
    log_.clear();
    model_->refresh();
}

} // namespace velno
