#pragma once

#include "serial/line_job.h"

#include <QString>

#include <vector>

namespace velno {

// Finds the rate the module runs at: GetID at each rate of the rate table in turn, 19200 first
// (the module's power-up rate), then the others from the fastest down, each tried for a short
// bound. An answer counts when it is three bytes whose second is a printable character, as the
// identification is; what a module at another rate makes of the query (often nothing, sometimes
// stray bytes) does not. The PC side stays at the rate that answered, or goes back to the one it
// started at when none did (the job then ends NoAnswer).
class RateSearchJob : public LineJob {
    Q_OBJECT

public:
    RateSearchJob();

    // The rates in the order they are tried.
    static std::vector<int> searchOrder();
    // The rate the module answered at; 0 until it has.
    int foundRate() const { return found_; }

protected:
    void begin() override;
    void onBytes() override;
    void onDeadline() override;
    void onCancel() override;

private:
    void tryNext();
    void giveUp(JobEnd end, const QString& text);

    std::vector<int> order_;
    std::size_t next_ = 0;
    int trying_ = 0;
    int found_ = 0;
    QString before_;
};

} // namespace velno
