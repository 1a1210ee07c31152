/*
 * Splits a byte stream into frames with a state machine that push() advances by one byte per call.
 * begin() opens a frame, completed() closes one at its proper end and sets the state that follows,
 * and cut() and cutAndRestart() close one that a foreign byte interrupts. state_ says what is
 * expected next, while length_ says whether a frame has begun, so a state may wait with length_ at
 * 0. In a download the states run from PageCount through Erase to alternating Page and Write, and
 * the owner must call acceptDownload() and releasePage() between bytes to keep it going.
 */
#include "protocol/frame_reader.h"

namespace velno {

namespace {

constexpr std::string_view kRequestTail = kDownloadRequestText.substr(2); // after ESC "EV"

} // namespace

// Skip and the download states can be entered before their first byte arrives. With length_ at 0
// they only wait for a frame, so none is reported as open.
std::optional<FrameKind> FrameReader::openFrame() const {
    if (state_ == State::Idle || (state_ == State::Skip && length_ == 0) ||
        (state_ == State::Page && length_ == 0))
        return std::nullopt;
    if (length_ == 0 &&
        (state_ == State::PageCount || state_ == State::Erase || state_ == State::Write))
        return std::nullopt;
    return kind_;
}

bool FrameReader::downloadInProgress() const {
    return state_ == State::PageCount || state_ == State::Erase || state_ == State::Page ||
           state_ == State::Write;
}

// Completing the request leaves the reader in Idle, and this call must come before the next byte
// is pushed. Otherwise that byte opens an ordinary frame and the call is refused.
bool FrameReader::acceptDownload() {
    if (state_ != State::Idle || length_ != 0)
        return false;
    state_ = State::PageCount;
    kind_ = FrameKind::PageCount;
    have_ = 0;
    page_ = 0;
    written_ = 0;
    pageCount_ = 0;
    return true;
}

bool FrameReader::abortDownload() {
    if (!downloadInProgress())
        return false;
    // Recorded before length_ is cleared, since the record carries the length. A download that was
    // only waiting between frames leaves no record.
    if (length_ > 0)
        record(kind_, true);
    state_ = State::Idle;
    length_ = 0;
    return true;
}

// Must run while length_ still holds the frame's length. For Packet, String and DirectPrint it
// reads entry_, which is set by then because push() chooses those kinds only after the code
// letters were found in the index.
void FrameReader::record(FrameKind kind, bool wasCut) {
    if (!tap_)
        return;
    std::optional<CommandId> command;
    switch (kind) {
    case FrameKind::Packet:
    case FrameKind::String:
    case FrameKind::DirectPrint:
        command = entry_->id;
        break;
    case FrameKind::Text:
        command = CommandId::Print;
        break;
    case FrameKind::BackSpace:
        command = CommandId::BackSpace;
        break;
    case FrameKind::DownloadRequest:
        command = CommandId::DownloadRequest;
        break;
    case FrameKind::PageCount:
    case FrameKind::Erase:
    case FrameKind::Page:
    case FrameKind::Write:
        command = CommandId::DownloadData;
        break;
    case FrameKind::Unknown:
    case FrameKind::Dropped:
        break;
    }
    tap_({kind, command, length_, wasCut});
}

// Closes the open frame and gives its kind, or nothing if no byte had come in Idle or Skip. An
// "ErasE" or "WritE" refused at its very first byte is still reported, as a cut frame of length 0.
std::optional<FrameKind> FrameReader::cut() {
    if (length_ == 0 && (state_ == State::Idle || state_ == State::Skip)) {
        state_ = State::Idle;
        return std::nullopt;
    }
    // Text and dropped bytes end at an ESC as they should; everything else was cut short.
    record(kind_, state_ != State::Text && state_ != State::Skip);
    state_ = State::Idle;
    length_ = 0;
    return kind_;
}

ReadStep FrameReader::cutAndRestart(std::uint8_t byte, bool skip) {
    const std::optional<FrameKind> ended = cut();
    // An ESC starts a command even where dropping was asked for. Any other byte becomes the first
    // of the dropped run, hence the length of 1 below.
    if (!skip || byte == kEsc)
        return begin(byte, ended);
    state_ = State::Skip;
    kind_ = FrameKind::Dropped;
    length_ = 1;
    return {ended, FrameKind::Dropped, false};
}

// The record comes first because it needs length_. kind_ is then set for the frame to come, as the
// Erase, Page and Write branches of push() never set it themselves; the step returned still names
// the frame that just ended.
ReadStep FrameReader::completed(FrameKind kind, State next) {
    record(kind, false);
    state_ = next;
    length_ = 0;
    switch (next) {
    case State::Skip:
        kind_ = FrameKind::Dropped;
        break;
    case State::Erase:
        kind_ = FrameKind::Erase;
        break;
    case State::Page:
        kind_ = FrameKind::Page;
        break;
    case State::Write:
        kind_ = FrameKind::Write;
        break;
    default:
        break;
    }
    return {std::nullopt, kind, true};
}

ReadStep FrameReader::begin(std::uint8_t byte, std::optional<FrameKind> ended) {
    length_ = 1;
    if (byte == kEsc) {
        state_ = State::Letter1;
        kind_ = FrameKind::Unknown; // until the code letters say more
        return {ended, kind_, false};
    }
    if (byte == kBackSpaceByte) {
        kind_ = FrameKind::BackSpace;
        ReadStep step = completed(FrameKind::BackSpace, State::Idle);
        // completed() leaves `ended` empty, so a text closed by this back-space is put back here.
        // One step then reports both the end of the text and the whole back-space frame.
        step.ended = ended;
        return step;
    }
    state_ = State::Text;
    kind_ = FrameKind::Text;
    return {ended, FrameKind::Text, false};
}

ReadStep FrameReader::push(std::uint8_t byte) {
    switch (state_) {
    case State::Idle:
        return begin(byte, std::nullopt);
    case State::Text:
    case State::Skip:
        // A back-space ends text but is dropped like any other byte while skipping.
        if (byte == kEsc || (state_ == State::Text && byte == kBackSpaceByte)) {
            const std::optional<FrameKind> ended = cut();
            return begin(byte, ended);
        }
        if (length_ == 0)
            kind_ = state_ == State::Text ? FrameKind::Text : FrameKind::Dropped;
        ++length_;
        return {std::nullopt, kind_, false};
    case State::Letter1:
        if (byte == kEsc) // ESC ESC: the second one starts the command
            return cutAndRestart(byte, false);
        letter1_ = static_cast<char>(byte);
        ++length_;
        state_ = State::Letter2;
        return {std::nullopt, kind_, false};
    case State::Letter2: {
        if (byte == kEsc)
            return cutAndRestart(byte, false);
        ++length_;
        // Empties arguments() for the new command and makes the argument states fill args_ from
        // its start.
        have_ = 0;
        if (letter1_ == 'E' && byte == 'V') {
            state_ = State::Request;
            kind_ = FrameKind::DownloadRequest;
            // In the states that match a fixed word, need_ is the index of the next expected
            // letter, not a count of bytes.
            need_ = 0;
            return {std::nullopt, kind_, false};
        }
        entry_ = findCommandByCode(letter1_, static_cast<char>(byte));
        if (!entry_)
            return completed(FrameKind::Unknown, State::Skip);
        switch (entry_->framing) {
        case Framing::Packet:
            // The length in the index includes ESC and both letters. args_ holds 16 bytes, so a
            // packet's length has to lie between 3 and 19.
            need_ = static_cast<size_t>(entry_->length - 3);
            kind_ = FrameKind::Packet;
            // A packet without arguments must end here: Arguments compares only after storing a
            // byte, so have_ would never equal a need_ of 0.
            if (need_ == 0)
                return completed(FrameKind::Packet, State::Idle);
            state_ = State::Arguments;
            return {std::nullopt, kind_, false};
        case Framing::StringCommand:
            state_ = State::String;
            kind_ = FrameKind::String;
            return {std::nullopt, kind_, false};
        case Framing::FileAfterHeader:
            state_ = State::BmpHeader;
            kind_ = FrameKind::DirectPrint;
            need_ = 5;
            fault_ = DirectPrintFault::None;
            return {std::nullopt, kind_, false};
        default:
            // Makes command() give nothing for letters that are treated as unknown.
            entry_ = nullptr;
            return completed(FrameKind::Unknown, State::Skip);
        }
    }
    case State::Arguments:
        // Arguments are raw data, so a byte equal to ESC is stored and starts no command.
        args_[have_++] = byte;
        ++length_;
        if (have_ == need_)
            return completed(FrameKind::Packet, State::Idle);
        return {std::nullopt, kind_, false};
    case State::String:
        if (byte == kEsc) // the text ends here; a lost 0 costs this text only
            return cutAndRestart(byte, false);
        ++length_;
        if (byte == 0)
            return completed(FrameKind::String, State::Idle);
        return {std::nullopt, kind_, false};
    case State::BmpHeader:
        args_[have_++] = byte;
        ++length_;
        if (have_ == need_) {
            state_ = State::BmpFile;
            file_.clear();
            fileSize_ = 0;
        }
        return {std::nullopt, kind_, false};
    case State::BmpFile: {
        const size_t n = file_.size();
        // Each of the first two bytes is checked as it arrives. After "B", an "X" cuts the frame
        // at 9 bytes (3 of code, 5 arguments, the "B") and is itself the first dropped byte.
        if (n < 2 && byte != static_cast<std::uint8_t>("BM"[n])) {
            fault_ = DirectPrintFault::NotBmp;
            file_.clear();
            return cutAndRestart(byte, true);
        }
        file_.push_back(byte);
        ++length_;
        if (file_.size() == 6) {
            // The size field is bytes 2 to 5 of the file, readable once six are held. It counts
            // the whole file, those six included: a size of 26 means 20 more bytes.
            fileSize_ = readLe32(file_.data() + 2);
            if (fileSize_ < kBmpHeaderBytes || fileSize_ > kMaxDirectPrintFile) {
                fault_ = DirectPrintFault::SizeRefused;
                file_.clear();
                file_.shrink_to_fit();
                // The frame ends as complete although the file is refused; fault_ tells the two
                // cases apart.
                return completed(FrameKind::DirectPrint, State::Skip);
            }
            // Only after the range check, so a size field cannot make the reader reserve more than
            // kMaxDirectPrintFile.
            file_.reserve(fileSize_);
        }
        if (file_.size() >= 6 && file_.size() == fileSize_)
            return completed(FrameKind::DirectPrint, State::Idle);
        return {std::nullopt, kind_, false};
    }
    case State::Request:
        if (byte != static_cast<std::uint8_t>(kRequestTail[need_]))
            return cutAndRestart(byte, true);
        ++length_;
        if (++need_ == kRequestTail.size())
            return completed(FrameKind::DownloadRequest, State::Idle);
        return {std::nullopt, kind_, false};
    case State::PageCount:
        args_[have_++] = byte;
        ++length_;
        if (have_ == 2) {
            pageCount_ = static_cast<int>(readLe16(args_.data()));
            // Erase uses need_ as its index into the word, so it must start from 0.
            need_ = 0;
            return completed(FrameKind::PageCount, State::Erase);
        }
        return {std::nullopt, kind_, false};
    case State::Erase:
        if (byte != static_cast<std::uint8_t>(kEraseWord[need_]))
            return cutAndRestart(byte, true);
        ++length_;
        if (++need_ == kEraseWord.size()) {
            page_ = 0;
            written_ = 0;
            pageHave_ = 0;
            // A release that came before the erase word was complete does not count for the first
            // page.
            pageReleased_ = false;
            // With a page count of 0 the download is over after the erase.
            return completed(FrameKind::Erase, pageCount_ == 0 ? State::Idle : State::Page);
        }
        return {std::nullopt, kind_, false};
    case State::Page:
        if (length_ == 0) {
            if (!pageReleased_) {
                // The module never said it was ready: the download has ended, this is a command.
                state_ = State::Idle;
                return begin(byte, std::nullopt);
            }
            // One release admits one page; the next needs its own.
            pageReleased_ = false;
            page_ = written_;
            pageHave_ = 0;
        }
        // Page bytes are raw too, ESC included.
        pageBuffer_[pageHave_++] = byte;
        ++length_;
        if (pageHave_ == pageBuffer_.size()) {
            need_ = 0;
            // pageBuffer_ and pageHave_ stay as they are, so pageBytes() still gives this page
            // when its "WritE" completes.
            return completed(FrameKind::Page, State::Write);
        }
        return {std::nullopt, kind_, false};
    case State::Write:
        if (byte != static_cast<std::uint8_t>(kWriteWord[need_]))
            return cutAndRestart(byte, true);
        ++length_;
        if (++need_ == kWriteWord.size()) {
            ++written_;
            // With two pages, the first "WritE" makes written_ 1 and leads back to Page, the
            // second makes it 2 and ends the download.
            return completed(FrameKind::Write, written_ >= pageCount_ ? State::Idle : State::Page);
        }
        return {std::nullopt, kind_, false};
    }
    return {std::nullopt, kind_, false};
}

} // namespace velno
