// The virtual module's own bound on a quiet download, on an injected clock.
#include "sim/download_watch.h"

#include <gtest/gtest.h>

namespace velno::sim {
namespace {

// --download-timeout 3000 with a ready byte held back 5000 ms (--late-ready-ms): the module
// does not give up the download it is itself holding back; the bound runs from the byte sent.
TEST(DownloadWatch, ALateReadyByteTheModuleHoldsBackDoesNotEndItsOwnDownload) {
    DownloadWatch watch(3000);
    watch.activity(1000); // the last byte of page 0 received
    EXPECT_EQ(watch.remainingMs(2000), 2000);
    watch.holding(true); // its ready byte is due at 6000
    EXPECT_FALSE(watch.expired(4000));
    EXPECT_FALSE(watch.expired(5999));
    EXPECT_EQ(watch.remainingMs(5999), 3000);
    watch.holding(false);
    watch.activity(6000); // the ready byte is sent
    EXPECT_FALSE(watch.expired(8999));
    EXPECT_EQ(watch.remainingMs(8000), 1000);
    EXPECT_TRUE(watch.expired(9000)); // the panel stayed quiet for the whole bound
}

TEST(DownloadWatch, EveryByteReceivedOrSentStartsTheBoundAgain) {
    DownloadWatch watch(100);
    watch.activity(0);
    EXPECT_TRUE(watch.expired(100));
    watch.activity(150);
    EXPECT_FALSE(watch.expired(200));
    EXPECT_TRUE(watch.expired(250));
    watch.setTimeout(500);
    EXPECT_EQ(watch.remainingMs(250), 400);
}

} // namespace
} // namespace velno::sim
