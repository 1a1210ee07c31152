#pragma once

#include "serial/serial_link.h"
#include "tests/support/pty_pair.h"

#include <cstdio>

namespace velno::testing {

// A serial link open on a pseudo-terminal whose far end a benchmark plays. When either cannot be
// had, `ok` is false and stderr says so. (Header only: its users link the serial library.)
struct LinkOnPty {
    LinkOnPty() : ok(pty.ok() && link.open(QString::fromStdString(pty.slavePath()))) {
        if (!ok)
            std::fprintf(stderr, "cannot open a pseudo-terminal\n");
    }

    PtyPair pty;
    SerialLink link;
    bool ok;
};

} // namespace velno::testing
