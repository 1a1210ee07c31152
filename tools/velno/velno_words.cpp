#include "tools/velno/velno_words.h"

#include "images/file_name_order.h"
#include "translations/language.h"

#include <QCoreApplication>

#include <iostream>

namespace velno::cli {

std::string said(const char* source,
                 std::initializer_list<std::pair<const char*, std::string>> facts) {
    std::string text = translatedText("velno", source).toStdString();
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& [name, value] : facts) {
            const std::string placeholder = std::string("{") + name + "}";
            if (text.compare(i, placeholder.size(), placeholder) == 0) {
                out += value;
                i += placeholder.size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            out += text[i++];
    }
    return out;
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
