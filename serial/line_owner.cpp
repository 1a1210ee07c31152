#include "serial/line_owner.h"

#include "serial/serial_link.h"
#include "serial/timer_arm.h"

#include <algorithm>

namespace velno {

// Marks the owner's own handlers, for insideHandler().
struct LineOwner::InHandler {
    explicit InHandler(LineOwner& owner) : owner_(owner) { ++owner_.handlerDepth_; }
    ~InHandler() { --owner_.handlerDepth_; }
    InHandler(const InHandler&) = delete;
    InHandler& operator=(const InHandler&) = delete;

    LineOwner& owner_;
};

LineOwner::LineOwner(SerialLink& link, QObject* parent) : QObject(parent), link_(link) {
    deadline_.setParent(this);
    deadline_.setObjectName(QStringLiteral("lineDeadline"));
    deadline_.setSingleShot(true);
    // The bounds are promises to the operator; a timer that fires a little early only re-arms.
    deadline_.setTimerType(Qt::PreciseTimer);
    connect(&deadline_, &QTimer::timeout, this, &LineOwner::checkDeadline);
    connect(&link_, &SerialLink::readyRead, this, &LineOwner::onReadyRead);
    connect(&link_, &SerialLink::portFailed, this, &LineOwner::onPortFailed);
}

LineOwner::~LineOwner() {
    if (job_) {
        // Nobody may hear of the job any more; it simply ends.
        LineJob* job = job_;
        job_ = nullptr;
        job->owner_ = nullptr;
        job->blockSignals(true);
        job->finish(JobEnd::Shutdown);
        delete job;
    }
}

void LineOwner::setClock(LineClock* clock) {
    if (clock_)
        disconnect(clock_, nullptr, this, nullptr);
    clock_ = clock;
    if (clock_)
        connect(clock_, &LineClock::advanced, this, &LineOwner::checkDeadline);
    armDeadline();
}

void LineOwner::setBounds(LineBounds bounds) {
    const auto within = [](std::chrono::milliseconds bound) {
        return std::clamp<std::chrono::milliseconds>(bound, std::chrono::milliseconds::zero(),
                                                     kFarthestDeadline);
    };
    bounds_ = LineBounds{within(bounds.reply), within(bounds.erase), within(bounds.quiet)};
}

LineClock& LineOwner::clock() const {
    return clock_ ? *clock_ : const_cast<LineClock&>(steadyClock_);
}

QString LineOwner::busyText() const {
    return job_ ? tr("busy: %1 running").arg(job_->name()) : QString();
}

bool LineOwner::available() {
    if (!job_)
        return true;
    emit problem(tr("Nothing sent, %1").arg(busyText()));
    return false;
}

bool LineOwner::send(const Bytes& packet) {
    return available() && link_.write(packet);
}

JobStart LineOwner::start(LineJob* job) {
    if (!job)
        return JobStart{JobEnd::Refused, tr("nothing to start")};
    job->setParent(this);
    job->owner_ = this;
    QString refusal;
    if (job_)
        refusal = tr("%1 not started, %2").arg(job->name(), busyText());
    else if (!link_.isOpen())
        refusal =
            tr("%1 not started: the port is not open (%2)").arg(job->name(), link_.statusText());
    if (!refusal.isEmpty()) {
        emit problem(refusal);
        job->finish(JobEnd::Refused, refusal);
        return JobStart{JobEnd::Refused, refusal};
    }
    job_ = job;
    job->running_ = true;
    if (!toldBusy_) {
        toldBusy_ = true;
        emit busyChanged(true);
    }
    emit jobStarted(job);
    emit job->started();
    {
        InHandler inHandler(*this);
        job->begin();
        // A job may have ended inside begin() (a write failed, nothing to do).
        if (job_ == job)
            armDeadline();
    }
    if (job->ended())
        return JobStart{job->end(), job->message()};
    return JobStart{};
}

void LineOwner::cancel() {
    if (!job_)
        return;
    InHandler inHandler(*this);
    job_->cancel();
}

bool LineOwner::writeForJob(LineJob* job, const Bytes& bytes) {
    if (job != job_)
        return false;
    InHandler inHandler(*this);
    if (link_.write(bytes))
        return true;
    // A failed write may have ended the job already (the port failed inside it).
    if (job_ != job)
        return false;
    // Nothing more of the exchange may follow a half-written packet: the port is closed, so
    // that it cannot stay half-way through a page, and the job ends with what it has to say.
    const QString text =
        link_.isOpen() ? tr("a write to %1 failed").arg(link_.portName()) : link_.statusText();
    endJob(JobEnd::WriteFailed, text);
    if (link_.isOpen())
        link_.close();
    return false;
}

void LineOwner::jobEnded(LineJob* job, bool wasRunning) {
    if (wasRunning && job == job_) {
        job_ = nullptr;
        deadline_.stop();
    }
    // Told from the event loop: whatever handler ended the job returns first.
    QMetaObject::invokeMethod(
        this, [this, job = QPointer<LineJob>(job), wasRunning] { tellEnd(job, wasRunning); },
        Qt::QueuedConnection);
}

void LineOwner::tellEnd(QPointer<LineJob> job, bool wasRunning) {
    if (!job)
        return;
    if (wasRunning) {
        // Another job may have started before this notice; then the line never was idle.
        if (!job_ && toldBusy_) {
            toldBusy_ = false;
            emit busyChanged(false);
        }
        emit jobFinished(job);
    }
    if (job)
        emit job->finished(job->end(), job->message());
    if (job)
        job->deleteLater();
}

void LineOwner::endJob(JobEnd why, const QString& text) {
    if (!job_)
        return;
    InHandler inHandler(*this);
    LineJob* job = job_;
    job->onLineLost(why, text);
    // A job that does not end itself is ended here: the line is idle afterwards whatever it does.
    if (job_ == job)
        job->finish(why, text);
}

bool LineOwner::open(const QString& portName, const QString& settings) {
    endJob(JobEnd::PortClosed, tr("the port was closed"));
    return link_.open(portName, settings.isEmpty() ? link_.lineSettingsText() : settings);
}

bool LineOwner::reopen(const QString& portName) {
    return open(portName, link_.lineSettingsText());
}

bool LineOwner::listen(const QString& portName) {
    endJob(JobEnd::PortClosed, tr("the port was closed"));
    return link_.open(portName, link_.lineSettingsText(), PortAccess::ListenOnly);
}

void LineOwner::close() {
    endJob(JobEnd::PortClosed, tr("the port was closed"));
    link_.close();
}

void LineOwner::shutdown() {
    endJob(JobEnd::Shutdown, QString());
    link_.discardPendingOutput();
    link_.close();
}

void LineOwner::armDeadline() {
    if (!job_ || !job_->deadline_) {
        deadline_.stop();
        return;
    }
    // A deadline beyond the longest a timer takes is looked at once that has passed, and the
    // timer armed again for what is left.
    armTimer(deadline_, *job_->deadline_ - clock().now());
}

void LineOwner::checkDeadline() {
    if (!job_ || !job_->deadline_)
        return;
    InHandler inHandler(*this);
    LineJob* job = job_;
    if (clock().now() >= *job->deadline_) {
        job->deadline_.reset();
        job->onDeadline();
        if (job_ == job)
            armDeadline();
        return;
    }
    armDeadline();
}

void LineOwner::onReadyRead() {
    if (!job_)
        return;
    InHandler inHandler(*this);
    LineJob* job = job_;
    job->onBytes();
    if (job_ == job)
        armDeadline();
}

void LineOwner::onPortFailed(const QString& text) {
    endJob(JobEnd::PortFailed, text);
}

} // namespace velno
