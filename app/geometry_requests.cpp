#include "app/geometry_requests.h"

namespace velno {

void GeometryRequests::ask(const QRect& current, const QRect& asked) {
    // Where the window stands may be where the manager last put it: it may still report that.
    remember(current);
    remember(asked);
    asked_ = asked;
}

GeometryRequests::Report GeometryRequests::reported(const QRect& reported) {
    if (asked_ && reported == *asked_)
        return Report::CaughtUp;
    // Older answers may still come after the report of the last request.
    if (asked_ && positions_.contains(reported.topLeft()) && sizes_.contains(reported.size()))
        return Report::Echo;
    asked_.reset();
    // The manager may report this place again: the toolkit takes a report's position from the
    // server when it reads the report, which may be while the manager is still moving the
    // window.
    remember(reported);
    return Report::Own;
}

void GeometryRequests::remember(const QRect& rect) {
    // The latest last, so that the oldest go first.
    positions_.removeAll(rect.topLeft());
    positions_.append(rect.topLeft());
    sizes_.removeAll(rect.size());
    sizes_.append(rect.size());
    while (positions_.size() > kRemembered)
        positions_.removeFirst();
    while (sizes_.size() > kRemembered)
        sizes_.removeFirst();
}

} // namespace velno
