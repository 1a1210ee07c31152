#include "protocol/command_encoder.h"
#include "protocol/text_codec.h"
#include "protocol/traffic_decoder.h"
#include "sim/module_model.h"
#include "sim_test_support.h"

#include <gtest/gtest.h>
#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// The process's peak working set.
#include <psapi.h>
#else
#include <sys/resource.h>
#endif

#include <random>

namespace velno::sim {
namespace {

using test::hex;
using test::operator+;
using test::text;

struct Outcome {
    std::vector<std::uint8_t> l1, l2, l3;
    std::vector<Bytes> replies;
    Bytes flash;
    std::vector<std::string> log;
};

Outcome run(const Bytes& stream, const std::vector<size_t>& chunks) {
    ModuleModel model;
    Outcome out;
    model.setCommandLog([&out](const std::string& line) { out.log.push_back(line); });
    size_t at = 0;
    size_t k = 0;
    while (at < stream.size()) {
        const size_t n = std::min(chunks[k++ % chunks.size()], stream.size() - at);
        model.feed(stream.data() + at, n);
        at += n;
    }
    model.flushLog();
    out.l1 = model.layer(1).bits();
    out.l2 = model.layer(2).bits();
    out.l3 = model.layer(3).bits();
    for (const auto& r : model.takeReplies())
        out.replies.push_back(r.bytes);
    out.flash = model.flash().bytes();
    return out;
}

// One of every kind of input: packets, Hangul text, string commands, a direct print, a
// download, a back-space, garbage.
Bytes mixedStream() {
    const Bytes hangul = encodeCp949("가나다 VELNO").bytes;
    Bytes rom = hex("08 00 00 00 08 00 01 00 0F 00 00 00 FF FF FF FF");
    rom.resize(256, 0);
    Bytes s = cmd::clearScreen(0) + cmd::font(4, 1) + text("TARVIMO VELNO\r\n") + hangul +
              Bytes{8} + cmd::gLocate(50, 50) + stringCommandHeader(CommandId::GPrint) + hangul +
              Bytes{0} + cmd::line(30, 10, 300, 200) + cmd::circleFill(150, 100, 40) +
              hex("1B 5A 5A 01 02 03") /* unknown code: dropped up to the next ESC */ +
              cmd::boxFill(10, 10, 60, 60, 2) + cmd::getId() + cmd::readBufferFree() +
              cmd::bmpDirectPrintHeader(100, 100, 2) + test::monoBmp({"#.#.#", ".#.#."}) +
              cmd::logicalPush(0, 0, 50, 50, 2) + cmd::logicalPaste(200, 150, 2, 2) +
              cmd::downloadRequest() + hex("01 00") + text("ErasE") + rom + text("WritE") +
              cmd::bmpPrint(250, 20, 0, 3) + cmd::paint(5, 230);
    return s;
}

TEST(ModelStream, ChunkingDoesNotChangeTheResult) {
    const Bytes stream = mixedStream();
    const Outcome whole = run(stream, {stream.size()});
    const Outcome bytes = run(stream, {1});
    const Outcome odd = run(stream, {3, 7, 1, 13, 2});
    EXPECT_GT(std::count(whole.l1.begin(), whole.l1.end(), 1), 100);
    EXPECT_GT(std::count(whole.l2.begin(), whole.l2.end(), 1), 1000);
    EXPECT_GT(std::count(whole.l3.begin(), whole.l3.end(), 1), 0); // the stored image
    EXPECT_EQ(whole.replies.size(), 5u);                           // ID, RF, K, two ready bytes
    for (const Outcome* o : {&bytes, &odd}) {
        EXPECT_TRUE(o->l1 == whole.l1);
        EXPECT_TRUE(o->l2 == whole.l2);
        EXPECT_TRUE(o->l3 == whole.l3);
        EXPECT_EQ(o->replies, whole.replies);
        EXPECT_TRUE(o->flash == whole.flash);
        EXPECT_EQ(o->log, whole.log);
    }
}

// The traffic monitor reads the stream with the module's own reader: told of the module's answers
// as they come, it ends the same frames, including text cut short by an ESC, dropped bytes and
// a refused file.
TEST(ModelStream, TheMonitorReadsTheStreamAsTheModuleDoes) {
    const Bytes stream = mixedStream() + hex("1B 50 52 41 42") /* no 0: the ESC ends it */ +
                         cmd::clearScreen(2) + cmd::bmpDirectPrintHeader(0, 0, 2) +
                         hex("42 4D 0A 00 00 00 01 02") /* refused */ + cmd::pSet(3, 3);
    ModuleModel model;
    TrafficDecoder monitor;
    std::vector<FrameRecord> moduleFrames;
    std::vector<FrameRecord> monitorFrames;
    model.setFrameTap([&](const FrameRecord& r) { moduleFrames.push_back(r); });
    monitor.setFrameTap([&](const FrameRecord& r) { monitorFrames.push_back(r); });
    std::vector<std::string> shown;
    for (std::uint8_t b : stream) {
        for (const DecodedFrame& f : monitor.decodeSent(std::span(&b, 1)))
            shown.push_back(f.name);
        model.feed(&b, 1);
        for (const ModuleReply& reply : model.takeReplies())
            monitor.decodeReceived(reply.bytes);
    }
    EXPECT_EQ(monitorFrames, moduleFrames);
    EXPECT_TRUE(model.layer(2).pixel(3, 3));
    // The cut text, the command after it and the refused file, as the monitor names them.
    const std::vector<std::string> tail(shown.end() - 5, shown.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"GPRINT", "Clear Screen", "BMP Direct Print",
                                              "(dropped)", "PSET"}));
}

TEST(ModelStream, GarbageIsDroppedUpToTheNextEsc) {
    ModuleModel model;
    // An unknown command, its "arguments", then a real one.
    model.feed(hex("1B 51 51 41 42 43") + cmd::pSet(5, 6));
    EXPECT_EQ(model.layer(1).count(), 0); // "ABC" was not printed
    EXPECT_TRUE(model.layer(2).pixel(5, 6));
    // ESC ESC: the second one starts the command.
    model.feed(hex("1B 1B 50 53 07 00 08 00"));
    EXPECT_TRUE(model.layer(2).pixel(7, 8));
    // A download request cut short is garbage too; the next command still works.
    model.feed(text("\x1b"
                    "EVapz") +
               cmd::pSet(9, 9));
    EXPECT_FALSE(model.hasReplies());
    EXPECT_TRUE(model.layer(2).pixel(9, 9));
}

TEST(ModelStream, FixedArgumentsMayHoldEscBytes) {
    ModuleModel model;
    model.feed(hex("1B 50 53 1B 00 1B 00")); // PSET 27, 27
    EXPECT_TRUE(model.layer(2).pixel(27, 27));
}

TEST(ModelStream, RepliesCarryTheBytesThePanelReliesOn) {
    ModuleModel model;
    model.feed(hex("1B 49 44 1B 52 46"));
    auto replies = model.takeReplies();
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].kind, ReplyKind::Identification);
    ASSERT_EQ(replies[0].bytes.size(), 3u);
    EXPECT_GE(replies[0].bytes[1], 0x21);
    EXPECT_LE(replies[0].bytes[1], 0x7E);
    EXPECT_EQ(replies[1].bytes, hex("00 04")); // 1024 free, low byte first
    model.setReceiveBacklog(1000);
    model.feed(hex("1B 52 46"));
    EXPECT_EQ(model.takeReplies().at(0).bytes, hex("18 00"));
    model.setReceiveBacklog(5000);
    model.feed(hex("1B 52 46"));
    EXPECT_EQ(model.takeReplies().at(0).bytes, hex("00 00"));
    EXPECT_FALSE(model.hasReplies());
}

TEST(ModelStream, BaudOptionIsRecorded) {
    ModuleModel model;
    EXPECT_FALSE(model.baudRate());
    model.feed(hex("1B 52 53 08"));
    EXPECT_EQ(model.baudOption(), 8);
    EXPECT_EQ(model.baudRate(), 115200);
    model.feed(hex("1B 52 53 0C"));
    EXPECT_EQ(model.baudOption(), 12);
    EXPECT_FALSE(model.baudRate());
}

TEST(ModelStream, CommandLogNamesEveryCommandOnce) {
    ModuleModel model;
    std::vector<std::string> log;
    model.setCommandLog([&log](const std::string& line) { log.push_back(line); });
    model.feed(hex("1B 4C 49 1E 00 0A 00 2C 01 C8 00") + cmd::offset(-1, 4) + text("AB\r\n") +
               hex("1B 50 52 00") + Bytes{8} + cmd::contrast(300));
    model.flushLog();
    EXPECT_EQ(log, (std::vector<std::string>{"LI 30 10 300 200", "OF -1 4", "PRINT AB\\r\\n", "PR ",
                                             "BS", "VE 300"}));
}

long peakKilobytes() {
#if defined(_WIN32)
    PROCESS_MEMORY_COUNTERS counters{};
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return long(counters.PeakWorkingSetSize / 1024);
#else
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
#endif
}

TEST(ModelStream, TenMegabytesOfRandomBytesNeitherCrashNorGrowMemory) {
    ModuleModel model;
    const long before = peakKilobytes();
    std::mt19937 random(12345);
    Bytes chunk(4096);
    for (int i = 0; i < 10 * 256; ++i) {
        for (auto& b : chunk)
            b = static_cast<std::uint8_t>(random());
        model.feed(chunk);
        model.takeReplies();
    }
    // Random bytes rarely form a command; now random commands with random arguments, files
    // and download pieces, which reach every state.
    const auto index = commandIndex();
    for (int i = 0; i < 20000; ++i) {
        const CommandEntry& entry = index[random() % index.size()];
        Bytes packet{27};
        if (entry.id == CommandId::DownloadRequest)
            packet = packet + text("EVapzeatd") +
                     Bytes{static_cast<std::uint8_t>(random() % 4), 0} + text("ErasE");
        else
            packet = packet + Bytes(entry.code.begin(), entry.code.end());
        const int extra = static_cast<int>(random() % 100);
        for (int k = 0; k < extra; ++k)
            packet.push_back(static_cast<std::uint8_t>(random() % 3 == 0 ? 0 : random()));
        model.feed(packet);
        model.takeReplies();
    }
    // The model's own buffers are fixed or capped; allow for allocator slack only. Under
    // AddressSanitizer the allocator keeps freed blocks and redzones of its own, so the peak
    // says nothing about the model there; the normal build holds it to the bound.
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(peakKilobytes() - before, 16 * 1024);
#else
    (void)before;
#endif
    // Whatever state the noise left, a quiet line and a run of zero bytes end it.
    model.abortDownload();
    model.feed(Bytes(ModuleModel::kMaxBmpFileSize + 1, 0));
    model.feed(cmd::clearScreen(0) + cmd::color(1) + cmd::lineBold(1, 0) + cmd::pSet(1, 1));
    EXPECT_EQ(model.layer(model.graphicLayer()).count(), 1);
}

} // namespace
} // namespace velno::sim
