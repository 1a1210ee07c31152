// "velno-rom convert": what it converts, its options, and writes that never go through a link
// or leave a half-written file.
#include "tests/images/picture_converter_case.h"
#include "tools/velno-rom/convert_command.h"
#include "tools/velno-rom/velno_rom_cli.h"

namespace velno {
namespace {

using namespace picturetest;

struct CliRun {
    int status;
    std::string out;
    std::string err;
};

CliRun velnoRom(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int status = runVelnoRom(args, out, err, runConvertCommand);
    return {status, out.str(), err.str()};
}

TEST_F(PictureFiles, CommandConvertsWhatItCanAndNamesTheRest) {
    save(greyRamp(), "ramp.png");
    write(QByteArray(), "empty.png");
    write(pngHeaderOnly(40000, 40000), "huge.png");
    const std::string out = path("out").toStdString();
    const CliRun run =
        velnoRom({"convert", path("ramp.png").toStdString(), path("empty.png").toStdString(),
                  path("huge.png").toStdString(), "-o", out, "--own-size", "--invert"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, out + "/ramp.bmp: 16 x 2\n");
    EXPECT_EQ(run.err, "velno-rom convert: empty.png: is empty\n"
                       "velno-rom convert: huge.png: 40000 × 40000 pixels is more than the "
                       "40000000 pixels a picture may have\n");
    EXPECT_EQ(QDir(path("out")).entryList(QDir::Files | QDir::Hidden), QStringList{"ramp.bmp"});
    EXPECT_EQ(tail(read("out/ramp.bmp"), 62), hex("00 FF 00 00  FF 00 00 00"));

    // The same again: the file exists and stays as it is unless --force is given.
    const CliRun again =
        velnoRom({"convert", path("ramp.png").toStdString(), "-o", out, "--own-size"});
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("ramp.bmp already exists (--force replaces it)"), std::string::npos);
    EXPECT_EQ(tail(read("out/ramp.bmp"), 62), hex("00 FF 00 00  FF 00 00 00"));
    const CliRun forced =
        velnoRom({"convert", path("ramp.png").toStdString(), "-o", out, "--own-size", "--force"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(tail(read("out/ramp.bmp"), 62), hex("FF 00 00 00  00 FF 00 00"));
    EXPECT_EQ(QDir(path("out")).entryList(QDir::Files | QDir::Hidden), QStringList{"ramp.bmp"});
}

TEST_F(PictureFiles, CommandOptions) {
    const QImage image = flatGrey(40, 30, 128);
    save(image, "a.png");
    save(image, "a.jpg"); // the same output name as a.png
    const std::string in = path("a.png").toStdString();
    const std::string out = path("out").toStdString();
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* err; // the start of stderr
    };
    const Case cases[] = {
        {{"convert", in}, 2, "velno-rom convert: no output folder given (-o DIR)\n"},
        {{"convert", "-o", out}, 2, "velno-rom convert: no picture given\n"},
        {{"convert", in, "-o", out, "--size", "321x10"},
         2,
         "velno-rom convert: --size takes WxH, W 1..320 and H 1..240\n"},
        {{"convert", in, "-o", out, "--threshold", "256"},
         2,
         "velno-rom convert: --threshold takes a number from 0 to 255\n"},
        {{"convert", in, "-o", out, "--dither", "random"},
         2,
         "velno-rom convert: --dither takes none"},
        {{"convert", in, "-o", out, "--background", "grey"},
         2,
         "velno-rom convert: --background takes white or black\n"},
        {{"convert", in, "-o", out, "--sharpen"}, 2, "velno-rom convert: unknown option"},
        {{"convert", in, path("a.jpg").toStdString(), "-o", out, "--size=8x4", "--dither",
          "bayer4"},
         1,
         "velno-rom convert: "},
    };
    for (const Case& c : cases) {
        const CliRun run = velnoRom(c.args);
        EXPECT_EQ(run.status, c.status) << c.args.back();
        EXPECT_TRUE(run.err.starts_with(c.err)) << run.err;
    }
    // The last case wrote a.png's picture, 8 × 4 in the Bayer 4 × 4 pattern, and refused to
    // write a.jpg's over it.
    EXPECT_EQ(tail(read("out/a.bmp"), 62), hex("55 00 00 00 AA 00 00 00 55 00 00 00 AA 00 00 00"));
    EXPECT_EQ(QDir(path("out")).entryList(QDir::Files | QDir::Hidden), QStringList{"a.bmp"});
}

// What has the output name, and a write the system refuses: nothing outside the folder changes,
// an existing file stays whole unless replaced, no temporary is left, and a failure is named
// with exit status 1. A FIFO among the inputs is refused at once; the others are converted.
TEST_F(PictureFiles, CommandNeverWritesThroughALinkAndSaysWhenAWriteFails) {
    save(greyRamp(), "ramp.png");
    QTemporaryDir elsewhere;
    const std::string victim = elsewhere.filePath("victim").toStdString();
    const Bytes victimBytes = {'m', 'i', 'n', 'e'};
    const auto out = [&] { return path("out").toStdString(); };
    const auto target = [&] { return out() + "/ramp.bmp"; };
    const auto writeVictim = [&] {
        QFile file(QString::fromStdString(victim));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("mine");
    };
    const auto readBytes = [](const std::string& name) {
        QFile file(QString::fromStdString(name));
        if (!file.open(QIODevice::ReadOnly))
            return Bytes{};
        const QByteArray all = file.readAll();
        return Bytes(all.begin(), all.end());
    };
    namespace fs = std::filesystem;
    // Every name in a folder, dangling links and hidden files included.
    const auto namesIn = [](const std::string& dir) {
        std::vector<std::string> names;
        for (const fs::directory_entry& e : fs::directory_iterator(dir))
            names.push_back(e.path().filename().string());
        return names;
    };
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::vector<std::string> options;
        int status;
        std::string err;     // a part of stderr; "" when nothing is said
        fs::file_type after; // what has the output name afterwards
        bool converted;      // the output name holds the new BMP
    };
    const std::string exists = "ramp.bmp already exists (--force replaces it)";
    const Case cases[] = {
        {"a link to a file outside",
         [&] { fs::create_symlink(victim, target()); },
         {},
         1,
         exists,
         fs::file_type::symlink,
         false},
        {"a link that leads nowhere",
         [&] { fs::create_symlink(elsewhere.filePath("created").toStdString(), target()); },
         {},
         1,
         exists,
         fs::file_type::symlink,
         false},
        {"a link to a file outside, --force",
         [&] { fs::create_symlink(victim, target()); },
         {"--force"},
         0,
         "",
         fs::file_type::regular,
         true},
        {"a link that leads nowhere, --force",
         [&] { fs::create_symlink(elsewhere.filePath("created").toStdString(), target()); },
         {"--force"},
         0,
         "",
         fs::file_type::regular,
         true},
        {"a folder, --force",
         [&] { fs::create_directory(target()); },
         {"--force"},
         1,
         "ramp.bmp is a folder; it is not replaced",
         fs::file_type::directory,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(out());
        fs::create_directory(out());
        fs::remove_all(elsewhere.path().toStdString());
        fs::create_directory(elsewhere.path().toStdString());
        writeVictim();
        c.prepare();
        std::vector<std::string> args = {"convert", path("ramp.png").toStdString(), "-o", out(),
                                         "--own-size"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const CliRun run = velnoRom(args);
        EXPECT_EQ(run.status, c.status) << run.err;
        if (c.err.empty()) {
            EXPECT_EQ(run.err, "");
        } else {
            EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        }
        EXPECT_EQ(readBytes(victim), victimBytes);
        EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"victim"});
        EXPECT_EQ(fs::symlink_status(target()).type(), c.after);
        EXPECT_EQ(namesIn(out()), std::vector<std::string>{"ramp.bmp"});
        if (c.converted) {
            EXPECT_EQ(readBytes(target()).size(), 62u + 2 * 4);
        }
    }

    // The system refuses the write (the file size limit, as a full disk would): exit 1 with the
    // reason, the old file whole and no temporary file.
    fs::remove_all(out());
    fs::create_directory(out());
    {
        QFile old(QString::fromStdString(target()));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    struct rlimit before {};
    ::getrlimit(RLIMIT_FSIZE, &before);
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    small.rlim_cur = 16;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const CliRun full =
        velnoRom({"convert", path("ramp.png").toStdString(), "-o", out(), "--force", "--own-size"});
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, handler);
    EXPECT_EQ(full.status, 1);
    EXPECT_NE(full.err.find("ramp.bmp cannot be written: cannot write "), std::string::npos)
        << full.err;
    EXPECT_NE(full.err.find("File too large"), std::string::npos) << full.err;
    EXPECT_EQ(full.out, "");
    EXPECT_EQ(readBytes(target()), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(namesIn(out()), std::vector<std::string>{"ramp.bmp"});

    // A FIFO given as a picture is refused at once; the picture after it is still converted.
    ASSERT_EQ(::mkfifo(path("fifo.png").toLocal8Bit().constData(), 0600), 0);
    fs::remove_all(out());
    const CliRun fifo = velnoRom({"convert", path("fifo.png").toStdString(),
                                  path("ramp.png").toStdString(), "-o", out(), "--own-size"});
    EXPECT_EQ(fifo.status, 1);
    EXPECT_EQ(fifo.err, "velno-rom convert: fifo.png: is a FIFO, not a regular file\n");
    EXPECT_EQ(fifo.out, target() + ": 16 x 2\n");
}

// Its options before or after the pictures, "=" or apart, the last of --fit, --own-size and
// --size counting, and what it cannot read refused in its own words.
TEST_F(PictureFiles, CommandLineForms) {
    save(flatGrey(40, 30, 128), "a.png");
    const std::string in = path("a.png").toStdString();
    const std::string out = path("out").toStdString();
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out; // the whole of stdout
        std::string err; // the whole of stderr
    };
    const std::string tryHelp = "Try 'velno-rom convert --help'.\n";
    const Case cases[] = {
        {{"convert", "--own-size", in, "--output=" + out}, 0, out + "/a.bmp: 40 x 30\n", ""},
        {{"convert", in, "-o", out, "--force", "--size=8x4", "--own-size"},
         0,
         out + "/a.bmp: 40 x 30\n",
         ""},
        {{"convert", in, "-o", out, "--force", "--own-size", "--size", "8x4"},
         0,
         out + "/a.bmp: 8 x 4\n",
         ""},
        {{"convert", in, "-o"}, 2, "", "velno-rom convert: -o needs a folder\n" + tryHelp},
        {{"convert", in, "-o", out, "--dither"},
         2,
         "",
         "velno-rom convert: --dither takes none, floyd-steinberg, atkinson, bayer4 or bayer8\n" +
             tryHelp},
        {{"convert", in, "-o", out, "--invert=yes"},
         2,
         "",
         "velno-rom convert: --invert takes no value\n" + tryHelp},
        {{"convert", in, "-o", out, "-sharpen"},
         2,
         "",
         "velno-rom convert: unknown option '-sharpen'\n" + tryHelp},
    };
    for (const Case& c : cases) {
        const CliRun run = velnoRom(c.args);
        EXPECT_EQ(run.status, c.status) << c.args.back();
        EXPECT_EQ(run.out, c.out) << c.args.back();
        EXPECT_EQ(run.err, c.err) << c.args.back();
    }
}

} // namespace
} // namespace velno
