#pragma once

#include "images/user_message.h"

#include <QString>

namespace velno {

// The core's messages (UserMessage) in the chosen language: the designed Korean text under
// Korean, a plain English sentence that names the port or the folder and says what to check
// under English. The facts are put into the text by name ({port}, {folder}, {path}, {size},
// {sent}, {pages}, {wait}), so that a translation may leave out any of them.
QString messageText(const UserMessage& message);

// Makes wordedText() in the core use messageText(). Called by useLanguage().
void useTranslatedMessages();

} // namespace velno
