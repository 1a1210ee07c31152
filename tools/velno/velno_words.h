#pragma once

#include <QString>

#include <initializer_list>
#include <string>
#include <utility>

// The words velno says: its texts in the operator's language, values quoted in them, and its
// exit statuses.
namespace velno::cli {

enum Exit { kDone = 0, kFailed = 1, kUsage = 2, kNoPort = 3 };

// A text of velno in the operator's language, its {name}s replaced by the facts given (a
// translation may leave any of them out).
std::string said(const char* source,
                 std::initializer_list<std::pair<const char*, std::string>> facts = {});
// A value from outside quoted in a message: on one line, every control byte escaped.
std::string quoted(const QString& value);
// Tells what is wrong with the command line and where help is; returns kUsage.
int usage(const std::string& what);

} // namespace velno::cli
