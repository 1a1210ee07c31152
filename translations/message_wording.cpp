/*
 * Turns a UserMessage into a sentence for the operator. messageText() picks the English source by
 * the message's kind, has translatedText() translate it, and then puts the facts in place of the
 * {name}s; a kind without a source keeps the text the message came with. useTranslatedMessages()
 * registers this with the core through wording(), which only converts the result to std::string.
 * The language is looked up for each message, so a switch needs no new registration.
 */
#include "translations/message_wording.h"

#include "translations/language.h"

#include <QCoreApplication>

#include <utility>

namespace velno {

namespace {

// Source texts in English; the Korean translation of each is the designed text.
const char* sourceText(MessageKind kind) {
    // Without a default, a compiler that checks switches over enumerations can point out a kind
    // that has no case. The literals are also the lookup keys: one that is reworded loses its
    // translation, and shows in English, until the translation file has the new source. Their
    // context must stay the "Download" that messageText() looks them up in.
    switch (kind) {
    case MessageKind::NoImages:
        return QT_TRANSLATE_NOOP("Download",
                                 "There is no BMP file in {folder}. Put the monochrome BMP "
                                 "pictures to download into that folder.");
    // The limit is part of the sentence and not a fact, so another limit means a new source and a
    // new translation.
    case MessageKind::TooLarge:
        return QT_TRANSLATE_NOOP("Download",
                                 "The pictures in {folder} make {size} bytes; the module's flash "
                                 "takes at most 102400 bytes. Remove pictures from the folder or "
                                 "make them smaller.");
    case MessageKind::NoAnswer:
        return QT_TRANSLATE_NOOP(
            "Download", "No answer to the download request from {port} within {wait}. Check "
                        "that the module is powered, connected and set to the port's baud "
                        "rate; a module with older firmware cannot take downloads.");
    case MessageKind::OldModule:
        return QT_TRANSLATE_NOOP("Download",
                                 "The module on {port} refused the download request: its firmware "
                                 "is older and cannot take downloads. Ask the manufacturer about "
                                 "an upgrade.");
    case MessageKind::UnexpectedAnswer:
        return QT_TRANSLATE_NOOP("Download",
                                 "The module on {port} answered the download request with {reply} "
                                 "instead of its acknowledgement 'K': an answer to an earlier "
                                 "question may have come late, or the line is disturbed. The "
                                 "flash was not erased; try the download again.");
    case MessageKind::CommunicationError:
        return QT_TRANSLATE_NOOP("Download",
                                 "The download on {port} stopped: the module did not ask for the "
                                 "next page within {wait}. Check the cable, the module's power and "
                                 "the port's settings.");
    case MessageKind::LinkLost:
        return QT_TRANSLATE_NOOP("Download",
                                 "The download on {port} stopped: the line to the module failed. "
                                 "Check that the port is still there, the cable and the module's "
                                 "power.");
    // Kept apart from Cancelled because the operator's next step differs: here the old image is
    // still whole, there it has to be downloaded again.
    case MessageKind::CancelledBeforeErase:
        return QT_TRANSLATE_NOOP("Download",
                                 "Download cancelled. Only the download request was sent to "
                                 "{port}; the module's flash memory was not touched.");
    case MessageKind::Cancelled:
        return QT_TRANSLATE_NOOP("Download",
                                 "Download cancelled after {sent} of {pages} pages to {port}. The "
                                 "image in the module's flash memory is incomplete: download "
                                 "again before printing from it.");
    case MessageKind::RomNotFound:
        return QT_TRANSLATE_NOOP("Download",
                                 "Cannot find {path}. Check that the folder or the image ROM "
                                 "file exists.");
    case MessageKind::RomOpenError:
        return QT_TRANSLATE_NOOP("Download",
                                 "Cannot read {path}. Check that it is a file you may read.");
    case MessageKind::FileOpenError:
        return QT_TRANSLATE_NOOP("Download",
                                 "Cannot open {path}. Check that it exists and that you may read "
                                 "it, or write in its folder when it is the image ROM file.");
    // No designed sentence: the null returned below makes messageText() use the message's own
    // text.
    case MessageKind::Other:
        break;
    }
    return nullptr;
}

// A fact that the operator cannot see otherwise: an empty one still reads as a name.
QString named(const std::string& fact) {
    // An empty port gives "from ? within 2 s" and not a gap in the sentence.
    return fact.empty() ? QStringLiteral("?") : QString::fromStdString(fact);
}

// How long a wait lasted, as the operator set it: "2 s", "10 s", "300 ms".
QString waitText(std::int64_t ms) {
    // Only whole seconds are shortened: 2000 gives "2 s", 1500 stays "1500 ms", and 0 gives "0 s".
    return ms % 1000 == 0 ? QStringLiteral("%1 s").arg(ms / 1000) : QStringLiteral("%1 ms").arg(ms);
}

// The core takes a plain function that returns UTF-8 in a std::string, so the QString is converted
// here.
std::string wording(const UserMessage& message) {
    return messageText(message).toStdString();
}

} // namespace

QString messageText(const UserMessage& message) {
    const char* source = sourceText(message.kind);
    // Has to be checked before the lookup, which needs a real source text.
    if (!source)
        return QString::fromStdString(message.text);
    const QString pattern = translatedText("Download", source);
    // One pass, so that a fact holding a brace is never read as a placeholder itself.
    const std::pair<QLatin1String, QString> facts[] = {
        {QLatin1String("{port}"), named(message.port)},
        {QLatin1String("{folder}"), named(message.folder)},
        {QLatin1String("{path}"), named(message.path)},
        {QLatin1String("{size}"), QString::number(message.size)},
        {QLatin1String("{sent}"), QString::number(message.pagesSent)},
        {QLatin1String("{pages}"), QString::number(message.pageCount)},
        {QLatin1String("{wait}"), waitText(message.waitedMs)},
        {QLatin1String("{reply}"), named(message.reply)},
    };
    // Copies the pattern from left to right. At each position a placeholder that starts there is
    // replaced and skipped whole, 6 characters for "{port}"; otherwise one character is copied.
    // With 3 pages sent of 12, "{sent} of {pages}" becomes "3 of 12".
    QString text;
    for (qsizetype i = 0; i < pattern.size();) {
        bool replaced = false;
        for (const auto& [name, value] : facts) {
            // The closing brace is part of each name, so no name is the beginning of another and
            // the order of the facts does not matter.
            if (QStringView(pattern).mid(i).startsWith(name)) {
                text += value;
                i += name.size();
                replaced = true;
                break;
            }
        }
        // A brace that begins no known name is copied too, so a misspelt placeholder in a
        // translation shows up as it was written.
        if (!replaced)
            text += pattern[i++];
    }
    return text;
}

void useTranslatedMessages() {
    // Passes the function itself, which has no state, so calling this again at every useLanguage()
    // sets the same wording.
    setMessageWording(&wording);
}

} // namespace velno
