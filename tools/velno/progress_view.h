#pragma once

#include "images/download_pace.h"

#include <QString>

#include <map>
#include <ostream>
#include <string>

namespace velno::cli {

// "m:ss" of a count of seconds.
std::string duration(double seconds);

// Shows the progress of the downloads: a bar on a terminal with one port, lines otherwise.
class ProgressView {
public:
    ProgressView(bool bar, bool prefix, std::ostream& barOut)
        : bar_(bar), prefix_(prefix), barOut_(barOut) {}

    // `pages` have been handed to the line, each sample when the module took the page before.
    void update(const QString& port, int pages, int pageCount);

    // Ends a bar's line before other text is printed.
    void endBar(const QString& port);

private:
    struct State {
        explicit State(int pageCount) : pace(pageCount) {}
        DownloadPace pace;
        int lastTenth = -1;
        int lastPages = 0;
        bool barShown = false;
    };
    bool bar_;
    bool prefix_;
    std::ostream& barOut_; // the terminal itself: the bar's carriage returns pass unescaped
    std::map<std::string, State> ports_;
};

} // namespace velno::cli
