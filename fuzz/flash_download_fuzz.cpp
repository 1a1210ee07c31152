// The flash download's state machine fed random replies, timings, cancels and lost links.
// Byte 0..3: RomTotalSize; byte 4: how it is bent into range and how long the ROM file is;
// every further byte is one event. Whatever happens: nothing is asked of the driver after
// Finished, which comes once and last; the bar never reaches its maximum; at most PageCount
// pages are sent, each holding its part of the file, in the exchange's order; a page only
// answers a reply byte that came in time.

#include "fuzz/fuzz_check.h"
#include "images/flash_download.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <variant>

namespace {

using namespace velno;
using namespace velno::download;
using Clock = FlashDownload::Clock;

// The expected strings are spelled out here rather than taken from the code under test, so that a
// change to the bytes the machine sends fails the comparison in wrote().
const Bytes kRequest = {0x1B, 0x45, 0x56, 0x61, 0x70, 0x7A, 0x65, 0x61, 0x74, 0x64};
const Bytes kErase = {'E', 'r', 'a', 's', 'E'};
const Bytes kWrite = {'W', 'r', 'i', 't', 'E'};

// Follows the bytes on the line: request, page count, "ErasE", then page and "WritE" in turn.
struct Line {
    // Each write moves this one step, and after the first page Page and Write alternate. When
    // input ends, it shows how far the exchange got.
    enum class Expect { Request, PageCount, Erase, Page, Write } expect = Expect::Request;
    // Pages written so far, and so also the zero-based index of the next one.
    int pages = 0;
};

// Judges the actions returned by each call on the machine against its own model of the exchange.
// State carries over between calls, so every call's actions must pass through check() in order.
struct Checker {
    // The page count is total / 256 + 1, so an exact multiple gets one page more: 255 bytes give 1
    // page, 256 give 2. A total of zero or less gives no pages.
    Checker(const Bytes& file, std::int32_t romTotalSize)
        : rom(file), total(romTotalSize), pageCount(total > 0 ? total / 256 + 1 : 0) {}

    // Held by reference, so the file must outlive the checker.
    const Bytes& rom;
    std::int32_t total;
    int pageCount;
    Line line;
    bool finished = false;
    std::optional<Outcome> outcome;
    // Set by the event loop, not here, once a K arrives in time while the request is waiting for
    // its answer.
    bool acknowledged = false;
    bool statusAppended = false;
    // Stays empty when no progress was reported, in which case the end of the run has no bar to
    // judge.
    std::optional<int> lastBarValue;

    // `pageAllowed`: the call was a read that may release one page.
    void check(const DownloadActions& actions, bool pageAllowed, const char* call) {
        if (finished) {
            FUZZ_CHECK(actions.empty(), "%s asked %zu actions after Finished", call,
                       actions.size());
            return;
        }
        int pagesHere = 0;
        for (std::size_t i = 0; i < actions.size(); ++i) {
            const DownloadAction& a = actions[i];
            FUZZ_CHECK(!finished, "%s: an action after Finished", call);
            if (const auto* w = std::get_if<Write>(&a)) {
                wrote(w->bytes, call);
                // wrote() leaves Write expected only when the bytes it just took were a page, so
                // this counts pages and not the other writes.
                if (line.expect == Line::Expect::Write)
                    ++pagesHere;
            } else if (const auto* p = std::get_if<Progress>(&a)) {
                FUZZ_CHECK(p->maximum == total / 4, "bar maximum %d for %d bytes", p->maximum,
                           total);
                FUZZ_CHECK(p->value >= 0 && p->value <= p->maximum, "bar at %d of %d", p->value,
                           p->maximum);
                // A total below 4 makes the maximum 0, where the only permitted value, 0, equals
                // it. That case is exempt.
                FUZZ_CHECK(p->maximum == 0 || p->value < p->maximum, "bar reached its maximum %d",
                           p->maximum);
                lastBarValue = p->value;
            } else if (const auto* s = std::get_if<AppendStatus>(&a)) {
                FUZZ_CHECK(s->text == "\r\nDownload Done !" && !statusAppended,
                           "status line \"%s\"", s->text.c_str());
                statusAppended = true;
            } else if (const auto* f = std::get_if<Finished>(&a)) {
                FUZZ_CHECK(i + 1 == actions.size(), "%s: Finished is not the last action", call);
                finished = true;
                outcome = f->outcome;
            } else if (const auto* m = std::get_if<ShowMessage>(&a)) {
                // The size test comes first because it guarantees that actions[i + 1] exists. A
                // message must be directly followed by the closing Finished.
                FUZZ_CHECK(i + 2 == actions.size() &&
                               std::holds_alternative<Finished>(actions[i + 1]),
                           "a message that does not end the download");
                const Outcome o = std::get<Finished>(actions[i + 1]).outcome;
                // The title depends on the outcome: failures of the line are spelled in capitals,
                // other endings are not.
                const bool comm = o == Outcome::CommunicationError || o == Outcome::LinkLost;
                FUZZ_CHECK(m->message.title == (comm ? "ERROR !" : "Error !"), "title %s",
                           m->message.title.c_str());
            }
        }
        FUZZ_CHECK(pagesHere <= (pageAllowed ? 1 : 0), "%s sent %d pages", call, pagesHere);
    }

    void wrote(const Bytes& bytes, const char* call) {
        switch (line.expect) {
        case Line::Expect::Request:
            FUZZ_CHECK(bytes == kRequest, "%s: first write is not the request", call);
            line.expect = Line::Expect::PageCount;
            return;
        case Line::Expect::PageCount:
            // Relies on the event loop setting the flag before it calls onBytes, since the page
            // count may be among that very call's actions.
            FUZZ_CHECK(acknowledged, "page count without a K");
            // Low byte first: 102400 bytes make 401 pages, sent as 145 then 1.
            FUZZ_CHECK(bytes ==
                           Bytes({std::uint8_t(pageCount % 256), std::uint8_t(pageCount / 256)}),
                       "page count bytes for %d pages", pageCount);
            line.expect = Line::Expect::Erase;
            return;
        case Line::Expect::Erase:
            FUZZ_CHECK(bytes == kErase, "ErasE expected");
            line.expect = Line::Expect::Page;
            return;
        case Line::Expect::Page: {
            // Page is expected again even after the last WritE, so a page too many is caught here.
            FUZZ_CHECK(line.pages < pageCount, "page %d of %d", line.pages + 1, pageCount);
            FUZZ_CHECK(bytes.size() == 256, "a page of %zu bytes", bytes.size());
            const std::size_t from = std::size_t(line.pages) * 256;
            for (std::size_t i = 0; i < 256; ++i) {
                // Past the end of the file a page is filled with zeros. With a total of 256 and a
                // file of 260 bytes, page 1 holds bytes 256 to 259 and then 252 zeros.
                const std::uint8_t want = from + i < rom.size() ? rom[from + i] : 0;
                FUZZ_CHECK(bytes[i] == want, "page %d byte %zu", line.pages, i);
            }
            ++line.pages;
            line.expect = Line::Expect::Write;
            return;
        }
        case Line::Expect::Write:
            FUZZ_CHECK(bytes == kWrite, "WritE expected after page %d", line.pages);
            line.expect = Line::Expect::Page;
            return;
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5)
        return 0;
    std::int32_t raw;
    std::memcpy(&raw, data, 4);
    // The low two bits choose how the total is formed, the next two the file's length, and the top
    // bit whether the start is left to an event.
    const std::uint8_t shape = data[4];
    // Mostly a size near the limits; sometimes any 32-bit value.
    const std::int32_t total =
        shape % 4 != 0 ? std::int32_t(std::uint32_t(raw) % 102600u) - 100 : raw;
    std::size_t romLength = 0;
    // Zero for totals outside 1 to 200000, so an arbitrary 32-bit value can't demand a huge
    // buffer.
    const std::size_t nominal = total > 0 && total <= 200000 ? std::size_t(total) + 4 : 0;
    switch ((shape >> 2) % 4) {
    case 0:
        romLength = nominal;
        break;
    case 1: // a file shorter than its records say
        // The minimum keeps the unsigned subtraction from wrapping: 104 bytes less 500 gives an
        // empty file.
        romLength = nominal - std::min<std::size_t>(nominal, std::size_t(raw & 0x3FF));
        break;
    case 2: // longer
        romLength = nominal + std::size_t(raw & 0x3FF);
        break;
    // An empty file, even with a positive total; every page sent must then be all zeros.
    default:
        break;
    }
    Bytes rom(romLength);
    // Within a page all 256 values differ, and each page is shifted by one from the page before
    // (page 0 begins with 7, page 1 with 8), so a repeated or skipped page shows up.
    for (std::size_t i = 0; i < rom.size(); ++i)
        rom[i] = std::uint8_t(i * 31 + 7 + i / 256);

    FlashDownload download(rom, total);
    Checker checker(rom, total);
    // Simulated time, moved only by events 3 and 4, so the same input gives the same run.
    Clock::time_point now{};
    auto before = [&]() { return download.deadline(); };

    // With a late start, events reach the machine while it is still idle, until event 7 starts it.
    const bool startLate = shape & 0x80;
    if (!startLate)
        checker.check(download.start(now), false, "start");

    for (std::size_t i = 5; i < size; ++i) {
        // The low three bits pick the event and the upper five its argument, 0 to 31. Byte 0x2B is
        // event 3 with argument 5: 500 ms pass, then the timer is called.
        const int op = data[i] & 7;
        const int arg = data[i] >> 3;
        const bool started = download.state() != FlashDownload::State::Idle;
        // Read before the event, because the call may replace or clear the deadline that decides
        // whether a reply was in time.
        const std::optional<Clock::time_point> deadline = before();
        switch (op) {
        case 0:
        case 1:
        case 2: {
            Bytes read;
            // Multiples of 8 only, so this is never 'K', which is 75.
            if (op == 0)
                read = {std::uint8_t(arg * 8)};
            else if (op == 1)
                read = {'K'};
            else
                read = {'K', std::uint8_t(arg)};
            // A reply at the exact deadline counts as late.
            const bool inTime = deadline && now < *deadline;
            const bool request = download.state() == FlashDownload::State::Request;
            const bool pageReady = download.state() == FlashDownload::State::PageReady;
            if (request && inTime && read[0] == 'K')
                checker.acknowledged = true;
            const DownloadActions actions = download.onBytes(read, now);
            checker.check(actions, inTime && pageReady, "onBytes");
            if (request && inTime && read[0] != 'K')
                FUZZ_CHECK(download.state() == FlashDownload::State::Refused, "not K accepted");
            break;
        }
        case 3:
            now += std::chrono::milliseconds(arg * 100);
            checker.check(download.onTimer(now), false, "onTimer");
            break;
        case 4:
            // Time passes without the machine being told, so the next reply may come after its
            // deadline.
            now += std::chrono::milliseconds(arg * 1000);
            break;
        case 5:
            // Only 2 of the 32 arguments cancel, which leaves most runs going. The others deliver
            // an empty read, which must not release a page.
            if (arg < 2) {
                checker.check(download.cancel(), false, "cancel");
            } else {
                checker.check(download.onBytes({}, now), false, "onBytes(empty)");
            }
            break;
        case 6:
            if (arg < 2)
                checker.check(download.onLinkLost(), false, "onLinkLost");
            else
                checker.check(download.onTimer(now), false, "onTimer");
            break;
        case 7:
            if (started)
                FUZZ_CHECK(download.start(now).empty(), "a second start did something");
            else
                checker.check(download.start(now), false, "start");
            break;
        }
        // A wait is pending exactly while the exchange runs.
        const FlashDownload::State s = download.state();
        const bool waiting =
            s == FlashDownload::State::Quieting || s == FlashDownload::State::Request ||
            s == FlashDownload::State::Refused || s == FlashDownload::State::PageReady ||
            s == FlashDownload::State::Finishing;
        FUZZ_CHECK(waiting == download.deadline().has_value(), "deadline in state %d", int(s));
        FUZZ_CHECK(download.finished() == checker.finished, "finished() disagrees");
    }

    // Holds for unfinished runs too, when the input ends in the middle of the exchange.
    FUZZ_CHECK(download.pagesSent() == checker.line.pages &&
                   checker.line.pages <= checker.pageCount,
               "%d pages sent, %d counted, %d in all", download.pagesSent(), checker.line.pages,
               checker.pageCount);
    if (checker.finished) {
        FUZZ_CHECK(download.outcome() == checker.outcome, "outcome() disagrees");
        const Outcome o = *checker.outcome;
        if (total <= 0)
            FUZZ_CHECK(o == Outcome::NoImages && checker.line.expect == Line::Expect::Request,
                       "an empty ROM was not refused at once");
        else if (total > 102400)
            FUZZ_CHECK(o == Outcome::TooLarge && checker.line.expect == Line::Expect::Request,
                       "a ROM above 102400 bytes was not refused at once");
        // Checked both ways: no success without the line, and no line with another outcome.
        FUZZ_CHECK((o == Outcome::Done) == checker.statusAppended, "Done and its status line");
        if (o == Outcome::Done)
            FUZZ_CHECK(checker.line.pages == checker.pageCount, "done after %d of %d pages",
                       checker.line.pages, checker.pageCount);
        // Whatever the outcome, a bar that was ever moved must end back at 0.
        if (checker.lastBarValue)
            FUZZ_CHECK(*checker.lastBarValue == 0, "the bar stays at %d", *checker.lastBarValue);
    }
    return 0;
}
