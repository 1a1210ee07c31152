#include "script/script_steps.h"

#include <utility>

namespace velno {

namespace {

// How a step is held in the buffer: its kind, then the change of its line from the step before
// (zigzag varint), then what the kind carries.
enum class Held : std::uint8_t {
    Send,  // varint command, varint length, the bytes
    Bytes, // varint length, the bytes
    Wait,  // varint milliseconds
    Baud,  // varint rate, varint option
    Other, // varint index among the steps kept as they are
};

void putVarint(std::vector<std::uint8_t>& out, std::uint64_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(value | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(value));
}

std::uint64_t getVarint(const std::vector<std::uint8_t>& in, std::size_t& at) {
    std::uint64_t value = 0;
    for (int shift = 0;; shift += 7) {
        const std::uint8_t byte = in[at++];
        value |= std::uint64_t(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            return value;
    }
}

std::uint64_t zigzag(std::int64_t value) {
    return value < 0 ? (std::uint64_t(-(value + 1)) << 1) | 1 : std::uint64_t(value) << 1;
}

std::int64_t unzigzag(std::uint64_t value) {
    return (value & 1) ? -std::int64_t(value >> 1) - 1 : std::int64_t(value >> 1);
}

} // namespace

struct StepList::Data {
    std::vector<std::uint8_t> held;
    std::vector<step::Step> kept; // the steps of kind Other
    std::size_t count = 0;
    int lastLine = 0; // of the last step pushed
};

StepList::StepList() : data_(std::make_shared<Data>()) {}

StepList::StepList(const std::vector<step::Step>& steps) : StepList() {
    for (const step::Step& s : steps)
        emplace_back(s.action, s.line);
}

StepList::Data& StepList::own() {
    if (data_.use_count() > 1)
        data_ = std::make_shared<Data>(*data_);
    return *data_;
}

namespace {

// The held form of one step at the end of `out`; false for a step kept as it is, whose index
// among those the caller writes.
bool encode(std::vector<std::uint8_t>& out, const step::Action& action, int line, int lastLine) {
    const auto head = [&](Held kind) {
        out.push_back(static_cast<std::uint8_t>(kind));
        putVarint(out, zigzag(std::int64_t(line) - lastLine));
    };
    const auto bytes = [&](const Bytes& b) {
        putVarint(out, b.size());
        out.insert(out.end(), b.begin(), b.end());
    };
    if (auto* send = std::get_if<ScriptSend>(&action)) {
        head(Held::Send);
        putVarint(out, static_cast<std::uint64_t>(send->command));
        bytes(send->bytes);
    } else if (auto* raw = std::get_if<ScriptBytes>(&action)) {
        head(Held::Bytes);
        bytes(raw->bytes);
    } else if (auto* wait = std::get_if<ScriptWait>(&action)) {
        head(Held::Wait);
        putVarint(out, static_cast<std::uint64_t>(wait->duration.count()));
    } else if (auto* baud = std::get_if<ScriptBaud>(&action)) {
        head(Held::Baud);
        putVarint(out, static_cast<std::uint64_t>(baud->rate));
        putVarint(out, static_cast<std::uint64_t>(baud->option));
    } else {
        head(Held::Other);
        return false;
    }
    return true;
}

} // namespace

void StepList::emplace_back(step::Action action, int line) {
    Data& d = own();
    if (!encode(d.held, action, line, d.lastLine)) {
        putVarint(d.held, d.kept.size());
        d.kept.emplace_back(std::move(action), line);
    }
    d.lastLine = line;
    ++d.count;
}

void StepList::append(const StepList& more) {
    const StepList source = more; // shares the buffer, should `more` be this list
    Cursor cursor;
    while (auto s = source.next(cursor))
        emplace_back(std::move(s->action), s->line);
}

void StepList::reserve(std::size_t bytes) {
    own().held.reserve(bytes);
}

std::size_t StepList::heldSize(const step::Action& action, int line, int lastLine) {
    thread_local std::vector<std::uint8_t> scratch;
    scratch.clear();
    if (!encode(scratch, action, line, lastLine))
        putVarint(scratch, 0);
    return scratch.size();
}

std::size_t StepList::size() const {
    return data_->count;
}

std::size_t StepList::heldBytes() const {
    return data_->held.capacity() + data_->kept.capacity() * sizeof(step::Step);
}

std::optional<step::Step> StepList::next(Cursor& cursor) const {
    const Data& d = *data_;
    if (cursor.index >= d.count)
        return std::nullopt;
    // The line is kept as a change from the step before; the cursor's first step starts from 0.
    std::size_t& at = cursor.offset;
    const auto kind = static_cast<Held>(d.held[at++]);
    const int line = static_cast<int>(cursor.line + unzigzag(getVarint(d.held, at)));
    cursor.line = line;
    ++cursor.index;
    const auto bytes = [&] {
        const std::size_t length = getVarint(d.held, at);
        Bytes b(d.held.begin() + std::ptrdiff_t(at), d.held.begin() + std::ptrdiff_t(at + length));
        at += length;
        return b;
    };
    switch (kind) {
    case Held::Send: {
        const auto command = static_cast<CommandId>(getVarint(d.held, at));
        return step::Step(ScriptSend{command, bytes()}, line);
    }
    case Held::Bytes:
        return step::Step(ScriptBytes{bytes()}, line);
    case Held::Wait:
        return step::Step(
            ScriptWait{std::chrono::milliseconds(std::int64_t(getVarint(d.held, at)))}, line);
    case Held::Baud: {
        const int rate = static_cast<int>(getVarint(d.held, at));
        const int option = static_cast<int>(getVarint(d.held, at));
        return step::Step(ScriptBaud{rate, option}, line);
    }
    case Held::Other:
        break;
    }
    return d.kept[getVarint(d.held, at)];
}

std::vector<step::Step> StepList::toVector() const {
    std::vector<step::Step> all;
    Cursor cursor;
    while (auto s = next(cursor))
        all.push_back(std::move(*s));
    return all;
}

} // namespace velno
