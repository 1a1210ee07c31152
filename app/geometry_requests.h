#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

namespace velno {

// What a top-level window has asked the window manager for, set against what the manager
// reports back. A manager answers each request in turn, some time after it was made: while it
// works through older requests, the window's geometry as the toolkit holds it is an echo of one
// of them, and a request built on that echo (a move or a resize always sends the position and
// the size together) would put the window back where an older request had it. So requests are
// built on the last one asked for, until the manager or the operator puts the window somewhere
// it has never been: that place stands.
// All rectangles are the window's own, without the manager's frame.
class GeometryRequests {
public:
    enum class Report {
        Echo,     // where the window has been: the manager has yet to catch up
        CaughtUp, // where the last request puts it
        Own,      // the manager's or the operator's own place or size, or nothing is asked
    };

    // The window, at `current`, asks for `asked`.
    void ask(const QRect& current, const QRect& asked);
    // The manager reports the window at `reported` (also: the window is shown there).
    Report reported(const QRect& reported);
    // Where the next request starts from: the last one asked for while the manager's reports may
    // still be echoes of earlier ones, otherwise `current`.
    QRect base(const QRect& current) const { return asked_.value_or(current); }
    // The last request, while the reports may still be echoes.
    std::optional<QRect> asked() const { return asked_; }

private:
    // Enough for the first run's arrangement and the docks' adjustments after it; a drag
    // pushes the oldest out.
    static constexpr qsizetype kRemembered = 16;

    void remember(const QRect& rect);

    std::optional<QRect> asked_;
    // The positions and sizes the window has been asked for or reported at, which the manager
    // may still echo. Its reports do not come whole: the toolkit may take a report's size from
    // the manager's message and its position from what the server holds at the time, so the two
    // are remembered apart.
    QList<QPoint> positions_;
    QList<QSize> sizes_;
};

} // namespace velno
