/*
 * Converts the inputs one after another into a single output folder and keeps going past failures,
 * remembering them in the exit status. An input passes three gates in turn: a name not used
 * earlier in this run, a name free on disk unless forced, and a conversion and save that succeed.
 * Only then is its name recorded and its line printed.
 */
#include "tools/velno-rom/convert_files.h"

#include "protocol/translatable_text.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <ostream>

namespace velno {

int convertPictureFiles(const std::vector<std::string>& inputs, const std::string& folder,
                        const ConvertSettings& settings, bool force, std::ostream& out,
                        std::ostream& err) {
    const QString dir = QString::fromStdString(folder);
    // mkpath is content with a folder that already exists. Without the folder no picture could be
    // written, so this failure ends the run.
    if (!QDir().mkpath(dir) || !QFileInfo(dir).isDir()) {
        err << "velno-rom convert: "
            << coreText("velno-rom",
                        QT_TRANSLATE_NOOP("velno-rom", "cannot make the folder {folder}"),
                        {{"folder", folder}})
            << "\n";
        return 1;
    }
    int status = 0;
    QHash<QString, QString> written; // output name -> the input it came from, in this run
    for (const std::string& input : inputs) {
        const QString in = QString::fromStdString(input);
        const QString name = convertedFileName(in);
        const QString target = QDir(dir).filePath(name);
        // a/cat.png and b/cat.jpg share the name cat.bmp, so the second is refused. This holds
        // with --force as well, which would otherwise replace the file just written.
        if (const auto first = written.constFind(name); first != written.constEnd()) {
            err << "velno-rom convert: "
                << coreText("velno-rom",
                            QT_TRANSLATE_NOOP("velno-rom", "{input}: would be written to {target}, "
                                                           "which {first} was just converted to"),
                            {{"input", input},
                             {"target", target.toStdString()},
                             {"first", first->toStdString()}})
                << "\n";
            status = 1;
            continue;
        }
        // Anything at the name counts, a link that leads nowhere included: nothing is written
        // through it.
        const auto exists = [&] {
            err << "velno-rom convert: "
                << coreText(
                       "velno-rom",
                       QT_TRANSLATE_NOOP("velno-rom",
                                         "{input}: {target} already exists (--force replaces it)"),
                       {{"input", input}, {"target", target.toStdString()}})
                << "\n";
            status = 1;
        };
        // Asked before converting, so that a taken name costs no conversion.
        if (!force && convertedNameTaken(target)) {
            exists();
            continue;
        }
        const ConvertResult result = convertPicture(in, settings);
        if (const QString* error = std::get_if<QString>(&result)) {
            err << "velno-rom convert: " << error->toStdString() << "\n";
            status = 1;
            continue;
        }
        const ConvertedPicture& picture = std::get<ConvertedPicture>(result);
        if (const auto error = saveConvertedBmp(target, picture.bmp, force)) {
            // Another program may take the name while the picture is converted; asking again gives
            // the --force hint in place of a bare write error.
            if (!force && convertedNameTaken(target)) {
                exists(); // taken since it was looked at
                continue;
            }
            err << "velno-rom convert: " << input << ": " << error->toStdString() << "\n";
            status = 1;
            continue;
        }
        // Recorded only after a successful save: if the first cat fails, a later one may still use
        // the name.
        written.insert(name, in);
        out << target.toStdString() << ": " << picture.mono.width() << " x "
            << picture.mono.height() << "\n";
    }
    return status;
}

} // namespace velno
