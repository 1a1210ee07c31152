/*
 * Holds the process-wide language choice with two translators, the program's and Qt's, and serves
 * texts from them. chooseLanguage() applies the system's language, then takes --language out of
 * the arguments and applies that over it. useLanguage() swaps both translators and connects the
 * core's texts to translatedText(), which asks the program's translator directly and falls back to
 * the English source. The shared state has no lock, so a switch must not run alongside lookups on
 * another thread.
 */
#include "translations/language.h"

#include "protocol/translatable_text.h"
#include "translations/message_wording.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace velno {

namespace {

// Empty while English is in use or after a failed load; translatedText() then returns its source.
std::unique_ptr<QTranslator>& translator() {
    static std::unique_ptr<QTranslator> loaded;
    return loaded;
}

// Qt's own texts (the standard buttons "OK", "Yes", "Cancel", the file dialogs, the edit
// menus), from the translations installed with Qt; an application without them keeps Qt's
// English ones.
std::unique_ptr<QTranslator>& qtTranslator() {
    static std::unique_ptr<QTranslator> loaded;
    return loaded;
}

void useQtTexts(Language language) {
    auto& loaded = qtTranslator();
    // The old translator goes first, so that a return further down leaves Qt's English texts and
    // not those of the previous language.
    if (loaded) {
        QCoreApplication::removeTranslator(loaded.get());
        loaded.reset();
    }
    // A choice made before the application object exists leaves Qt's texts in English until
    // useLanguage() is called again.
    if (language == Language::English || !QCoreApplication::instance())
        return;
    auto next = std::make_unique<QTranslator>();
    if (!next->load(QStringLiteral("qtbase_%1").arg(languageCode(language)),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;
    QCoreApplication::installTranslator(next.get());
    loaded = std::move(next);
}

Language& chosenLanguage() {
    static Language language = Language::English;
    return language;
}

} // namespace

std::optional<Language> parseLanguage(const QString& text) {
    if (text == QLatin1String("en"))
        return Language::English;
    if (text == QLatin1String("ko"))
        return Language::Korean;
    return std::nullopt;
}

Language languageOf(const QLocale& locale) {
    return locale.language() == QLocale::Korean ? Language::Korean : Language::English;
}

Language systemLanguage() {
    return languageOf(QLocale::system());
}

QString languageCode(Language language) {
    return language == Language::Korean ? QStringLiteral("ko") : QStringLiteral("en");
}

LanguageOption takeLanguageOption(QStringList& arguments) {
    LanguageOption out;
    static const QString kOption = QStringLiteral("--language");
    // The loop head has no step: after a removal the next argument has moved to index i, and only
    // an argument that is kept advances it. When the option is repeated, the last value counts.
    for (qsizetype i = 0; i < arguments.size();) {
        const QString& arg = arguments[i];
        if (arg == QLatin1String("--"))
            break; // what follows is not an option
        QString value;
        qsizetype taken = 0;
        if (arg == kOption) {
            if (i + 1 >= arguments.size()) {
                out.error = translatedText(
                    "Language", QT_TRANSLATE_NOOP("Language", "--language needs en or ko"));
                // Taken out even though it is refused, so that the caller's list no longer holds
                // it.
                arguments.remove(i);
                return out;
            }
            value = arguments[i + 1];
            taken = 2;
        } else if (arg.startsWith(kOption + QLatin1Char('='))) {
            // Skips the name and the '=', 10 + 1 characters: "--language=ko" leaves "ko", and
            // "--language=" an empty value, which parseLanguage() refuses.
            value = arg.mid(kOption.size() + 1);
            taken = 1;
        } else {
            ++i;
            continue;
        }
        // `arg` refers into the list, so the value had to be copied before this and `arg` must not
        // be read after it.
        arguments.remove(i, taken);
        const auto language = parseLanguage(value);
        if (!language) {
            out.error =
                translatedText(
                    "Language",
                    QT_TRANSLATE_NOOP("Language", "--language: expected en or ko, got '{value}'"))
                    .replace(QLatin1String("{value}"), value);
            return out;
        }
        out.chosen = language;
    }
    return out;
}

QString chooseLanguage(QStringList& arguments) {
    // Has to come before the option is read, because takeLanguageOption() words its error at once,
    // through the translator in use at that moment.
    useLanguage(systemLanguage());
    const LanguageOption option = takeLanguageOption(arguments);
    if (option.chosen)
        useLanguage(*option.chosen);
    return option.error;
}

bool useLanguage(Language language) {
    auto& loaded = translator();
    if (loaded) {
        if (QCoreApplication::instance())
            QCoreApplication::removeTranslator(loaded.get());
        loaded.reset();
    }
    chosenLanguage() = language;
    useQtTexts(language);
    useTranslatedMessages();
    // Captures nothing and finds the translator when it is called, so it stays right after a later
    // switch. It is set before the return for English, so that the core has it under either
    // language.
    setTextTranslation([](const char* context, const char* source) {
        return translatedText(context, source).toStdString();
    });
    // English is the language of the sources: nothing to load.
    if (language == Language::English)
        return true;
    auto next = std::make_unique<QTranslator>();
    const QString file = QStringLiteral(":/i18n/velno_%1.qm").arg(languageCode(language));
    // On failure the choice made above stands: currentLanguage() reports the requested language
    // while texts come from the sources.
    if (!next->load(file))
        return false;
    if (QCoreApplication::instance())
        QCoreApplication::installTranslator(next.get());
    loaded = std::move(next);
    return true;
}

Language currentLanguage() {
    return chosenLanguage();
}

QString translatedText(const char* context, const char* source) {
    // The program's own translator, so that a program without an application object (or with
    // one made after the choice) speaks the same language.
    if (const auto& loaded = translator()) {
        const QString text = loaded->translate(context, source);
        // QTranslator returns an empty text for a source it does not know.
        if (!text.isEmpty())
            return text;
    }
    return QString::fromUtf8(source);
}

QString languageOptionHelp() {
    return translatedText("Language",
                          QT_TRANSLATE_NOOP("Language", "  --language en|ko   the language of the "
                                                        "messages (default: the system's)\n"));
}

QString languageOptionDescription() {
    return translatedText("Language", QT_TRANSLATE_NOOP("Language", "the language of the messages "
                                                                    "(default: the system's)"));
}

} // namespace velno
