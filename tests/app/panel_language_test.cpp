// The whole panel under Korean as the operator meets it: every text it shows (buttons, labels,
// frames, tabs, menus, tooltips, accessible names, column headers, the status line) is Korean,
// except the designed captions of the pages and the screen panel, which stay as designed in both
// languages, and plain data (numbers, port names, command codes).
#include "app/language_menu.h"
#include "app/module_screen_dock.h"
#include "app/remembered_settings.h"
#include "protocol/command_index.h"
#include "sim/module_model.h"
#include "tests/app/pages_fixture.h"
#include "translations/language.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextDocumentFragment>

#include <memory>

namespace {

const QRegularExpression kHangul(QStringLiteral("[\\x{1100}-\\x{11FF}\\x{3130}-\\x{318F}"
                                                "\\x{AC00}-\\x{D7A3}]"));
const QRegularExpression kWord(QStringLiteral("[A-Za-z]+"));

// The window and the controls of the pages and the screen panel as designed (frmMain,
// Command38, Label50, Text69, Frame6, optBaud3, lblStatus, fraBMP, ...): their captions are the
// module's own terms.
const QRegularExpression kDesignedName(QStringLiteral(
    "^(frm|Command|Label|Text|Check|Frame|Line|Slider|optBaud|fra|lbl|gag|Drive|Dir|File)\\w*$"));

struct Shown {
    QString where;
    QString text;
};

QString where(const QObject* object) {
    QStringList path;
    for (; object; object = object->parent())
        if (!object->objectName().isEmpty())
            path.prepend(object->objectName());
    return path.join(QLatin1Char('/'));
}

bool designed(const QObject* object) {
    return kDesignedName.match(object->objectName()).hasMatch();
}

QString plain(const QString& text) {
    QString out =
        Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
    return out.remove(QLatin1Char('&'));
}

// Every text of `window` the operator can see or hear; the captions of designed controls go to
// `captions` instead.
void collect(QWidget* window, std::vector<Shown>& shown, QSet<QString>& captions) {
    const auto add = [&](const QObject* object, const QString& text) {
        if (!text.trimmed().isEmpty())
            shown.push_back({where(object), plain(text)});
    };
    const auto caption = [&](const QObject* object, const QString& text) {
        if (designed(object))
            captions << plain(text);
        else
            add(object, text);
    };
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : widgets) {
        add(w, w->toolTip());
        add(w, w->accessibleName());
        add(w, w->accessibleDescription());
        add(w, w->whatsThis());
        if (w->isWindow() || qobject_cast<QDockWidget*>(w))
            caption(w, w->windowTitle());
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            caption(w, button->text());
        if (auto* label = qobject_cast<QLabel*>(w))
            caption(w, label->text());
        if (auto* box = qobject_cast<QGroupBox*>(w))
            caption(w, box->title());
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            add(w, edit->placeholderText());
        // The drive list (a designed control) holds the system's drives, not texts.
        if (auto* combo = qobject_cast<QComboBox*>(w);
            combo && !combo->isEditable() && !designed(w))
            for (int i = 0; i < combo->count(); ++i)
                add(w, combo->itemText(i));
        if (auto* tabs = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < tabs->count(); ++i) {
                // The five pages' tabs are designed.
                if (tabs->objectName() == QLatin1String("tabMainBar"))
                    captions << tabs->tabText(i);
                else
                    add(w, tabs->tabText(i));
                add(w, tabs->tabToolTip(i));
            }
        if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model())
            for (int c = 0; c < view->model()->columnCount(); ++c)
                for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole)})
                    add(w, view->model()->headerData(c, Qt::Horizontal, role).toString());
        if (auto* menu = qobject_cast<QMenu*>(w))
            add(w, menu->title());
    }
    for (QAction* action : window->findChildren<QAction*>()) {
        add(action, action->text());
        add(action, action->toolTip());
        add(action, action->statusTip());
        if (action->menu())
            add(action, action->menu()->title());
    }
}

} // namespace

class PanelLanguageTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(settingsHome.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(settingsHome.path()));
    }
    void cleanupTestCase() { velno::useLanguage(velno::Language::English); }

    void everyTextIsKoreanButTheDesignedCaptions() {
        QVERIFY(velno::useLanguage(velno::Language::Korean));
        velno::testing::FakeModule module;
        QVERIFY(module.ok());
        PagesPanel p(module.port());
        QVERIFY(p.exposed);
        velno::RememberedSettings settings;
        velno::addLanguageMenu(p.window.viewMenu(), settings);
        velno::sim::ModuleModel model;
        p.window.setModuleScreen(new velno::ModuleScreenDock(model));
        QCoreApplication::processEvents();

        std::vector<Shown> shown;
        QSet<QString> captions;
        collect(&p.window, shown, captions);
        QVERIFY(shown.size() > 100);
        QVERIFY(captions.contains(QStringLiteral("Download BMP file")));

        // Words that may stand in a Korean text: those of the designed captions, of the
        // commands (code letters, argument names: the tooltips name them), the wire's words,
        // and the names of the two languages.
        QSet<QString> allowed;
        const auto allow = [&](const QString& text) {
            for (const auto& m : kWord.globalMatch(text))
                allowed << m.captured();
        };
        for (const QString& c : std::as_const(captions))
            allow(c);
        for (const velno::CommandEntry& entry : velno::commandIndex()) {
            allow(QString::fromUtf8(entry.caption.data(), qsizetype(entry.caption.size())));
            allow(QString::fromUtf8(entry.code.data(), qsizetype(entry.code.size())));
            for (const velno::Argument& argument : entry.arguments())
                allow(QString::fromUtf8(argument.name.data(), qsizetype(argument.name.size())));
        }
        allow(QStringLiteral("ESC EVapzeatd ErasE WritE English VELNO Mostrel Ctrl AT N dev pts "
                             "ttyS tty USB ACM ko en"));

        QStringList english;
        for (const Shown& s : shown) {
            if (s.text.contains(kHangul))
                continue;
            QStringList strangers;
            for (const auto& m : kWord.globalMatch(s.text))
                if (!allowed.contains(m.captured()))
                    strangers << m.captured();
            if (!strangers.isEmpty())
                english << QStringLiteral("%1: \"%2\"").arg(s.where, s.text);
        }
        // One line each: the test's own message would be cut short.
        for (const QString& line : std::as_const(english))
            qWarning().noquote() << "not Korean:" << line;
        QVERIFY2(english.isEmpty(),
                 qPrintable(QStringLiteral("%1 texts are not Korean").arg(english.size())));
    }

    // Qt's own texts follow the chosen language too: a message box's standard button.
    void standardButtonsSpeakTheChosenLanguage() {
        const struct {
            velno::Language language;
            const char* ok;
        } cases[] = {{velno::Language::Korean, "확인"}, {velno::Language::English, "OK"}};
        for (const auto& c : cases) {
            QVERIFY(velno::useLanguage(c.language));
            QMessageBox box(QMessageBox::Information, QStringLiteral("Error !"), QString(),
                            QMessageBox::Ok);
            QCOMPARE(box.button(QMessageBox::Ok)->text().remove(QLatin1Char('&')),
                     QString::fromUtf8(c.ok));
        }
    }

private:
    QTemporaryDir settingsHome;
};

QTEST_MAIN(PanelLanguageTest)
#include "panel_language_test.moc"
