// The firmware library held to the panel: every row of the shared command table, arguments out
// of range, and the exchanges against a scripted peer on a fake clock.

#include "firmware/velno.h"
#include "images/flash_download.h"
#include "protocol/command_index.h"
#include "testing/command_rows.h"
#include "testing/firmware_calls.h"
#include "testing/hex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace velno {
namespace {

using testing::callC;
using testing::hex;

// The module's end of the line: bytes that arrive at given times on a fake clock, which a read
// moves forward by as much as it waits.
struct Peer {
    struct Arrival {
        std::uint32_t at; // ms on the fake clock
        Bytes bytes;
    };
    std::uint32_t now = 0;
    // Arrivals still to come. They may be added in any order, since arrive() sorts them before
    // use.
    std::deque<Arrival> script;
    // Bytes that have arrived but that no read has taken yet; they stay here from one read to the
    // next.
    Bytes waiting;
    Bytes wire;                                    // everything written, in order
    std::vector<std::uint32_t> delays;             // every delay_ms asked for
    std::vector<std::uint32_t> rates;              // every set_baud
    // The default is the largest size_t, which means the line never fails.
    std::size_t failWritesAfter = ~std::size_t(0); // bytes the line takes before writes fail
    // Answers that follow the writes: when the wire has grown past `afterWire` bytes, `bytes`
    // arrive `delay` ms later.
    struct Reply {
        // Counts all bytes written so far, and reaching the number is enough: with 10 here, the
        // reply is released once the wire holds 10 bytes.
        std::size_t afterWire;
        // Counted from the clock at the read that notices the write, since write() itself neither
        // releases replies nor moves time.
        std::uint32_t delay;
        Bytes bytes;
    };
    std::deque<Reply> replies;

    // Turns replies that are now due into timed arrivals, then moves every arrival whose time has
    // come into `waiting`. Only the front reply is looked at, so `replies` must be listed by
    // rising afterWire; a smaller one behind a larger one would be held back.
    void arrive() {
        while (!replies.empty() && wire.size() >= replies.front().afterWire) {
            script.push_back({now + replies.front().delay, replies.front().bytes});
            replies.pop_front();
        }
        // The sort is stable so that pieces arriving at the same millisecond keep the order in
        // which they were queued.
        std::stable_sort(script.begin(), script.end(),
                         [](const Arrival& a, const Arrival& b) { return a.at < b.at; });
        while (!script.empty() && script.front().at <= now) {
            waiting.insert(waiting.end(), script.front().bytes.begin(), script.front().bytes.end());
            script.pop_front();
        }
    }

    // Takes as many bytes as the line still has room for and returns that count; a count below n
    // is how the library learns of a failure. With failWritesAfter 5 and 4 bytes on the wire, a
    // write of 3 takes 1.
    static std::size_t write(void* ctx, const std::uint8_t* bytes, std::size_t n) {
        auto* p = static_cast<Peer*>(ctx);
        // Compared before subtracting, because the unsigned difference would wrap to a huge room
        // once the limit is passed.
        const std::size_t room =
            p->failWritesAfter > p->wire.size() ? p->failWritesAfter - p->wire.size() : 0;
        const std::size_t taken = std::min(n, room);
        p->wire.insert(p->wire.end(), bytes, bytes + taken);
        return taken;
    }

    // Returns as soon as n bytes are waiting, otherwise at the end of the timeout with whatever is
    // there, possibly nothing. A timeout of 0 only collects what has already arrived. The clock
    // moves only as far as the wait really lasted, which lets the tests check exact end times.
    static std::size_t read(void* ctx, std::uint8_t* buf, std::size_t n, std::uint32_t timeout) {
        auto* p = static_cast<Peer*>(ctx);
        const std::uint32_t until = p->now + timeout;
        // Called before the loop so that replies to earlier writes are timed from the start of
        // this wait, and bytes already due are seen without moving the clock.
        p->arrive();
        while (p->waiting.size() < n && p->now < until) {
            // Jump to the next arrival or to the end of the wait.
            std::uint32_t next = until;
            if (!p->script.empty())
                next = std::min(next, std::max(p->script.front().at, p->now));
            // The clock goes forward by at least 1 ms on each turn, so the loop is bound to reach
            // `until`.
            p->now = std::max(next, p->now + (next == p->now ? 1u : 0u));
            p->arrive();
        }
        const std::size_t got = std::min(n, p->waiting.size());
        std::copy_n(p->waiting.begin(), got, buf);
        p->waiting.erase(p->waiting.begin(), p->waiting.begin() + std::ptrdiff_t(got));
        return got;
    }

    // Only moves the clock; bytes that fall due in the meantime are picked up by the next read.
    static void delay(void* ctx, std::uint32_t ms) {
        auto* p = static_cast<Peer*>(ctx);
        p->delays.push_back(ms);
        p->now += ms;
    }

    static void setBaud(void* ctx, std::uint32_t rate) {
        static_cast<Peer*>(ctx)->rates.push_back(rate);
    }

    // The device keeps a pointer to this Peer as its context, so the Peer must outlive it and stay
    // where it is.
    velno_dev dev() {
        return velno_dev{this, &Peer::write, &Peer::read, &Peer::delay, &Peer::setBaud};
    }
};

TEST(FirmwareCommands, EveryRowOfTheCommandTable) {
    for (const testing::CommandRow& row : testing::commandRows()) {
        Peer peer;
        velno_dev d = peer.dev();
        // callC gives an optional status. An empty one, for a command it has no function for, is
        // not equal to VELNO_OK and fails here too.
        EXPECT_EQ(callC(&d, row.id, row.values, {}), VELNO_OK) << row.bytes;
        EXPECT_EQ(toHex(peer.wire), row.bytes) << command(row.id).caption;
    }
}

TEST(FirmwareCommands, EveryCommandOfTheIndexHasItsFunction) {
    for (const CommandEntry& entry : commandIndex()) {
        Peer peer;
        velno_dev d = peer.dev();
        // The lowest value each argument accepts. Only the presence of a function is checked
        // below, not the status it returns.
        std::vector<int> values;
        for (const Argument& a : entry.arguments())
            values.push_back(validRange(a.kind).min);
        EXPECT_TRUE(callC(&d, entry.id, values, {}).has_value()) << entry.caption;
    }
}

TEST(FirmwareCommands, TextAndControlRows) {
    for (const testing::TextRow& row : testing::textRows()) {
        Peer peer;
        velno_dev d = peer.dev();
        const std::string text(row.text);
        EXPECT_EQ(callC(&d, row.id, {}, Bytes(text.begin(), text.end())), VELNO_OK);
        EXPECT_EQ(toHex(peer.wire), row.bytes) << command(row.id).caption;
    }
}

TEST(FirmwareCommands, ArgumentsOutOfRangeSendNothing) {
    for (const testing::CommandRow& row : testing::refusedRows()) {
        Peer peer;
        velno_dev d = peer.dev();
        // The three payload bytes go along with every row, so a command that takes data is refused
        // for its numbers and not for having no data.
        EXPECT_EQ(callC(&d, row.id, row.values, hex("42 4D 00")), VELNO_OUT_OF_RANGE)
            << command(row.id).caption;
        // The arguments must be checked before the first write; a header sent ahead of the check
        // would leave the module waiting for the rest.
        EXPECT_TRUE(peer.wire.empty()) << command(row.id).caption << ": " << toHex(peer.wire);
    }
}

TEST(FirmwareCommands, DirectPrintSendsTheFileUnchangedAfterItsHeader) {
    Peer peer;
    velno_dev d = peer.dev();
    // Three command bytes, two zero coordinates of two bytes each and the mode 2 make the 8-byte
    // header. The five bytes after it are no complete BMP, and the call still returns VELNO_OK.
    EXPECT_EQ(velno_bmp_direct_print(&d, 0, 0, 2, hex("42 4D 3E 00 FF").data(), 5), VELNO_OK);
    EXPECT_EQ(toHex(peer.wire), "1B 42 44 00 00 00 00 02 42 4D 3E 00 FF");
}

TEST(FirmwareCommands, AFailingWriteIsReported) {
    Peer peer;
    peer.failWritesAfter = 5;
    velno_dev d = peer.dev();
    EXPECT_EQ(velno_line(&d, 30, 10, 300, 200), VELNO_WRITE_FAILED);
    const Bytes text{'A', 'B'};
    Peer second;
    second.failWritesAfter = 4; // the header and one letter: the terminator never goes
    velno_dev d2 = second.dev();
    EXPECT_EQ(velno_gprint(&d2, text.data(), text.size()), VELNO_WRITE_FAILED);
}

TEST(FirmwareExchanges, GetId) {
    struct Case {
        const char* name;
        std::vector<Peer::Arrival> script;
        velno_status status;
        std::uint32_t endsAt; // on the fake clock
    };
    // The 2000 ms bound covers the whole answer and does not restart with each byte: two bytes at
    // 10 still end at 2000. A byte at exactly 2000 counts, one at 2001 does not. Bytes that were
    // waiting before the query are accepted here.
    const Case cases[] = {
        {"answer waiting already", {{0, hex("56 41 31")}}, VELNO_OK, 0},
        {"answer in pieces, last byte at the bound",
         {{5, hex("56")}, {2000, hex("41 31 7F")}},
         VELNO_OK,
         2000},
        {"silence", {}, VELNO_NO_ANSWER, 2000},
        {"two bytes only", {{10, hex("56 41")}}, VELNO_NO_ANSWER, 2000},
        {"third byte too late", {{10, hex("56 41")}, {2001, hex("31")}}, VELNO_NO_ANSWER, 2000},
    };
    for (const Case& c : cases) {
        Peer peer;
        peer.script.assign(c.script.begin(), c.script.end());
        velno_dev d = peer.dev();
        std::uint8_t answer[3] = {0, 0, 0};
        EXPECT_EQ(velno_get_id(&d, answer), c.status) << c.name;
        EXPECT_EQ(peer.now, c.endsAt) << c.name;
        EXPECT_EQ(toHex(peer.wire), "1B 49 44") << c.name;
        // The answer's content is checked only on success; both such cases carry 41 as their
        // second byte.
        if (c.status == VELNO_OK) {
            EXPECT_EQ(answer[1], 0x41) << c.name;
            EXPECT_TRUE(peer.waiting.empty()) << c.name << ": the read takes every waiting byte";
        }
    }
}

TEST(FirmwareExchanges, ReadBufferFree) {
    struct Case {
        const char* name;
        std::vector<Peer::Arrival> script; // at 0: waiting before the query
        velno_status status;
        unsigned shown;
        std::uint32_t endsAt;
    };
    // The count comes low byte first: E8 03 is 0x03E8, 1000. FF FF is an ordinary count, not an
    // error, and a third byte is ignored. Unlike the ID query, bytes already waiting are thrown
    // away before the query goes out.
    const Case cases[] = {
        {"answer", {{3, hex("E8 03")}}, VELNO_OK, 1000, 3},
        {"three bytes", {{3, hex("10 00 7F")}}, VELNO_OK, 16, 3},
        {"FF FF", {{3, hex("FF FF")}}, VELNO_OK, 65535, 3},
        {"stale bytes before the query are not the answer",
         {{0, hex("56 41 31")}},
         VELNO_NO_ANSWER,
         7,
         2000},
        {"one byte only", {{3, hex("00")}}, VELNO_NO_ANSWER, 7, 2000},
        {"silence", {}, VELNO_NO_ANSWER, 7, 2000},
    };
    for (const Case& c : cases) {
        Peer peer;
        peer.script.assign(c.script.begin(), c.script.end());
        velno_dev d = peer.dev();
        // A value no case answers with, so that 7 afterwards shows a failed call left the caller's
        // variable alone.
        std::uint16_t free = 7;
        EXPECT_EQ(velno_read_buffer_free(&d, &free), c.status) << c.name;
        EXPECT_EQ(free, c.shown) << c.name;
        EXPECT_EQ(peer.now, c.endsAt) << c.name;
        EXPECT_EQ(toHex(peer.wire), "1B 52 46") << c.name;
    }
}

TEST(FirmwareExchanges, BaudChangeTellsTheModuleThenSwitchesThisSide) {
    Peer peer;
    velno_dev d = peer.dev();
    EXPECT_EQ(velno_change_baud(&d, 8), VELNO_OK);
    EXPECT_EQ(toHex(peer.wire), "1B 52 53 08");
    // At ten bits a byte, 40 bits take 16.7 ms, rounded up to 17. The command has to leave at the
    // old rate before this side switches.
    EXPECT_EQ(peer.delays, std::vector<std::uint32_t>{17}); // 4 bytes at 2400 baud
    EXPECT_EQ(peer.rates, std::vector<std::uint32_t>{115200});

    for (int option : {7, 9, 10, -1}) { // 76800 and 230400 are not offered
        Peer refused;
        velno_dev r = refused.dev();
        EXPECT_EQ(velno_change_baud(&r, option), VELNO_OUT_OF_RANGE) << option;
        EXPECT_TRUE(refused.wire.empty()) << option;
        // The rate must stay as it was, or this side would no longer match a module that was told
        // nothing.
        EXPECT_TRUE(refused.rates.empty()) << option;
    }
}

// An image ROM file of `total` record bytes and its end marker.
Bytes romOf(std::size_t total) {
    // Because 7 is odd, 256 bytes in a row all differ, so a lost or shifted byte shows up in the
    // comparison.
    Bytes rom(total);
    for (std::size_t i = 0; i < total; ++i)
        rom[i] = std::uint8_t(i * 7 + 3);
    // The marker comes on top of `total`: romOf(600) is 604 bytes long, and romOf(0) is the marker
    // alone.
    rom.insert(rom.end(), {0xFF, 0xFF, 0xFF, 0xFF});
    return rom;
}

const Bytes kRequest = hex("1B 45 56 61 70 7A 65 61 74 64");
const Bytes kErase = hex("45 72 61 73 45");
const Bytes kWrite = hex("57 72 69 74 45");

// What the panel's own download machine writes for `rom` when the module answers every wait at
// once with `ack` first: the yardstick the C download is held to.
Bytes panelWire(const Bytes& rom) {
    // The machine is given the length of the records alone, so the four marker bytes are taken
    // off.
    FlashDownload machine(rom, std::int32_t(rom.size() - 4));
    auto now = FlashDownload::Clock::time_point{};
    Bytes wire;
    // Keeps only the bytes of write actions; the machine's other actions are passed over.
    auto carry = [&](const DownloadActions& actions) {
        for (const DownloadAction& a : actions)
            if (const auto* w = std::get_if<download::Write>(&a))
                wire.insert(wire.end(), w->bytes.begin(), w->bytes.end());
    };
    carry(machine.start(now));
    const Bytes ack{75};
    while (!machine.finished())
        carry(machine.onBytes(ack, now));
    return wire;
}

TEST(FirmwareDownload, SameBytesAsThePanelsDownload) {
    for (std::size_t total : {1u, 252u, 253u, 255u, 256u, 600u, 19216u}) {
        const Bytes rom = romOf(total);
        Peer peer;
        // The acknowledgement after the request, then one ready byte after "ErasE" and after
        // every "WritE".
        peer.replies.push_back({kRequest.size(), 1, {75}});
        // Pages follow from the record bytes without the marker: 255 give 1 page, 256 give 2 and
        // 600 give 3.
        const std::size_t pages = total / 256 + 1;
        // One reply more than there are pages, the first for the erase. For 600 bytes they are
        // released at 17, 278, 539 and 800 bytes on the wire, each page being 5 command bytes and
        // 256 of data.
        for (std::size_t k = 0; k <= pages; ++k)
            peer.replies.push_back({kRequest.size() + 2 + 5 + k * 261, 1, {0x52}});
        velno_dev d = peer.dev();
        EXPECT_EQ(velno_download(&d, rom.data(), rom.size()), VELNO_OK) << total;
        EXPECT_EQ(peer.wire, panelWire(rom)) << total;
        EXPECT_EQ(peer.wire.size(), 10 + 2 + 5 + pages * 261) << total;
    }
}

TEST(FirmwareDownload, OutcomesWithinTheirBounds) {
    const Bytes rom = romOf(600); // three pages, sent as 03 00
    const Bytes head = [] {
        Bytes b = kRequest;
        b.insert(b.end(), {0x03, 0x00});
        b.insert(b.end(), kErase.begin(), kErase.end());
        return b;
    }();
    // Where page 0 ends on the wire: 17 + 261 = 278.
    const std::size_t pageEnd = head.size() + 261;
    struct Case {
        const char* name;
        std::vector<Peer::Reply> replies;
        velno_status status;
        std::size_t wireBytes;
        std::uint32_t endsAt;
    };
    // The waits add up to the end times: 2000 ms for the acknowledgement, 10000 after the erase
    // and 2000 after each page. Only the acknowledgement's value matters, and a wrong one ends the
    // call at once. In the last case the replies come at 4, 5, 6 and 7, then the unanswered wait
    // after the final page runs to 2007 and the result is still VELNO_OK.
    const Case cases[] = {
        {"silence after the request", {}, VELNO_NO_ANSWER, kRequest.size(), 2000},
        {"a wrong answer", {{10, 4, {0x4E}}}, VELNO_WRONG_ANSWER, kRequest.size(), 4},
        {"no ready byte after the erase", {{10, 4, {75}}}, VELNO_NO_ANSWER, head.size(), 4 + 10000},
        {"no ready byte before page 1",
         {{10, 4, {75}}, {head.size(), 9000, {1}}},
         VELNO_NO_ANSWER,
         pageEnd,
         4 + 9000 + 2000},
        {"a ready byte that came with the previous one does not count",
         {{10, 4, {75}}, {head.size(), 5, {1, 1}}},
         VELNO_NO_ANSWER,
         pageEnd,
         4 + 5 + 2000},
        {"bytes after the acknowledgement are not page 0's ready byte",
         {{10, 4, {75, 1}}},
         VELNO_NO_ANSWER,
         head.size(),
         4 + 10000},
        {"the last answer is not required",
         {{10, 4, {75}}, {head.size(), 1, {1}}, {pageEnd, 1, {1}}, {pageEnd + 261, 1, {1}}},
         VELNO_OK,
         head.size() + 3 * 261,
         4 + 3 + 2000},
    };
    for (const Case& c : cases) {
        Peer peer;
        peer.replies.assign(c.replies.begin(), c.replies.end());
        velno_dev d = peer.dev();
        EXPECT_EQ(velno_download(&d, rom.data(), rom.size()), c.status) << c.name;
        // The byte count shows at which step the download stopped, which the status alone does not
        // tell.
        EXPECT_EQ(peer.wire.size(), c.wireBytes) << c.name;
        EXPECT_EQ(peer.now, c.endsAt) << c.name;
        // Compares only as much of the head as was sent, since a download that stops after the
        // request has written just 10 of its 17 bytes.
        EXPECT_TRUE(std::equal(
            head.begin(), head.begin() + std::ptrdiff_t(std::min(head.size(), peer.wire.size())),
            peer.wire.begin()))
            << c.name;
    }
}

TEST(FirmwareDownload, SizesOutsideTheLimitsSendNothing) {
    struct Case {
        const char* name;
        Bytes rom;
        velno_status status;
    };
    Bytes noMarker = romOf(100);
    // One changed byte is enough: all four marker bytes have to be FF.
    noMarker.back() = 0;
    const Case cases[] = {
        {"no images", romOf(0), VELNO_OUT_OF_RANGE},
        {"above 102400", romOf(102401), VELNO_OUT_OF_RANGE},
        {"no end marker", noMarker, VELNO_OUT_OF_RANGE},
        {"shorter than an end marker", hex("FF FF FF"), VELNO_OUT_OF_RANGE},
    };
    for (const Case& c : cases) {
        Peer peer;
        velno_dev d = peer.dev();
        EXPECT_EQ(velno_download(&d, c.rom.data(), c.rom.size()), c.status) << c.name;
        EXPECT_TRUE(peer.wire.empty()) << c.name;
    }
    // 102400 is taken: 401 pages, sent as 91 01.
    Peer peer;
    // Only the acknowledgement is scripted, so the call gives up after the erase with
    // VELNO_NO_ANSWER. That is enough to show the size was accepted, without sending every page.
    peer.replies.push_back({kRequest.size(), 1, {75}});
    velno_dev d = peer.dev();
    const Bytes largest = romOf(102400);
    EXPECT_EQ(velno_download(&d, largest.data(), largest.size()), VELNO_NO_ANSWER);
    // Fatal, because the page count is read from bytes 10 and 11 just below.
    ASSERT_GE(peer.wire.size(), 12u);
    EXPECT_EQ(peer.wire[10], 0x91);
    EXPECT_EQ(peer.wire[11], 0x01);
}

} // namespace
} // namespace velno
