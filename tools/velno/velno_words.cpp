/*
 * Wraps text lookup, quoting and usage errors for velno's commands, so that their messages share
 * one form.
 */
#include "tools/velno/velno_words.h"

#include "images/file_name_order.h"
#include "protocol/translatable_text.h"

#include <QCoreApplication>

#include <iostream>

namespace velno::cli {

std::string said(const char* source,
                 std::initializer_list<std::pair<const char*, std::string>> facts) {
    // The context must equal the one given to QT_TRANSLATE_NOOP, or the lookup finds no
    // translation.
    return coreText("velno", source, facts);
}

std::string quoted(const QString& value) {
    return "'" + escapedFileName(value.toStdString()) + "'";
}

int usage(const std::string& what) {
    std::cerr << "velno: " << what << "\n"
              << said(QT_TRANSLATE_NOOP("velno", "Try 'velno --help'.")) << "\n";
    return kUsage;
}

} // namespace velno::cli
