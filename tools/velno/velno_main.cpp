#include "images/file_name_order.h"
#include "tools/velno/velno_cli.h"
#include "tools/velno/velno_words.h"
#include "translations/language.h"

#include <QCoreApplication>
#include <QStringDecoder>

#include <cstring>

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

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << argumentText(argv[i]);
    if (const QString refused = velno::chooseLanguage(args); !refused.isEmpty())
        return velno::cli::usage(refused.toStdString());
    return velno::runVelno(args);
}
