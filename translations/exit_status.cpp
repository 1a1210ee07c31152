/*
 * Builds the exit status table of a program's help as one translatable text, handed to coreText()
 * whole.
 */
#include "translations/exit_status.h"

#include "protocol/translatable_text.h"

namespace velno {

// The marker only tags the literal for extraction, so the context name stands twice and both must
// agree. The rows repeat ExitStatus and exitStatusOfSignal(): signal 2 gives 128 + 2 = 130.
std::string exitStatusTable() {
    return coreText("ExitStatus",
                    QT_TRANSLATE_NOOP("ExitStatus",
                                      "Exit status:\n"
                                      "  0    done\n"
                                      "  1    the module did not answer, an exchange failed, or a\n"
                                      "       file could not be written\n"
                                      "  2    usage or bad input (a missing file included); "
                                      "nothing was sent\n"
                                      "  3    the port could not be opened\n"
                                      "  128+N  stopped by signal N: 130 Ctrl-C, 143 SIGTERM, "
                                      "129 SIGHUP\n"));
}

} // namespace velno
