// Prints the firmware library's footprint beside its goals and its bytes per command beside the
// panel's:
//   .text for Cortex-M3 at -Os, all of it and without the download (goals 6 KiB and 4 KiB), and
//   for an ATmega328P beside it, with the RAM its constants take there (goal 0);
//   the RAM of a velno_dev handle on the Cortex-M3 (goal 32 bytes);
//   for every row of the shared command table, the bytes the library and the panel put on the
//   line (equal).
// The sizes need arm-none-eabi-gcc; without it they are reported as not measured.

#include "firmware/src/velno.h"
#include "protocol/command_encoder.h"
#include "testing/command_rows.h"
#include "testing/firmware_calls.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

namespace {

using namespace velno;

std::string run(const std::string& command) {
    std::string out;
#if defined(__unix__) || defined(__APPLE__)
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        ::pclose(pipe);
    }
#else
    (void)command;
#endif
    return out;
}

struct Sink {
    Bytes wire;
    static std::size_t write(void* ctx, const std::uint8_t* bytes, std::size_t n) {
        static_cast<Sink*>(ctx)->wire.insert(static_cast<Sink*>(ctx)->wire.end(), bytes, bytes + n);
        return n;
    }
    static std::size_t read(void*, std::uint8_t*, std::size_t, std::uint32_t) { return 0; }
};

// The library's sections as one cross compiler lays them out at -Os with a section per
// function, which is what a link with --gc-sections keeps or drops.
struct Footprint {
    bool measured = false;
    long text = 0;     // every function
    long download = 0; // the functions only the download needs
    long rodata = 0;   // constant data outside the code (.rodata, and .data on AVR)
};

Footprint measure(const std::string& prefix, const std::string& flags,
                  const std::filesystem::path& tmp) {
    const std::string dir = VELNO_FIRMWARE_DIR;
    const std::string object = (tmp / (prefix + "velno.o")).string();
    Footprint f;
    if (std::system((prefix + "gcc " + flags + " -I" + dir + " -c " + dir + "/velno.c -o " +
                     object + " 2>/dev/null")
                        .c_str()) != 0)
        return f;
    f.measured = true;
    // Every section of the object with its size: .text.velno_line 24 ...
    std::istringstream table(run(prefix + "size -A " + object));
    std::string line, section;
    long bytes = 0;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        if (!(fields >> section >> bytes))
            continue;
        if (section.rfind(".text", 0) == 0)
            f.text += bytes;
        // The compiler may split the download into parts: .text.download.part.2.
        if (section.rfind(".text.download", 0) == 0 || section == ".text.velno_download" ||
            section == ".text.velno_download_P" || section == ".text.send_zeros")
            f.download += bytes;
        if (section.rfind(".rodata", 0) == 0 || section.rfind(".data", 0) == 0)
            f.rodata += bytes;
    }
    return f;
}

void sizes() {
#if !(defined(__unix__) || defined(__APPLE__))
    std::cout << ".text on Cortex-M3 -Os: not measured (needs a POSIX shell)\n";
    return;
#endif
    const auto tmp = std::filesystem::temp_directory_path() / "velno_firmware_bench";
    std::filesystem::create_directories(tmp);
    const std::string sections = " -Os -ffunction-sections -fdata-sections";
    const std::string flags = "-std=c99 -mcpu=cortex-m3 -mthumb" + sections;
    const Footprint arm = measure("arm-none-eabi-", flags, tmp);
    if (!arm.measured) {
        std::cout << ".text on Cortex-M3 -Os: not measured (arm-none-eabi-gcc missing)\n";
    } else {
        std::cout << ".text on Cortex-M3 -Os, without the download: " << arm.text - arm.download
                  << " bytes (goal <= 4096)\n";
        std::cout << ".text on Cortex-M3 -Os, with the download:    " << arm.text
                  << " bytes (goal <= 6144)\n";
        std::cout << ".rodata on Cortex-M3 (layouts, words, rates):  " << arm.rodata << " bytes\n";
    }
    // Where int has 16 bits and constants must be kept out of RAM by hand.
    const Footprint avr = measure("avr-", "-std=c99 -mmcu=atmega328p" + sections, tmp);
    if (!avr.measured) {
        std::cout << ".text on ATmega328P -Os: not measured (avr-gcc missing)\n";
    } else {
        std::cout << ".text on ATmega328P -Os, without the download: " << avr.text - avr.download
                  << " bytes (Cortex-M3: " << arm.text - arm.download << ")\n";
        std::cout << ".text on ATmega328P -Os, with the download:    " << avr.text
                  << " bytes (Cortex-M3: " << arm.text << ")\n";
        std::cout << "RAM for constants on ATmega328P (.data, .rodata): " << avr.rodata
                  << " bytes (goal 0: the tables stay in flash)\n";
    }
    if (!arm.measured)
        return;
    const std::string dir = VELNO_FIRMWARE_DIR;
    const std::string flagsWithDir = flags + " -I" + dir;

    // The handle's size as the Cortex-M3 compiler lays it out.
    const auto probe = tmp / "probe.c";
    { std::ofstream(probe) << "#include \"velno.h\"\nvelno_dev velno_bench_handle;\n"; }
    const std::string probeObject = (tmp / "probe.o").string();
    if (std::system(("arm-none-eabi-gcc " + flagsWithDir + " -c " + probe.string() + " -o " +
                     probeObject + " 2>/dev/null")
                        .c_str()) == 0) {
        std::istringstream nm(run("arm-none-eabi-nm -S " + probeObject));
        std::string address, hexSize, kind, symbol;
        while (nm >> address >> hexSize >> kind >> symbol)
            if (symbol == "velno_bench_handle")
                std::cout << "RAM of a velno_dev handle on Cortex-M3:        "
                          << std::stol(hexSize, nullptr, 16) << " bytes (goal <= 32)\n";
    }
}

} // namespace

int main() {
    sizes();
    std::cout << "RAM of a velno_dev handle on this host:         " << sizeof(velno_dev)
              << " bytes\n\n";
    std::cout << "bytes on the line per command: library / panel\n";
    int equal = 0, rows = 0;
    for (const testing::CommandRow& row : testing::commandRows()) {
        Sink sink;
        velno_dev dev;
        velno_init(&dev, &sink, &Sink::write, &Sink::read);
        testing::callC(&dev, row.id, row.values, {});
        const EncodeResult panel = encodePacket(row.id, row.values);
        const bool same = sink.wire == panel.packet;
        equal += same;
        ++rows;
        std::printf("  %-18s %3zu / %3zu  %s\n", std::string(command(row.id).caption).c_str(),
                    sink.wire.size(), panel.packet.size(), same ? "equal" : "DIFFERENT");
    }
    std::cout << equal << " of " << rows
              << " commands put the same bytes on the line (goal: all)\n";
    return equal == rows ? 0 : 1;
}
