#pragma once

#include "protocol/command_index.h"

#include <QString>

#include <span>

class QAbstractButton;
class QLineEdit;
class QWidget;

namespace velno {

// What a command's control tells in its tooltip, read from the command index and the argument
// kinds' ranges: `LINE (ESC "LI"): X1 0–32767, Y1 0–32767, X2 0–32767, Y2 0–32767`.
QString commandToolTip(CommandId id);

// Gives `control` the command's tooltip; a tooltip it had already stays, under it.
void setCommandToolTip(QWidget* control, CommandId id);

// Enter or Return on the focused button presses it, as a click does.
void pressOnEnter(QAbstractButton* button);

// `button` sends command `id`, whose arguments, in the index's order, come from `fields`: the
// button gets the command's tooltip and answers Enter, and Enter in each of the fields presses
// it. A field that two commands read belongs to the one bound first.
void bindCommandButton(QAbstractButton* button, CommandId id, std::span<QLineEdit* const> fields);

} // namespace velno
