#include "images/flash_download.h"
#include "testing/bmp_fixture.h"
#include "testing/download_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velno {
namespace {

using namespace std::chrono_literals;
using download::Outcome;
using fixture::hex;
using Clock = FlashDownload::Clock;

// A fixed start for the simulated clock. Only Session moves time on from here, so deadlines can be
// compared exactly.
const Clock::time_point T0{};

const Bytes kRequest = hex("1B 45 56 61 70 7A 65 61 74 64"); // ESC "EVapzeatd"
const Bytes kErase = hex("45 72 61 73 45");                  // "ErasE"
const Bytes kWrite = hex("57 72 69 74 45");                  // "WritE"

const std::string kNoImages = testing::download_messages::kNoImages;
const std::string kTooLarge = testing::download_messages::kTooLarge;
const std::string kNoAnswer = testing::download_messages::kNoAnswer;
const std::string kOldModule = testing::download_messages::kOldModule;
const std::string kUnexpectedAnswer = testing::download_messages::kUnexpectedAnswer;
const std::string kCommError = testing::download_messages::kCommunication;

// An image ROM file of `total` record bytes and its end marker.
Bytes romOf(int total) {
    // The parameter counts record bytes only, and the marker comes on top: romOf(19216) is 19220
    // bytes long. Tests pass the same total to FlashDownload beside the ROM.
    Bytes rom;
    for (int i = 0; i < total; ++i)
        rom.push_back(std::uint8_t(i * 7 + 3));
    rom.insert(rom.end(), 4, 0xFF);
    return rom;
}

void append(Bytes& to, const Bytes& bytes) {
    to.insert(to.end(), bytes.begin(), bytes.end());
}

// What a driver would do with the actions: the line, the bar, the label, the message boxes.
struct Panel {
    Bytes wire;
    std::vector<Bytes> writes;
    // Storing the wire length places each discard among the writes: 0 is before the request, and
    // the request's size is straight after it.
    std::vector<std::size_t> discardsAt; // wire length at each discard of the input
    int barMax = 0;
    int bar = 0;
    // The bar drops back to 0 when a download ends, so its highest value has to be kept
    // separately.
    int barPeak = 0;
    std::string status;
    std::vector<UserMessage> messages;
    // A list, not a single value, so that a second Finished would fail the comparisons.
    std::vector<Outcome> finished;

    void apply(const DownloadActions& actions) {
        for (const DownloadAction& action : actions) {
            // Checked before each action, so Finished has to be the last one even within a single
            // list. A failure leaves apply at once and skips the rest of that list.
            ASSERT_TRUE(finished.empty()) << "an action after the end";
            if (std::holds_alternative<download::DiscardInput>(action)) {
                discardsAt.push_back(wire.size());
            } else if (const auto* w = std::get_if<download::Write>(&action)) {
                writes.push_back(w->bytes);
                append(wire, w->bytes);
            } else if (const auto* p = std::get_if<download::Progress>(&action)) {
                barMax = p->maximum;
                bar = p->value;
                barPeak = std::max(barPeak, bar);
                EXPECT_LE(0, bar);
                // The bar may not reach its maximum, and 0 is allowed even while the maximum is
                // still 0.
                EXPECT_TRUE(bar < barMax || bar == 0) << bar << " of " << barMax;
            } else if (const auto* s = std::get_if<download::AppendStatus>(&action)) {
                status += s->text;
            } else if (const auto* m = std::get_if<download::ShowMessage>(&action)) {
                messages.push_back(m->message);
            } else if (const auto* f = std::get_if<download::Finished>(&action)) {
                finished.push_back(f->outcome);
            }
        }
    }
};

// Runs a download against a module that answers 'K' and then one ready byte per wait.
// Stops early after `pages` ready bytes when given.
struct Session {
    FlashDownload download;
    Panel panel;
    Clock::time_point now = T0;

    // The total is handed over apart from the ROM because it, and not rom.size(), decides the page
    // count. It also lets a test pass sizes that no ROM could have, such as -8.
    Session(Bytes rom, int total) : download(std::move(rom), total) {}

    // The request follows once the line has been quiet.
    void start() {
        panel.apply(download.start(now));
        if (!download.finished())
            waitUntil(module::kQuietInterval);
    }
    void reply(const Bytes& bytes, std::chrono::milliseconds after = 5ms) {
        now += after;
        panel.apply(download.onBytes(bytes, now));
    }
    void waitUntil(std::chrono::milliseconds after) {
        now += after;
        panel.apply(download.onTimer(now));
    }
    void acknowledgeAndSend(int pages) {
        start();
        reply({'K'});
        for (int i = 0; i < pages; ++i)
            reply({0x00});
    }
};

// ESC "EVapzeatd", the page count, "ErasE", then `pages` pages of `rom` with their "WritE".
Bytes exchange(const Bytes& rom, const Bytes& pageCount, int pages) {
    // Builds the expected line bytes from the ROM alone, without asking FlashDownload, so the two
    // can be compared.
    Bytes out = kRequest;
    append(out, pageCount);
    append(out, kErase);
    for (int k = 0; k < pages; ++k) {
        // Each page starts as zeros, which gives the padding. For a total of 19216, page 75 starts
        // at 19200, takes the 20 bytes left and keeps 236 zeros.
        Bytes page(256, 0);
        for (int i = 0; i < 256 && std::size_t(k * 256 + i) < rom.size(); ++i)
            page[std::size_t(i)] = rom[std::size_t(k * 256 + i)];
        append(out, page);
        append(out, kWrite);
    }
    return out;
}

TEST(FlashDownload, TheWholeExchangeByteForByte) {
    struct Case {
        int total;
        const char* pageCount;
        int pages;
    };
    const Case cases[] = {
        {1, "01 00", 1},   {255, "01 00", 1},    {256, "02 00", 2},
        {257, "02 00", 2}, {19216, "4C 00", 76}, {102400, "91 01", 401},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        const Bytes rom = romOf(c.total);
        Session run(rom, c.total);
        run.acknowledgeAndSend(c.pages);
        EXPECT_EQ(run.download.state(), FlashDownload::State::Finishing);
        run.reply({0x00});

        EXPECT_EQ(run.panel.wire, exchange(rom, hex(c.pageCount), c.pages));
        // Input is discarded at the start, once more right before the request (the line has
        // been quiet), and again before the page count: what came after the acknowledgement is
        // never the first ready byte.
        EXPECT_EQ(run.panel.discardsAt, (std::vector<std::size_t>{0, 0, kRequest.size()}));
        EXPECT_EQ(run.panel.finished, std::vector<Outcome>{Outcome::Done});
        EXPECT_EQ(run.panel.status, "\r\nDownload Done !");
        EXPECT_TRUE(run.panel.messages.empty());
        EXPECT_EQ(run.panel.bar, 0);
        EXPECT_EQ(run.download.pagesSent(), c.pages);
    }
}

TEST(FlashDownload, PagesAndWordsAreSeparateWritesAndTheLastPageIsPaddedWithZeros) {
    const Bytes rom = romOf(19216);
    Session run(rom, 19216);
    run.acknowledgeAndSend(76);
    run.reply({0x00});

    const auto& writes = run.panel.writes;
    // Three opening writes and two for each page make 155. Page k is therefore at index 3 + 2k and
    // its write word at 4 + 2k.
    ASSERT_EQ(writes.size(), 3u + 2 * 76);
    EXPECT_EQ(writes[0], kRequest);
    EXPECT_EQ(toHex(writes[1]), "4C 00");
    EXPECT_EQ(writes[2], kErase);
    for (std::size_t k = 0; k < 76; ++k) {
        EXPECT_EQ(writes[3 + 2 * k].size(), 256u);
        EXPECT_EQ(writes[4 + 2 * k], kWrite);
    }
    // The file ends at 19220 = 75 * 256 + 20: the end marker, then zeros.
    const Bytes& last = writes[3 + 2 * 75];
    // The records end at 19216 = 75 * 256 + 16, so the marker takes bytes 16 to 19 of the last
    // page.
    EXPECT_EQ(toHex(fixture::slice(last, 16, 20)), "FF FF FF FF");
    EXPECT_EQ(fixture::slice(last, 20, 256), Bytes(236, 0));
}

TEST(FlashDownload, AnEndMarkerPastTheLastPageIsNotSent) {
    // 255 bytes of records: the single page holds them and the first marker byte.
    const Bytes rom = romOf(255);
    Session run(rom, 255);
    run.acknowledgeAndSend(1);
    // 255 / 256 + 1 is one page, so there are 3 + 2 writes. The ROM has 259 bytes, and the three
    // marker bytes that do not fit stay behind.
    ASSERT_EQ(run.panel.writes.size(), 5u);
    EXPECT_EQ(run.panel.writes[3], fixture::slice(rom, 0, 256));
    EXPECT_EQ(run.panel.writes[3][255], 0xFF);
}

TEST(FlashDownload, ProgressBarFollowsTheBytesSent) {
    Session run(romOf(19216), 19216);
    run.acknowledgeAndSend(1);
    // The bar counts in steps of four bytes: 19216 / 4 = 4804 for the whole, and 256 / 4 = 64 for
    // one page.
    EXPECT_EQ(run.panel.barMax, 4804);
    EXPECT_EQ(run.panel.bar, 64);
    for (int i = 1; i < 76; ++i)
        run.reply({0x00});
    // 75 pages give 4800 and the 76th would give 4864, past the end. The value is held at 4803,
    // one below the maximum.
    EXPECT_EQ(run.panel.bar, 4803);
    EXPECT_EQ(run.panel.barPeak, 4803);
    run.reply({0x00});
    EXPECT_EQ(run.panel.bar, 0);
}

TEST(FlashDownload, SizesItRefusesSendNothing) {
    struct Case {
        int total;
        Outcome outcome;
        std::string text;
    };
    // 102401 is one byte over the largest total that TheWholeExchangeByteForByte sends, so the
    // upper limit is checked from both sides.
    const Case cases[] = {
        {0, Outcome::NoImages, kNoImages},
        {-8, Outcome::NoImages, kNoImages},
        {102401, Outcome::TooLarge, kTooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        Session run(romOf(std::max(c.total, 0)), c.total);
        run.start();
        // The refusal comes before the first action on the line, so not even the input is
        // discarded.
        EXPECT_TRUE(run.panel.wire.empty());
        EXPECT_TRUE(run.panel.discardsAt.empty());
        UserMessage message{c.text, "Error !",
                            c.outcome == Outcome::NoImages ? MessageKind::NoImages
                                                           : MessageKind::TooLarge};
        // The size refused, for a front end to name it.
        if (c.outcome == Outcome::TooLarge)
            message.size = c.total;
        EXPECT_EQ(run.panel.messages, std::vector<UserMessage>{message});
        EXPECT_EQ(run.panel.finished, std::vector<Outcome>{c.outcome});
        // No deadline is left after the end, so a driver has no timer to set.
        EXPECT_EQ(run.download.deadline(), std::nullopt);
    }
}

// The message of an answer to the request other than 'K' and longer than a byte.
UserMessage unexpected(const char* reply) {
    UserMessage message{std::string(kUnexpectedAnswer) + reply, "Error !",
                        MessageKind::UnexpectedAnswer};
    message.reply = reply;
    return message;
}

// Every way the module can fail us: the message, nothing more on the line, the bar at 0.
TEST(FlashDownload, FailuresEndWithTheirMessageAndSendNothingMore) {
    const Bytes rom = romOf(19216);
    // A wait that ran out names its bound, so that the message can tell how long it waited.
    const auto waited = [](UserMessage message, std::int64_t ms) {
        message.waitedMs = ms;
        return message;
    };
    struct Case {
        const char* what;
        std::function<void(Session&)> fail;
        Outcome outcome;
        UserMessage message;
        Bytes sent;
    };
    const Case cases[] = {
        {"no answer to the request",
         [](Session& r) {
             r.start();
             r.waitUntil(1999ms);
             ASSERT_TRUE(r.panel.finished.empty());
             r.waitUntil(1ms);
         },
         Outcome::NoAnswer, waited({kNoAnswer, "Error !", MessageKind::NoAnswer}, 2000), kRequest},
        {"a single byte other than 'K'",
         [](Session& r) {
             r.start();
             r.reply({'J'});
             ASSERT_TRUE(r.panel.finished.empty()); // the rest of the answer may follow
             r.waitUntil(module::kQuietInterval);
         },
         Outcome::OldModule,
         {kOldModule, "Error !", MessageKind::OldModule},
         kRequest},
        {"a longer answer, 'K' among its bytes",
         [](Session& r) {
             r.start();
             r.reply({'J', 'K'});
             r.waitUntil(module::kQuietInterval);
         },
         Outcome::OldModule, unexpected("4A 4B"), kRequest},
        {"an earlier query's answer come late, in two reads",
         [](Session& r) {
             r.start();
             r.reply({'V'});
             r.reply({'S', '1'}, 10ms);
             r.waitUntil(module::kQuietInterval - 1ms);
             ASSERT_TRUE(r.panel.finished.empty());
             r.waitUntil(1ms);
         },
         Outcome::OldModule, unexpected("56 53 31"), kRequest},
        {"silence after the erase",
         [](Session& r) {
             r.acknowledgeAndSend(0);
             r.waitUntil(9999ms);
             ASSERT_TRUE(r.panel.finished.empty());
             r.waitUntil(1ms);
         },
         Outcome::CommunicationError,
         waited({kCommError, "ERROR !", MessageKind::CommunicationError}, 10000),
         exchange(rom, hex("4C 00"), 0)},
        {"silence before a middle page",
         [](Session& r) {
             r.acknowledgeAndSend(30);
             r.waitUntil(1999ms);
             ASSERT_TRUE(r.panel.finished.empty());
             r.waitUntil(1ms);
         },
         Outcome::CommunicationError,
         waited({kCommError, "ERROR !", MessageKind::CommunicationError}, 2000),
         exchange(rom, hex("4C 00"), 30)},
        {"a ready byte that comes too late",
         [](Session& r) {
             r.acknowledgeAndSend(30);
             r.reply({0x00}, 2000ms);
         },
         Outcome::CommunicationError,
         waited({kCommError, "ERROR !", MessageKind::CommunicationError}, 2000),
         exchange(rom, hex("4C 00"), 30)},
        {"the port vanishes between pages",
         [](Session& r) {
             r.acknowledgeAndSend(30);
             r.panel.apply(r.download.onLinkLost());
             r.panel.apply(r.download.onLinkLost());
         },
         Outcome::LinkLost,
         {kCommError, "ERROR !", MessageKind::LinkLost},
         exchange(rom, hex("4C 00"), 30)},
        {"the port vanishes before the acknowledgement",
         [](Session& r) {
             r.start();
             r.panel.apply(r.download.onLinkLost());
         },
         Outcome::LinkLost,
         {kCommError, "ERROR !", MessageKind::LinkLost},
         kRequest},
        {"the port vanishes during the last wait",
         [](Session& r) {
             r.acknowledgeAndSend(76);
             r.panel.apply(r.download.onLinkLost());
         },
         Outcome::LinkLost,
         {kCommError, "ERROR !", MessageKind::LinkLost},
         exchange(rom, hex("4C 00"), 76)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session run(rom, 19216);
        c.fail(run);
        EXPECT_EQ(run.panel.finished, std::vector<Outcome>{c.outcome});
        EXPECT_EQ(run.panel.messages, std::vector<UserMessage>{c.message});
        EXPECT_EQ(run.panel.wire, c.sent);
        EXPECT_EQ(run.panel.bar, 0);
        EXPECT_TRUE(run.panel.status.empty());
        // Whatever comes afterwards changes nothing.
        run.reply({'K'});
        run.reply({0x00});
        run.waitUntil(60s);
        EXPECT_TRUE(run.download.cancel().empty());
        EXPECT_EQ(run.panel.wire, c.sent);
        EXPECT_EQ(run.download.deadline(), std::nullopt);
    }
}

TEST(FlashDownload, EachReadAnswersOneWaitOnly) {
    const Bytes rom = romOf(19216);
    Session run(rom, 19216);
    run.start();
    // "K" and more in one read: accepted, and the rest is not page 0's ready byte.
    run.reply({'K', 0x00, 0x00});
    // The count and the erase word went out, but no page: what follows the 'K' in the same read is
    // dropped.
    EXPECT_EQ(run.panel.wire, exchange(rom, hex("4C 00"), 0));
    // Two bytes in one read release one page.
    run.reply({0x00, 0x00});
    EXPECT_EQ(run.panel.wire, exchange(rom, hex("4C 00"), 1));
    // A byte of a later read releases the next.
    run.reply({0x00});
    EXPECT_EQ(run.panel.wire, exchange(rom, hex("4C 00"), 2));
    // An empty read is no answer.
    run.reply({});
    EXPECT_EQ(run.download.pagesSent(), 2);
}

TEST(FlashDownload, WaitsAreTwoSecondsAndTenAfterTheErase) {
    Session run(romOf(19216), 19216);
    run.start();
    const auto asked = T0 + module::kQuietInterval;
    EXPECT_EQ(run.download.deadline(), asked + 2s);
    run.reply({'K'}, 100ms);
    EXPECT_EQ(run.download.deadline(), asked + 100ms + 10s);
    run.reply({0x00}, 9s);
    EXPECT_EQ(run.download.deadline(), asked + 9100ms + 2s);
}

TEST(FlashDownload, TheLastAnswerIsNotRequired) {
    Session run(romOf(300), 300);
    run.acknowledgeAndSend(2);
    ASSERT_EQ(run.download.state(), FlashDownload::State::Finishing);
    // 300 bytes make two pages, both sent. The same silence before a middle page is a
    // communication error, but here it ends as Done.
    run.waitUntil(2s);
    EXPECT_EQ(run.panel.finished, std::vector<Outcome>{Outcome::Done});
    EXPECT_EQ(run.panel.status, "\r\nDownload Done !");
    EXPECT_TRUE(run.panel.messages.empty());
    EXPECT_EQ(run.panel.bar, 0);
}

TEST(FlashDownload, CancelStopsBetweenPagesAndSaysWhatWasSent) {
    const Bytes rom = romOf(19216);
    Session run(rom, 19216);
    run.acknowledgeAndSend(3);
    run.panel.apply(run.download.cancel());
    EXPECT_EQ(run.panel.finished, std::vector<Outcome>{Outcome::Cancelled});
    UserMessage cancelled{"다운로드를 취소하였습니다. 전체 76 페이지 중 3 페이지를 보냈습니다. "
                          "모듈의 플래시 메모리에 있는 이미지는 완전하지 않습니다.",
                          "Error !", MessageKind::Cancelled};
    // The counts are also carried as fields, so a front end can use them without taking the text
    // apart.
    cancelled.pagesSent = 3;
    cancelled.pageCount = 76;
    EXPECT_EQ(run.panel.messages, std::vector<UserMessage>{cancelled});
    EXPECT_EQ(run.panel.bar, 0);
    run.reply({0x00});
    // The ready byte after the cancel would have released the fourth page, so the line must still
    // end after the third.
    EXPECT_EQ(run.panel.wire, exchange(rom, hex("4C 00"), 3));

    // Before the acknowledgement only the request went out.
    Session early(rom, 19216);
    early.start();
    early.panel.apply(early.download.cancel());
    early.reply({'K'});
    // The late 'K' must not bring out the page count and the erase word. This is why the message
    // has a kind of its own: the module was never told to erase.
    EXPECT_EQ(early.panel.wire, kRequest);
    EXPECT_EQ(early.panel.finished, std::vector<Outcome>{Outcome::Cancelled});
    ASSERT_EQ(early.panel.messages.size(), 1u);
    EXPECT_EQ(early.panel.messages[0].text,
              "다운로드를 취소하였습니다. 모듈에는 다운로드 요청만 보냈습니다.");
    EXPECT_EQ(early.panel.messages[0].kind, MessageKind::CancelledBeforeErase);

    // After the last page there is nothing left to stop: the download completes.
    Session late(romOf(300), 300);
    late.acknowledgeAndSend(2);
    late.panel.apply(late.download.cancel());
    // Cancelling in Finishing ends the download at once as Done, without waiting for the last
    // answer or its deadline.
    EXPECT_EQ(late.panel.finished, std::vector<Outcome>{Outcome::Done});
    EXPECT_EQ(late.panel.status, "\r\nDownload Done !");
}

// A late answer to an earlier query is dropped before the request, however it comes: the
// request waits for the line to be quiet, but no longer than an answer is waited for.
TEST(FlashDownload, TheRequestWaitsForAQuietLine) {
    Session run(romOf(300), 300);
    run.panel.apply(run.download.start(T0));
    EXPECT_EQ(run.download.state(), FlashDownload::State::Quieting);
    EXPECT_EQ(run.download.deadline(), T0 + module::kQuietInterval);
    run.reply({'S'}, 30ms); // an answer to GetID still coming in
    run.reply({'1'}, 30ms);
    EXPECT_EQ(run.download.deadline(), T0 + 60ms + module::kQuietInterval);
    run.waitUntil(module::kQuietInterval - 1ms);
    EXPECT_TRUE(run.panel.wire.empty());
    run.waitUntil(1ms);
    EXPECT_EQ(run.panel.wire, kRequest);
    run.reply({'K'});
    EXPECT_EQ(run.download.state(), FlashDownload::State::PageReady);

    // A line that never falls quiet: the request goes once the reply bound has passed.
    Session noisy(romOf(300), 300);
    noisy.panel.apply(noisy.download.start(T0));
    for (int i = 0; i < 199; ++i)
        noisy.reply({0x55}, 10ms);
    EXPECT_TRUE(noisy.panel.wire.empty());
    noisy.reply({0x55}, 10ms);
    EXPECT_EQ(noisy.panel.wire, kRequest);

    // Stopped while waiting: nothing was sent.
    Session stopped(romOf(300), 300);
    stopped.panel.apply(stopped.download.start(T0));
    stopped.panel.apply(stopped.download.cancel());
    EXPECT_EQ(stopped.panel.finished, std::vector<Outcome>{Outcome::Cancelled});
    stopped.waitUntil(1s);
    EXPECT_TRUE(stopped.panel.wire.empty());
}

TEST(FlashDownload, ASecondStartDoesNothing) {
    Session run(romOf(300), 300);
    run.start();
    // Sending the request twice would upset the exchange, so start returns an empty list once the
    // download is under way.
    EXPECT_TRUE(run.download.start(T0).empty());
    EXPECT_EQ(run.panel.wire, kRequest);
}

TEST(LoadRomForDownload, MissingOrUnreadableFilesGiveTheDownloadsMessages) {
    fixture::TempDir dir;
    const auto missing = loadRomForDownload(dir / "BmpImage.Rom");
    ASSERT_TRUE(std::holds_alternative<UserMessage>(missing));
    UserMessage notFound{"파일을 찾을 수 없습니다. : " + (dir / "BmpImage.Rom").string(), "Error !",
                         MessageKind::RomNotFound};
    notFound.path = (dir / "BmpImage.Rom").string();
    EXPECT_EQ(std::get<UserMessage>(missing), notFound);

    std::filesystem::create_directory(dir / "BmpImage.Rom");
    const auto folder = loadRomForDownload(dir / "BmpImage.Rom");
    ASSERT_TRUE(std::holds_alternative<UserMessage>(folder));
    UserMessage unreadable{"파일 오픈 에러 :" + (dir / "BmpImage.Rom").string(), "Error !",
                           MessageKind::RomOpenError};
    unreadable.path = (dir / "BmpImage.Rom").string();
    EXPECT_EQ(std::get<UserMessage>(folder), unreadable);

    // One byte more than the flash takes, its end marker aside: too large, not a broken chain.
    for (const std::size_t records : {102401u, 300000u}) {
        fixture::writeFile(dir / "Big.Rom", romOf(int(records)));
        const auto big = loadRomForDownload(dir / "Big.Rom");
        ASSERT_TRUE(std::holds_alternative<UserMessage>(big)) << records;
        EXPECT_EQ(std::get<UserMessage>(big).kind, MessageKind::TooLarge);
        EXPECT_EQ(std::get<UserMessage>(big).text, kTooLarge);
        EXPECT_EQ(std::get<UserMessage>(big).size, std::int64_t(records));
    }
    // The largest there is loads.
    fixture::writeFile(dir / "Full.Rom", romOf(102400));
    EXPECT_TRUE(std::holds_alternative<Bytes>(loadRomForDownload(dir / "Full.Rom")));

    const Bytes rom = romOf(1000);
    fixture::writeFile(dir / "R.Rom", rom);
    const auto loaded = loadRomForDownload(dir / "R.Rom");
    ASSERT_TRUE(std::holds_alternative<Bytes>(loaded));
    EXPECT_EQ(std::get<Bytes>(loaded), rom);
}

} // namespace
} // namespace velno
