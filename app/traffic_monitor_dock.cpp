#include "app/traffic_monitor_dock.h"

#include "images/safe_file_writer.h"
#include "script/byte_entry.h"
#include "script/c_export.h"
#include "script/command_script.h"
#include "script/script_writer.h"
#include "serial/line_owner.h"
#include "serial/serial_link.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace velno {

namespace {

// The room Command and Fields leave to Bytes when they grow by themselves, in average
// characters: the first four bytes.
constexpr int kBytesRoomChars = 12;

} // namespace

TrafficMonitorDock::TrafficMonitorDock(SerialLink& link, QWidget* parent)
    : QDockWidget(tr("Traffic monitor"), parent), link_(link) {
    setObjectName(QStringLiteral("trafficMonitor"));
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
    tools->addAction(tr("Save log…"), this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, tr("Save traffic log"),
                                                          QStringLiteral("velno-traffic.txt"),
                                                          tr("Text files (*.txt)"));
        if (path.isEmpty())
            return;
        if (!saveLog(path))
            QMessageBox::warning(this, tr("Traffic monitor"),
                                 tr("Could not write %1: %2").arg(path, lastSaveError_));
        else
            emit message(tr("Traffic log saved to %1").arg(QDir::toNativeSeparators(path)));
    });
    tools->addAction(tr("Save as script…"), this, [this] {
        saveSentAs(tr("Save as script"), QStringLiteral("velno-session.velno"),
                   tr("Command scripts (*.velno)"), &TrafficMonitorDock::saveAsScript,
                   QT_TR_N_NOOP("%n flash download(s) could not be written as commands; the "
                                "script names each in a comment."));
    });
    auto* moreMenu = new QMenu(body);
    moreMenu->addAction(tr("Copy C array"), this, &TrafficMonitorDock::copyCArray);
    moreMenu->addAction(tr("Save as C…"), this, [this] {
        saveSentAs(tr("Save as C"), QStringLiteral("velno_session.c"), tr("C files (*.c)"),
                   &TrafficMonitorDock::saveAsC,
                   QT_TR_N_NOOP("%n flash download(s) could not be written as calls; the file "
                                "names each in a comment."));
    });
    QAction* capture = moreMenu->addAction(tr("Capture raw…"));
    capture->setCheckable(true);
    connect(capture, &QAction::toggled, this, [this, capture](bool on) {
        if (!on) {
            captureRaw(QString());
            return;
        }
        const QString path = QFileDialog::getSaveFileName(this, tr("Capture raw bytes"),
                                                          QStringLiteral("velno-capture.bin"));
        if (path.isEmpty() || !captureRaw(path)) {
            const QSignalBlocker block(capture);
            capture->setChecked(false);
        }
    });
    more_ = new QToolButton(tools);
    more_->setObjectName(QStringLiteral("trafficMore"));
    more_->setText(tr("More"));
    more_->setMenu(moreMenu);
    more_->setPopupMode(QToolButton::InstantPopup);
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
    header->setStretchLastSection(true);
    header->setSectionResizeMode(QHeaderView::Interactive);
    table_->setWordWrap(false);
    // Long byte rows end in "…"; the other columns show what they hold whole.
    table_->setTextElideMode(Qt::ElideRight);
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
    connect(header, &QHeaderView::sectionResized, this, [this](int column) {
        if (!fittingColumns_ && column != TrafficTableModel::BytesColumn)
            columnsSetByHand_ = true;
    });
    layout->addWidget(table_);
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

    // Raw bytes: hex or text with escapes, the recent entries in the list.
    auto* sendRow = new QHBoxLayout;
    auto* sendLabel = new QLabel(tr("Send bytes"), body);
    sendEntry_ = new QComboBox(body);
    sendEntry_->setObjectName(QStringLiteral("sendBytesEntry"));
    sendEntry_->setEditable(true);
    sendEntry_->setInsertPolicy(QComboBox::NoInsert);
    sendEntry_->setMaxCount(kSendHistoryLength);
    sendEntry_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    sendEntry_->setMinimumContentsLength(12);
    sendEntry_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    sendEntry_->lineEdit()->setPlaceholderText(tr("1B 43 4C 00  or  \"AT\\r\\n\""));
    sendEntry_->setToolTip(
        tr("Hex bytes (1B 43 4C 00), or text in double quotes with \\xHH, \\r, \\n and \\t for "
           "bytes and control characters. Sent as typed, through the same line as every "
           "command."));
    sendLabel->setBuddy(sendEntry_);
    sendButton_ = new QPushButton(tr("Send"), body);
    sendButton_->setObjectName(QStringLiteral("sendBytesButton"));
    sendButton_->setAutoDefault(false);
    const auto sendTyped = [this] { sendBytes(sendEntry_->currentText()); };
    connect(sendButton_, &QPushButton::clicked, this, sendTyped);
    connect(sendEntry_->lineEdit(), &QLineEdit::returnPressed, this, sendTyped);
    sendRow->addWidget(sendLabel);
    sendRow->addWidget(sendEntry_, 1);
    sendRow->addWidget(sendButton_);
    layout->addLayout(sendRow);
    sendProblem_ = new QLabel(body);
    sendProblem_->setObjectName(QStringLiteral("sendBytesProblem"));
    sendProblem_->setWordWrap(true);
    sendProblem_->hide();
    layout->addWidget(sendProblem_);

    dropped_ = new QLabel(body);
    dropped_->setObjectName(QStringLiteral("trafficDropped"));
    layout->addWidget(dropped_);
    setWidget(body);

    const auto now = [] { return TrafficLog::Clock::now(); };
    connect(&link, &SerialLink::bytesSent, this, [this, now](const Bytes& bytes) {
        log_.addSent(bytes, now(), sendingRaw_);
        if (captureSent_.isOpen())
            captureSent_.write(reinterpret_cast<const char*>(bytes.data()),
                               static_cast<qint64>(bytes.size()));
    });
    connect(&link, &SerialLink::bytesReceived, this, [this, now](const Bytes& bytes) {
        log_.addReceived(bytes, now());
        if (captureReceived_.isOpen())
            captureReceived_.write(reinterpret_cast<const char*>(bytes.data()),
                                   static_cast<qint64>(bytes.size()));
    });
    connect(&link, &SerialLink::bytesDropped, this,
            [this](quint64 count) { bytesDropped_ += count; });
    tick_.setInterval(50);
    connect(&tick_, &QTimer::timeout, this, &TrafficMonitorDock::onTick);
    tick_.start();
}

TrafficMonitorDock::~TrafficMonitorDock() {
    captureRaw(QString());
}

void TrafficMonitorDock::setLineOwner(LineOwner* owner) {
    if (owner_)
        owner_->disconnect(this);
    owner_ = owner;
    sendButton_->setEnabled(!owner_ || !owner_->busy());
    // As the pages' buttons do: no sending while a job has the line.
    if (owner_)
        connect(owner_, &LineOwner::busyChanged, this,
                [this](bool busy) { sendButton_->setEnabled(!busy); });
}

void TrafficMonitorDock::tellSendProblem(const QString& text) {
    sendProblem_->setText(text);
    sendProblem_->setVisible(!text.isEmpty());
    if (!text.isEmpty())
        emit message(text);
}

QString TrafficMonitorDock::sendProblem() const {
    return sendProblem_->text();
}

bool TrafficMonitorDock::sendBytes(const QString& entry) {
    const QByteArray utf8 = entry.toUtf8();
    const ByteEntry parsed =
        parseByteEntry(std::string_view(utf8.constData(), size_t(utf8.size())));
    if (!parsed.ok()) {
        tellSendProblem(tr("Nothing sent: column %1: %2")
                            .arg(parsed.error->column)
                            .arg(QString::fromStdString(parsed.error->message)));
        sendEntry_->lineEdit()->setFocus();
        sendEntry_->lineEdit()->setCursorPosition(parsed.error->column - 1);
        return false;
    }
    if (!owner_) {
        tellSendProblem(tr("Nothing sent: the panel has no line to send on"));
        return false;
    }
    const bool busy = owner_->busy();
    sendingRaw_ = true;
    const bool sent = owner_->send(parsed.bytes);
    sendingRaw_ = false;
    if (!sent) {
        tellSendProblem(busy ? tr("Nothing sent, %1").arg(owner_->busyText())
                             : tr("Nothing sent: %1").arg(link_.statusText()));
        return false;
    }
    tellSendProblem(QString());
    emit message(tr("Sent %n byte(s)", nullptr, static_cast<int>(parsed.bytes.size())));
    // The latest entry first, once.
    const QString typed = entry;
    const int already = sendEntry_->findText(typed, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (already >= 0)
        sendEntry_->removeItem(already);
    sendEntry_->insertItem(0, typed);
    sendEntry_->setCurrentIndex(0);
    return true;
}

QStringList TrafficMonitorDock::sendHistory() const {
    QStringList entries;
    for (int i = 0; i < sendEntry_->count(); ++i)
        entries << sendEntry_->itemText(i);
    return entries;
}

void TrafficMonitorDock::setSendHistory(const QStringList& entries) {
    sendEntry_->clear();
    for (const QString& entry : entries.mid(0, kSendHistoryLength))
        if (!entry.isEmpty())
            sendEntry_->addItem(entry);
    sendEntry_->setEditText(QString());
}

void TrafficMonitorDock::onTick() {
    log_.tick(TrafficLog::Clock::now());
    if (!isVisible())
        return;
    const bool atEnd =
        table_->verticalScrollBar()->value() == table_->verticalScrollBar()->maximum();
    model_->refresh();
    fitColumnsToContent();
    if (atEnd)
        table_->scrollToBottom();
    QStringList dropped;
    if (bytesDropped_ > 0)
        dropped << tr("%1 bytes dropped").arg(bytesDropped_);
    if (log_.dropped() > 0)
        dropped << tr("%1 older rows dropped").arg(log_.dropped());
    dropped_->setText(dropped.join(QStringLiteral(", ")));
}

void TrafficMonitorDock::showDownloadRows(int headRow) {
    const bool open = model_->isExpanded(headRow);
    for (int row = headRow + 1; row < model_->rowCount(); ++row) {
        if (model_->downloadHeadOf(row) != headRow)
            break;
        table_->setRowHidden(row, !open);
    }
}

std::vector<size_t> TrafficMonitorDock::withClosedDownloads(const QList<int>& rows) const {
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

QList<int> TrafficMonitorDock::selectedRows() const {
    // The rows as the log holds them now: the ones it dropped leave the selection.
    model_->refresh();
    QList<int> rows;
    for (const QModelIndex& index : table_->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    if (rows.isEmpty() && log_.size() > 0)
        rows.append(static_cast<int>(log_.size()) - 1);
    // A closed download chosen by its head row brings all its rows.
    QList<int> all;
    for (size_t row : withClosedDownloads(rows))
        all.append(static_cast<int>(row));
    return all;
}

void TrafficMonitorDock::saveSentAs(const QString& title, const QString& suggested,
                                    const QString& filter,
                                    bool (TrafficMonitorDock::*save)(const QString&, int*),
                                    const char* leftOutText) {
    const QString path = QFileDialog::getSaveFileName(this, title, suggested, filter);
    if (path.isEmpty())
        return;
    int leftOut = 0;
    if (!(this->*save)(path, &leftOut)) {
        QMessageBox::warning(this, tr("Traffic monitor"),
                             tr("Could not write %1: %2").arg(path, lastSaveError_));
        return;
    }
    emit message(tr("Saved to %1").arg(QDir::toNativeSeparators(path)));
    if (leftOut > 0)
        QMessageBox::information(this, tr("Traffic monitor"), tr(leftOutText, nullptr, leftOut));
}

bool TrafficMonitorDock::saveAsScript(const QString& path, int* leftOut) {
    const SentTraffic sent = selectedSent();
    std::vector<ByteSpan> raw;
    for (const auto& [begin, end] : sent.raw)
        raw.push_back({begin, end});
    // Which program wrote it, when, and from which port: replay may need the same module.
    const QString header =
        QStringLiteral("Saved by the traffic monitor of velno-panel %1 on %2\nPort: %3")
            .arg(QCoreApplication::applicationVersion(),
                 QDateTime::currentDateTime().toString(Qt::ISODate),
                 link_.portName().isEmpty() ? QStringLiteral("(none)") : link_.portName());
    const WrittenScript script = writeCommandScript(sent.bytes, raw, header.toStdString());
    if (leftOut)
        *leftOut = script.leftOut;
    return writeSaved(path, script.text);
}

bool TrafficMonitorDock::saveAsC(const QString& path, int* leftOut) {
    const WrittenScript script = writeCommandScript(selectedSentBytes());
    if (leftOut)
        *leftOut = script.leftOut;
    const ParsedScript parsed = parseCommandScript(script.text, "traffic");
    if (!parsed.ok()) {
        lastSaveError_ = QString::fromStdString(parsed.error->text());
        return false;
    }
    // The function is named after the file, as velno export-c names it.
    std::string name = QFileInfo(path).completeBaseName().toStdString();
    if (!isCIdentifier(name))
        name = "velno_session";
    const CExport exported = exportScriptAsC(parsed.steps, name, "the traffic monitor", {});
    if (!exported.ok()) {
        lastSaveError_ = QString::fromStdString(exported.error);
        return false;
    }
    return writeSaved(path, exported.text);
}

SentTraffic TrafficMonitorDock::selectedSent() {
    log_.closeOpenRows();
    model_->refresh();
    QList<int> chosen;
    for (const QModelIndex& index : table_->selectionModel()->selectedRows())
        chosen.append(index.row());
    std::sort(chosen.begin(), chosen.end());
    std::vector<size_t> rows = withClosedDownloads(chosen);
    if (rows.empty())
        for (size_t row = 0; row < log_.size(); ++row)
            rows.push_back(row);
    return log_.sentTraffic(rows);
}

Bytes TrafficMonitorDock::selectedSentBytes() {
    return selectedSent().bytes;
}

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
    log_.closeOpenRows();
    return writeSaved(path, log_.allText());
}

bool TrafficMonitorDock::writeSaved(const QString& path, const std::string& text) {
    // The save dialog has asked before replacing a file; a link at the name is replaced, never
    // written through, and a failed write keeps the old file.
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()),
                                              text.size());
    const FileWriteResult written =
        writeFileSafely(QFile::encodeName(path).toStdString(), bytes, ExistingTarget::Replace);
    lastSaveError_ = QString::fromStdString(written.message);
    return written.ok();
}

bool TrafficMonitorDock::captureRaw(const QString& path) {
    captureSent_.close();
    captureReceived_.close();
    if (path.isEmpty())
        return true;
    // Each file is a new one put in place of its name: a link there is replaced, never written
    // through.
    const auto openNew = [this](QFile& file, const QString& name) {
        const StreamFile stream = createStreamFile(QFile::encodeName(name).toStdString());
        lastSaveError_ = QString::fromStdString(stream.result.message);
        if (stream.fd < 0)
            return false;
        if (file.open(stream.fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                      QFileDevice::AutoCloseHandle))
            return true;
        ::close(stream.fd);
        return false;
    };
    if (!openNew(captureSent_, path) || !openNew(captureReceived_, path + QStringLiteral(".rx"))) {
        captureSent_.close();
        captureReceived_.close();
        return false;
    }
    return true;
}

void TrafficMonitorDock::fitColumnsToContent() {
    // A handful of rows a tick keeps the tick short; a download adds about six. Rows that came
    // while the monitor was hidden, or faster than this, are measured over the next ticks.
    constexpr std::uint64_t kRowsPerTick = 32;
    if (columnsSetByHand_)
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
        widenColumnsFor(from, end);
        budget -= end - from;
        if (from > fittedTo_)
            fittedFrom_ = from; // the rows skipped are measured below with the older ones
        fittedTo_ = end;
    }
    if (budget > 0 && fittedFrom_ > first) {
        const std::uint64_t from = fittedFrom_ - std::min(fittedFrom_ - first, budget);
        widenColumnsFor(from, fittedFrom_);
        fittedFrom_ = from;
    }
}

void TrafficMonitorDock::widenColumnsFor(std::uint64_t from, std::uint64_t to) {
    const std::uint64_t first = log_.added() - log_.size();
    // As QTableView::sizeHintForColumn measures a cell: the delegate's width, and the grid's.
    const int grid = table_->showGrid() ? 1 : 0;
    fittingColumns_ = true;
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
    fittingColumns_ = false;
}

QByteArray TrafficMonitorDock::columnsState() const {
    return table_->horizontalHeader()->saveState();
}

bool TrafficMonitorDock::restoreColumns(const QByteArray& state) {
    if (state.isEmpty())
        return false;
    fittingColumns_ = true;
    const bool restored = table_->horizontalHeader()->restoreState(state);
    fittingColumns_ = false;
    columnsSetByHand_ = restored;
    return restored;
}

void TrafficMonitorDock::clear() {
    log_.clear();
    model_->refresh();
}

} // namespace velno
