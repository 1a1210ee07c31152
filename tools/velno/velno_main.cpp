#include "images/file_name_order.h"
#include "tools/velno/velno_cli.h"
#include "tools/velno/velno_words.h"
#include "translations/language.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <cstring>
#include <iostream>
#include <memory>
#include <new>

namespace {

// An argument as text. One that is not valid UTF-8 cannot become text as it is: its bytes that
// are not are written \xHH, as the file list shows them, so that a message quotes them
// faithfully and PRINT's text (which reads \xHH) still sends the very bytes typed.
QString argumentText(const char* arg) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(QByteArrayView(arg, qsizetype(std::strlen(arg))));
    if (!utf8.hasError())
        return text;
    return QString::fromStdString(velno::escapedFileName(arg));
}

// decode and listen draw the module's text with a real font, which needs a GUI application; it
// stays off screen. Every other command runs on the core application alone.
bool drawsText(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "decode") == 0 || std::strcmp(argv[i], "listen") == 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char* argv[]) {
    std::unique_ptr<QCoreApplication> app;
    std::unique_ptr<QTemporaryDir> runtimeDir;
    if (drawsText(argc, argv)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Qt wants a runtime folder of the user's own and warns without one.
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            runtimeDir = std::make_unique<QTemporaryDir>(QDir::tempPath() +
                                                         QStringLiteral("/velno-runtime-XXXXXX"));
            if (runtimeDir->isValid())
                qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir->path()));
        }
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << argumentText(argv[i]);
    if (const QString refused = velno::chooseLanguage(args); !refused.isEmpty())
        return velno::cli::usage(refused.toStdString());
    try {
        return velno::runVelno(args);
    } catch (const std::bad_alloc&) {
        // A script or file larger than the memory left: told, not a crash.
        std::cerr << "velno: "
                  << velno::cli::said(QT_TRANSLATE_NOOP("velno", "out of memory; nothing more "
                                                                 "was done"))
                  << "\n";
        return 1;
    }
}
