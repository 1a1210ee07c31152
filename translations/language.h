#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QLocale;

namespace velno {

// The operator's language: the programs speak Korean or English.
enum class Language { English, Korean };

// "en" or "ko"; nothing for any other text.
std::optional<Language> parseLanguage(const QString& text);
// Korean for a Korean locale, English for every other.
Language languageOf(const QLocale& locale);
// The language of the system's locale (LANG, LC_ALL, LC_MESSAGES).
Language systemLanguage();
// "en" or "ko".
QString languageCode(Language language);

// The choice of --language on a command line. Every program takes it, before or after its
// other arguments, as "--language ko" or "--language=ko".
struct LanguageOption {
    std::optional<Language> chosen; // nothing when the line does not choose
    QString error;                  // why the choice is refused; empty when it is not
    bool ok() const { return error.isEmpty(); }
};

// Takes --language and its value out of `arguments`, leaving the rest in their order; nothing
// after "--".
LanguageOption takeLanguageOption(QStringList& arguments);

// What every command-line program does first: it speaks the system's language, or the one that
// --language chooses, taken out of `arguments` (without the program's name). Returns why the
// choice is refused, in the system's language; empty when it is not.
QString chooseLanguage(QStringList& arguments);

// The program's texts in `language` from now on: the translation is loaded from the program's
// resources and installed in the application, when one runs, and the core's messages are worded
// through it. Qt's own texts (standard buttons, file dialogs) follow when Qt's translations are
// installed. Returns false when the program's translation could not be loaded (the texts stay
// English).
bool useLanguage(Language language);
// The language last chosen with useLanguage(); English before.
Language currentLanguage();

// A text of the programs in the chosen language: `source` looked up in `context`. For the texts
// marked with QT_TRANSLATE_NOOP, in a program with or without an application object.
QString translatedText(const char* context, const char* source);

// The line of the programs' help for the option.
QString languageOptionHelp();
// What the option does, for a help that lays out its own rows: "the language of the messages".
QString languageOptionDescription();

} // namespace velno
