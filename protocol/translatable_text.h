#pragma once

#include <initializer_list>
#include <string>
#include <utility>

// Marks a text of the plain C++ core for the translation tools, which read the mark itself; the
// text stays the English source. The same definition as Qt's, so that a file may include both.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

namespace velno {

// Looks up a marked text in the operator's language; set by a front end that has translations.
using TextTranslation = std::string (*)(const char* context, const char* source);
// Sets the translation for the whole program; nullptr goes back to the English sources.
void setTextTranslation(TextTranslation translation);

// A text marked with QT_TRANSLATE_NOOP(context, source) in the operator's language (the source
// until a translation is set), its {name}s replaced by the facts given. A translation may leave
// any of them out; a fact holding a brace is never read as a placeholder.
std::string coreText(const char* context, const char* source,
                     std::initializer_list<std::pair<const char*, std::string>> facts = {});

} // namespace velno
