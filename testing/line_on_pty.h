#pragma once

#include "serial/line_owner.h"
#include "serial/serial_link.h"
#include "testing/pty_pair.h"

#include <cstdio>

namespace velno::testing {

// A serial link open on a pseudo-terminal whose far end a benchmark plays, and the line owner on
// it. When the pseudo-terminal or the link cannot be had, `ok` is false and stderr says so.
// (Header only: its users link the serial library.)
struct LineOnPty {
    LineOnPty() : ok(pty.ok() && link.open(QString::fromStdString(pty.slavePath()))) {
        if (!ok)
            std::fprintf(stderr, "cannot open a pseudo-terminal\n");
    }

    PtyPair pty;
    SerialLink link;
    bool ok;
    LineOwner line{link};
};

} // namespace velno::testing
