#pragma once

class QMenu;

namespace velno {

class RememberedSettings;

// The View menu's "Language" submenu: English or Korean, remembered in `settings` for the next
// start (the menu says so); the entry of the language in use is checked.
void addLanguageMenu(QMenu* view, RememberedSettings& settings);

} // namespace velno
