// How a job's end is told: once, after the owner is idle, from the event loop. For every kind of
// job and every way it can end (an answer read, a deadline, its own timer, inside its start, a
// cancel, the port closed or failing under it, a refusal), and for the steps of a script, every
// observer finds the line idle and runs outside the owner's handlers, in the order
// busyChanged(false), jobFinished, the job's own `finished`.
#include "demos/random_source.h"
#include "script/script_steps.h"
#include "serial/baud_change_job.h"
#include "serial/demonstration_job.h"
#include "serial/direct_print_job.h"
#include "serial/flash_download_job.h"
#include "serial/line_owner.h"
#include "serial/query_job.h"
#include "serial/serial_link.h"
#include "serial/step_runner.h"
#include "testing/fake_line_clock.h"
#include "testing/hex.h"
#include "tests/serial/serial_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace velno {
namespace {

using namespace std::chrono_literals;
using testing::FakeModule;
using testing::hex;

class MiddleRandom : public RandomSource {
public:
    double next() override { return 0.5001; }
};

// What an observer saw: which signal, and what the owner said when it ran.
struct Heard {
    std::string what;
    bool busy;
    bool insideHandler;
};

struct Fixture {
    FakeModule module;
    SerialLink link;
    LineOwner line{link};
    FakeLineClock clock;
    MiddleRandom random;
    std::vector<Heard> heard;
    std::vector<JobEnd> ends;

    Fixture() {
        line.setClock(&clock);
        // The download asks at once: the silence it awaits first is shown on its own.
        LineBounds bounds = line.bounds();
        bounds.quiet = {};
        line.setBounds(bounds);
        link.open(module.port());
        QObject::connect(&line, &LineOwner::busyChanged, [this](bool busy) {
            hear(busy ? "busyChanged(true)" : "busyChanged(false)");
        });
        QObject::connect(&line, &LineOwner::jobFinished, [this](LineJob* job) {
            hear("jobFinished " + job->name().toStdString());
        });
        QObject::connect(&line, &LineOwner::jobStarted,
                         [this](LineJob* job) { hear("jobStarted " + job->name().toStdString()); });
    }
    void hear(std::string what) {
        heard.push_back({std::move(what), line.busy(), line.insideHandler()});
    }
    // Starts `job` with an observer of its own end.
    JobStart start(LineJob* job) {
        QObject::connect(job, &LineJob::finished, [this, job](JobEnd end) {
            ends.push_back(end);
            hear("finished " + job->name().toStdString());
        });
        return line.start(job);
    }
    bool waitForEnd(std::size_t count = 1) {
        return waitUntil([&] { return ends.size() >= count; });
    }
};

struct EndCase {
    const char* name;
    // Starts the job and brings it to its end; returns what start() said.
    std::function<JobStart(Fixture&)> run;
    JobEnd end;
    // Whether it ends inside its start: 0 no, 1 yes, 2 either (as fast as the port takes bytes).
    int endedInStart;
};

const Bytes kRom = [] {
    Bytes rom(300);
    for (std::size_t i = 0; i < rom.size(); ++i)
        rom[i] = std::uint8_t(i * 7 + 3);
    return rom;
}();

const std::vector<EndCase>& endCases() {
    static const std::vector<EndCase> cases = {
        {"GetID answered (a read)",
         [](Fixture& f) {
             f.module.after(hex("1B 49 44"), hex("41 42 43"));
             return f.start(QueryJob::getId());
         },
         JobEnd::Done, 0},
        {"Read Buffer Free unanswered (a deadline)",
         [](Fixture& f) {
             const JobStart started = f.start(QueryJob::readBufferFree());
             EXPECT_EQ(toHex(f.module.next(3)), "1B 52 46");
             f.clock.advance(3s);
             return started;
         },
         JobEnd::NoAnswer, 0},
        {"round trip answered",
         [](Fixture& f) {
             f.module.after(hex("1B 49 44"), hex("41 42 43"));
             return f.start(QueryJob::roundTrip());
         },
         JobEnd::Done, 0},
        {"reply wait answered before it began (inside its start)",
         [](Fixture& f) {
             f.module.send({0x4B});
             EXPECT_TRUE(waitUntil([&] { return f.link.bytesWaiting() == 1; }));
             return f.start(QueryJob::waitForReply(1));
         },
         JobEnd::Done, 1},
        {"baud change (its own timer)",
         [](Fixture& f) { return f.start(new BaudChangeJob(8, QStringLiteral("115200,N,8,1"))); },
         JobEnd::Done, 2},
        {"direct print (its own timer)",
         [](Fixture& f) {
             return f.start(new DirectPrintJob(hex("1B 42 44 0A 00 14 00 02"), Bytes(3000, 0x55)));
         },
         JobEnd::Done, 0},
        {"flash download to its end (a read)",
         [](Fixture& f) {
             f.module.answerDownload({});
             return f.start(new FlashDownloadJob(kRom, 300));
         },
         JobEnd::Done, 0},
        {"flash download of no images (inside its start)",
         [](Fixture& f) { return f.start(new FlashDownloadJob({}, 0)); }, JobEnd::Failed, 1},
        {"flash download too large (inside its start)",
         [](Fixture& f) { return f.start(new FlashDownloadJob({}, 102401)); }, JobEnd::Failed, 1},
        {"demonstration stopped (a cancel)",
         [](Fixture& f) {
             const JobStart started =
                 f.start(new DemonstrationJob(DemoKind::LineGraphic, f.random));
             EXPECT_EQ(f.module.next(15, 300ms).size(), 15u);
             f.line.cancel();
             return started;
         },
         JobEnd::Cancelled, 0},
        {"demonstration whose write fails",
         [](Fixture& f) {
             const JobStart started =
                 f.start(new DemonstrationJob(DemoKind::LineGraphic, f.random));
             EXPECT_EQ(f.module.next(15, 300ms).size(), 15u);
             f.link.close(); // behind the owner's back: the next figure's write fails
             return started;
         },
         JobEnd::WriteFailed, 0},
        {"GetID with the port closed under it",
         [](Fixture& f) {
             const JobStart started = f.start(QueryJob::getId());
             EXPECT_EQ(toHex(f.module.next(3)), "1B 49 44");
             f.line.close();
             return started;
         },
         JobEnd::PortClosed, 0},
        {"Read Buffer Free when the far end vanishes",
         [](Fixture& f) {
             const JobStart started = f.start(QueryJob::readBufferFree());
             EXPECT_EQ(toHex(f.module.next(3)), "1B 52 46");
             f.module.hangUp();
             return started;
         },
         JobEnd::PortFailed, 0},
        {"GetID refused: the port is not open",
         [](Fixture& f) {
             f.line.close();
             return f.start(QueryJob::getId());
         },
         JobEnd::Refused, 1},
    };
    return cases;
}

TEST(JobEnd, EveryEndIsToldOnceTheOwnerIsIdleAndOutsideItsHandlers) {
    for (const EndCase& c : endCases()) {
        SCOPED_TRACE(c.name);
        Fixture f;
        ASSERT_TRUE(f.link.isOpen());
        const JobStart started = c.run(f);
        // start() tells the truth about a job that ended inside it, with its end.
        if (c.endedInStart != 2) {
            EXPECT_EQ(started.running(), c.endedInStart == 0);
        }
        if (!started.running()) {
            EXPECT_EQ(started.ended, c.end);
            // Nobody has heard of that end yet: start() returned first.
            EXPECT_TRUE(f.ends.empty());
        }
        ASSERT_TRUE(f.waitForEnd());
        // Nothing more comes: the end is told once.
        f.clock.advance(20s);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        ASSERT_EQ(f.ends, std::vector<JobEnd>{c.end});

        std::vector<std::string> order;
        for (const Heard& h : f.heard)
            order.push_back(h.what);
        std::vector<std::string> expected;
        const std::string job = order.empty() ? std::string() : order.back().substr(9);
        if (c.end == JobEnd::Refused)
            expected = {"finished " + job};
        else
            expected = {"busyChanged(true)", "jobStarted " + job, "busyChanged(false)",
                        "jobFinished " + job, "finished " + job};
        EXPECT_EQ(order, expected);
        for (const Heard& h : f.heard) {
            SCOPED_TRACE(h.what);
            EXPECT_FALSE(h.insideHandler) << "an observer ran on the owner's call stack";
            if (h.what != "busyChanged(true)" && h.what.rfind("jobStarted", 0) != 0) {
                EXPECT_FALSE(h.busy) << "an observer of the end found the line busy";
            }
        }
        // The line is usable afterwards, from the observer's point of view too.
        if (f.link.isOpen()) {
            EXPECT_TRUE(f.line.send(hex("1B 43 4C 00")));
        }
    }
}

// The steps of a script: each step's job is told ended to everyone before the next one starts,
// so no observer of one step's end sees the next step running.
TEST(JobEnd, AScriptsStepsStartOnlyOnceTheEndBeforeHasBeenTold) {
    Fixture f;
    f.module.after(hex("1B 49 44"), hex("41 42 43")).after(hex("1B 52 46"), hex("00 04"));
    // Each job's end as its own observer hears it.
    QObject::connect(&f.line, &LineOwner::jobStarted, [&f](LineJob* job) {
        QObject::connect(job, &LineJob::finished,
                         [&f, job] { f.hear("finished " + job->name().toStdString()); });
    });
    std::vector<step::Step> steps;
    steps.emplace_back(ScriptSend{CommandId::ClearScreen, hex("1B 43 4C 00")});
    steps.emplace_back(step::Ask{step::Query::Id});
    steps.emplace_back(step::Ask{step::Query::FreeBuffer});
    steps.emplace_back(ScriptBaud{115200, 8});
    steps.emplace_back(step::DirectPrint{hex("1B 42 44 0A 00 14 00 02 55 AA")});
    StepRunner runner(f.line, {}, steps);
    bool ended = false;
    QObject::connect(&runner, &StepRunner::ended, [&] { ended = true; });
    runner.start();
    ASSERT_TRUE(waitUntil([&] { return ended; }));
    EXPECT_EQ(int(runner.outcome()), int(RunOutcome::Done)) << runner.failure().toStdString();

    std::vector<std::string> order;
    for (const Heard& h : f.heard)
        order.push_back(h.what);
    std::vector<std::string> expected;
    for (const char* job : {"GetID", "Read Buffer Free", "baud change", "direct print"})
        for (const std::string& what :
             {std::string("busyChanged(true)"), "jobStarted " + std::string(job),
              std::string("busyChanged(false)"), "jobFinished " + std::string(job),
              "finished " + std::string(job)})
            expected.push_back(what);
    EXPECT_EQ(order, expected);
    for (const Heard& h : f.heard) {
        SCOPED_TRACE(h.what);
        EXPECT_FALSE(h.insideHandler);
        if (h.what != "busyChanged(true)" && h.what.rfind("jobStarted", 0) != 0) {
            EXPECT_FALSE(h.busy);
        }
    }
    // Byte for byte what the steps say.
    EXPECT_EQ(toHex(f.module.next(4 + 3 + 3 + 4 + 10, 300ms)),
              "1B 43 4C 00 1B 49 44 1B 52 46 1B 52 53 08 1B 42 44 0A 00 14 00 02 55 AA");
}

// A step that the owner refuses ends the run with the owner's reason: here another job takes
// the line during a wait, and both a packet and a job step are refused.
TEST(JobEnd, ARefusedStepEndsTheRunWithTheReason) {
    struct Case {
        const char* what;
        step::Action after;
        std::string reason;
    };
    const Case cases[] = {
        {"a packet after the wait", ScriptSend{CommandId::ClearScreen, hex("1B 43 4C 00")},
         "Nothing sent, busy: round trip running"},
        {"a job after the wait", step::Ask{step::Query::Id},
         "GetID not started, busy: round trip running"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        std::vector<step::Step> steps;
        steps.emplace_back(ScriptWait{0ms});
        steps.emplace_back(c.after);
        StepRunner runner(f.line, {}, steps);
        bool ended = false;
        QObject::connect(&runner, &StepRunner::ended, [&] { ended = true; });
        runner.start();
        // The round trip takes the line while the script waits (its timer has not run yet), and
        // gets no answer.
        ASSERT_TRUE(f.line.start(QueryJob::roundTrip()).running());
        ASSERT_TRUE(waitUntil([&] { return ended; }));
        EXPECT_EQ(int(runner.outcome()), int(RunOutcome::Failed));
        EXPECT_EQ(runner.failure().toStdString(), c.reason);
        // Only the round trip's query went out.
        EXPECT_EQ(toHex(f.module.drain(50ms)), "1B 49 44");
    }
}

} // namespace
} // namespace velno
