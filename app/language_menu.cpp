/*
 * Adds a submenu with one checkable entry per language; choosing an entry only stores the choice
 * in the settings, and nothing here switches the running program.
 */
#include "app/language_menu.h"

#include "app/remembered_settings.h"
#include "translations/language.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>

namespace velno {

void addLanguageMenu(QMenu* view, RememberedSettings& settings) {
    QMenu* menu = view->addMenu(
        QCoreApplication::translate("LanguageMenu", "&Language (from the next start)"));
    menu->setObjectName(QStringLiteral("languageMenu"));
    auto* group = new QActionGroup(menu);
    group->setExclusive(true);
    // Each language by its own name, the same in either language.
    const struct {
        Language language;
        QString name;
    } entries[] = {{Language::English, QStringLiteral("English")},
                   {Language::Korean, QStringLiteral("한국어")}};
    // A remembered choice wins over the language now in use, so the check mark can differ from
    // what the panel currently speaks.
    const Language chosen = settings.language().value_or(currentLanguage());
    for (const auto& entry : entries) {
        QAction* action = menu->addAction(entry.name);
        action->setObjectName(QStringLiteral("language_") + languageCode(entry.language));
        action->setCheckable(true);
        action->setChecked(entry.language == chosen);
        action->setActionGroup(group);
        // `settings` is held by reference and must outlive the menu; the language is copied
        // because `entries` ends with this function. setChecked() does not emit triggered, so
        // building the menu stores nothing.
        QObject::connect(action, &QAction::triggered, menu, [&settings, language = entry.language] {
            settings.rememberLanguage(language);
        });
    }
}

} // namespace velno
