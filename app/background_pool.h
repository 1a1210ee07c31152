#pragma once

class QThreadPool;

namespace velno {

// The threads on which the pages read folders and build images away from the GUI thread.
//
// Not Qt's global pool: Qt's raster paint engine hands parts of large fills to that pool and
// waits for them, so a folder read queued there would hold up the window's painting until it
// ends. The work here mostly waits for the disk, and a read that a newer one has made void still
// runs to its end, so the pool has a few more threads than the machine has cores. It belongs to
// the application object and is gone with it, once its work has ended.
QThreadPool& backgroundPool();

} // namespace velno
