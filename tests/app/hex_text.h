#pragma once

#include "protocol/bytes.h"

#include <QString>

// Bytes the way the widget tests compare them: "1B 43 4C 00".
inline QString hex(const velno::Bytes& bytes) {
    return QString::fromStdString(velno::toHex(bytes));
}
