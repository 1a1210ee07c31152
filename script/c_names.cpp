/*
 * Decides whether a name can be defined in generated C without clashing with the language, the
 * compiler or the libraries around it. cNameRefusal() runs the tests in a fixed order and returns
 * the first reason that fits, or nothing when the name passes. Lists cover single names, while
 * libraryPattern() covers families known by how they begin or end. Case counts in all comparisons.
 */
#include "script/c_names.h"

#include "protocol/translatable_text.h"
#include "script/c_export.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace velno {

namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
    // substr() cuts to what is there, so a text shorter than the prefix simply compares unequal.
    return text.substr(0, prefix.size()) == prefix;
}

bool endsWith(std::string_view text, std::string_view suffix) {
    // The size test must come first: the unsigned subtraction would wrap for a short text, and
    // substr() would then throw.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool lowerAt(std::string_view text, std::size_t at) {
    return at < text.size() && text[at] >= 'a' && text[at] <= 'z';
}

// Types and macros of <stddef.h> and <stdint.h>, which velno.h includes, and on AVR those of
// <avr/pgmspace.h>.
constexpr std::array<std::string_view, 18> kHeaderNames = {
    "size_t",      "ptrdiff_t", "wchar_t",   "wint_t",   "max_align_t", "NULL",
    "offsetof",    "intptr_t",  "uintptr_t", "intmax_t", "uintmax_t",   "PTRDIFF_MIN",
    "PTRDIFF_MAX", "SIZE_MAX",  "PROGMEM",   "PGM_P",    "PGM_VOID_P",  "PSTR"};

// Functions and macros of the C99 library outside the name patterns it keeps (is*, to*, str*,
// mem*, wcs*): every one is reserved as a name with external linkage whether or not its header
// is included, and gcc knows many as built-ins.
constexpr std::array<std::string_view, 111> kLibraryNames = {
    // <stdio.h>
    "printf", "fprintf", "sprintf", "snprintf", "vprintf", "vfprintf", "vsprintf", "vsnprintf",
    "scanf", "fscanf", "sscanf", "vscanf", "vfscanf", "vsscanf", "puts", "fputs", "putchar", "putc",
    "fputc", "gets", "fgets", "getchar", "getc", "fgetc", "ungetc", "fopen", "freopen", "fclose",
    "fflush", "fread", "fwrite", "fseek", "ftell", "rewind", "fgetpos", "fsetpos", "feof", "ferror",
    "clearerr", "perror", "remove", "rename", "tmpfile", "tmpnam", "setbuf", "setvbuf", "stdin",
    "stdout", "stderr", "EOF", "FILE", "BUFSIZ",
    // <stdlib.h>
    "malloc", "calloc", "realloc", "free", "abort", "exit", "_Exit", "atexit", "getenv", "system",
    "atoi", "atol", "atoll", "atof", "abs", "labs", "llabs", "div", "ldiv", "lldiv", "rand",
    "srand", "qsort", "bsearch", "mblen", "mbtowc", "wctomb", "mbstowcs", "wcstombs",
    "EXIT_SUCCESS", "EXIT_FAILURE", "RAND_MAX", "HUGE_VAL", "INFINITY", "NAN",
    // <time.h>, <signal.h>, <setjmp.h>, <locale.h>, <assert.h>, <stdarg.h>, <errno.h>
    "time", "clock", "difftime", "mktime", "asctime", "ctime", "gmtime", "localtime", "signal",
    "raise", "setjmp", "longjmp", "setlocale", "localeconv", "assert", "va_list", "va_start",
    "va_arg", "va_end", "va_copy", "errno", "bool", "true", "false"};

// Functions of <math.h>; each has a float twin (sinf) and a long double one (sinl).
constexpr std::array<std::string_view, 32> kMathNames = {
    "sin",  "cos",   "tan",   "asin", "acos",  "atan", "atan2", "sinh",  "cosh",  "tanh",  "exp",
    "log",  "log10", "log2",  "pow",  "sqrt",  "cbrt", "ceil",  "floor", "round", "trunc", "fabs",
    "fmod", "frexp", "ldexp", "modf", "hypot", "fmin", "fmax",  "nan",   "expm1", "log1p"};

bool isMathName(std::string_view name) {
    const auto listed = [](std::string_view n) {
        return std::find(kMathNames.begin(), kMathNames.end(), n) != kMathNames.end();
    };
    // The whole name is tried before its last letter is taken off, because some listed names end
    // in f or l themselves: ceil is found here, whereas cei would not be. sinf and atan2l are
    // found below as sin and atan2.
    if (listed(name))
        return true;
    return name.size() > 1 && (name.back() == 'f' || name.back() == 'l') &&
           listed(name.substr(0, name.size() - 1));
}

// Names the library keeps for itself by their form: int8_t, uint_least16_t, INT8_MAX, UINT8_C,
// isdigit's and strlen's families.
bool libraryPattern(std::string_view name) {
    // This takes in more than the standard types: interval_t is refused just as int8_t is.
    if ((startsWith(name, "int") || startsWith(name, "uint")) && endsWith(name, "_t"))
        return true;
    // Both the beginning and the end must fit: INT8_MAX is refused, INTRO is not.
    if ((startsWith(name, "INT") || startsWith(name, "UINT") || startsWith(name, "WCHAR_") ||
         startsWith(name, "WINT_") || startsWith(name, "SIG_ATOMIC_")) &&
        (endsWith(name, "_MAX") || endsWith(name, "_MIN") || endsWith(name, "_C")))
        return true;
    // The C standard reserves these beginnings only before a lower-case letter, so total and
    // island are refused while is_ready passes this test.
    for (std::string_view prefix : {"is", "to"})
        if (startsWith(name, prefix) && lowerAt(name, 2))
            return true;
    // Likewise string is refused and str_table is not.
    for (std::string_view prefix : {"str", "mem", "wcs"})
        if (startsWith(name, prefix) && lowerAt(name, 3))
            return true;
    return startsWith(name, "pgm_") || startsWith(name, "prog_");
}

std::string refused(std::string_view name, const char* why) {
    // The reason is put through coreText() by itself before it goes into the sentence, so callers
    // pass the marked source literal, not a finished translation.
    return coreText("Script", QT_TRANSLATE_NOOP("Script", "'{name}' cannot name the C code: {why}"),
                    {{"name", std::string(name)}, {"why", coreText("Script", why)}});
}

} // namespace

bool isCKeyword(std::string_view name) {
    // The size must match the list: a word too many does not compile, and one too few would leave
    // an empty entry that matches an empty name.
    static constexpr std::array<std::string_view, 37> keywords = {
        "auto",     "break",  "case",   "char",     "const",     "continue", "default",  "do",
        "double",   "else",   "enum",   "extern",   "float",     "for",      "goto",     "if",
        "inline",   "int",    "long",   "register", "restrict",  "return",   "short",    "signed",
        "sizeof",   "static", "struct", "switch",   "typedef",   "union",    "unsigned", "void",
        "volatile", "while",  "_Bool",  "_Complex", "_Imaginary"};
    return std::find(keywords.begin(), keywords.end(), name) != keywords.end();
}

std::optional<std::string> cNameRefusal(std::string_view name) {
    // Keywords are tested first because isCIdentifier() is false for them too, and int would then
    // be refused for its spelling.
    if (isCKeyword(name))
        return refused(name, QT_TRANSLATE_NOOP("Script", "it is a keyword of C"));
    if (!isCIdentifier(name))
        return refused(name,
                       QT_TRANSLATE_NOOP("Script", "it is not a C identifier (letters, digits and "
                                                   "_, not beginning with a digit)"));
    // name[0] exists here, since isCIdentifier() has turned the empty name away. _Bool never gets
    // this far, being a keyword.
    if (name[0] == '_')
        return refused(name, QT_TRANSLATE_NOOP("Script", "names beginning with _ are reserved "
                                                         "for the C compiler and its library"));
    if (startsWith(name, "velno_") || startsWith(name, "VELNO_"))
        return refused(name, QT_TRANSLATE_NOOP("Script", "names beginning with velno_ or VELNO_ "
                                                         "belong to the firmware library"));
    if (name == "main")
        return refused(name, QT_TRANSLATE_NOOP("Script", "main is the firmware's own entry point"));
    // Three kinds of test share one message: printf is in a list, sinf is a twin of a math
    // function, and strlen fits a pattern.
    if (std::find(kHeaderNames.begin(), kHeaderNames.end(), name) != kHeaderNames.end() ||
        std::find(kLibraryNames.begin(), kLibraryNames.end(), name) != kLibraryNames.end() ||
        isMathName(name) || libraryPattern(name))
        return refused(name, QT_TRANSLATE_NOOP("Script", "the C standard library declares it or "
                                                         "keeps it for its own"));
    return std::nullopt;
}

} // namespace velno
