#pragma once

#include <string>

namespace velno {

// Whether `path` names something that can never be a serial port: a regular file, a folder, a
// FIFO or socket, or a character device that is no terminal (/dev/null). A path that does not
// exist or cannot be examined is not called one: its own error tells more. A character device is
// opened without waiting and without becoming the controlling terminal only to ask whether it is
// a terminal; call it after the port failed to open, so that a working line is never touched.
bool isNotASerialPort(const std::string& path);

} // namespace velno
