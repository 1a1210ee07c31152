#include "serial/rate_search_job.h"

#include "protocol/command_encoder.h"
#include "protocol/line_settings.h"
#include "protocol/module_interface.h"
#include "serial/line_owner.h"
#include "serial/serial_link.h"

#include <QStringList>

#include <algorithm>
#include <chrono>

namespace velno {

namespace {

// A module at the rate tried answers GetID within a few byte times; a bound of its own keeps
// the search through eight rates short, within the reply bound the caller chose.
constexpr std::chrono::milliseconds kTryBound{300};

QString settingsAt(int rate) {
    return QStringLiteral("%1,N,8,1").arg(rate);
}

} // namespace

RateSearchJob::RateSearchJob() : LineJob(JobKind::RateSearch), order_(searchOrder()) {}

std::vector<int> RateSearchJob::searchOrder() {
    const int first = parseLineSettings(module::kStartupLineSettings)->baud;
    std::vector<int> order{first};
    std::vector<int> others;
    for (int option = 0; option < static_cast<int>(module::kBaudRates.size()); ++option)
        if (module::baudOptionSelectable(option) &&
            module::kBaudRates[static_cast<std::size_t>(option)] != first)
            others.push_back(module::kBaudRates[static_cast<std::size_t>(option)]);
    std::sort(others.rbegin(), others.rend());
    order.insert(order.end(), others.begin(), others.end());
    return order;
}

void RateSearchJob::begin() {
    before_ = line().link().lineSettingsText();
    tryNext();
}

void RateSearchJob::tryNext() {
    SerialLink& link = line().link();
    while (next_ < order_.size()) {
        trying_ = order_[next_++];
        if (!link.setLineSettings(settingsAt(trying_)))
            continue; // a rate the port refuses is passed over
        // Stray bytes of an earlier try are no answer to this one.
        link.discardPendingInput();
        setDeadline(std::min<std::chrono::nanoseconds>(kTryBound, bounds().reply));
        if (!write(cmd::getId()))
            return;
        onBytes();
        return;
    }
    QStringList rates;
    for (int rate : order_)
        rates << QString::number(rate);
    giveUp(JobEnd::NoAnswer, tr("Find the module's rate: no answer to GetID at %1")
                                 .arg(rates.join(QStringLiteral(", "))));
}

void RateSearchJob::onBytes() {
    SerialLink& link = line().link();
    if (link.bytesWaiting() < module::kIdReplyLength)
        return;
    const Bytes answer = link.readAll();
    const std::uint8_t shown = answer.size() > std::size_t(module::kIdCharacterIndex)
                                   ? answer[module::kIdCharacterIndex]
                                   : 0;
    if (answer.size() != std::size_t(module::kIdReplyLength) || shown < 0x20 || shown > 0x7E)
        return; // not the identification: the try runs out and the next rate follows
    found_ = trying_;
    line().setReplyData(answer);
    finish(JobEnd::Done, tr("Find the module's rate: the module answers at %1").arg(found_));
}

void RateSearchJob::onDeadline() {
    tryNext();
}

void RateSearchJob::onCancel() {
    giveUp(JobEnd::Cancelled, tr("Find the module's rate: stopped"));
}

void RateSearchJob::giveUp(JobEnd end, const QString& text) {
    clearDeadline();
    line().link().setLineSettings(before_);
    finish(end, text);
}

} // namespace velno
