// SIGTERM arrives as a call on the GUI thread while the watcher lives, and is the system's
// again afterwards.
#include "platform/qt/sigterm_end_requests.h"

#include <QTest>
#include <gtest/gtest.h>

#include <signal.h>

namespace qelvo::testing {
namespace {

TEST(SigtermEndRequests, ASignalBecomesOneCallInTheEventLoop) {
  struct sigaction before {};
  ASSERT_EQ(::sigaction(SIGTERM, nullptr, &before), 0);
  {
    platform::SigtermEndRequests requests;
    ASSERT_TRUE(requests.watching());
    int calls = 0;
    requests.setHandler([&] { ++calls; });
    ASSERT_EQ(::raise(SIGTERM), 0);
    ASSERT_EQ(::raise(SIGTERM), 0);  // two before the loop runs: one request is enough
    EXPECT_EQ(calls, 0) << "nothing runs inside the signal handler";
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls > 0; }, 2000));
    QTest::qWait(50);
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(::raise(SIGTERM), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls == 2; }, 2000));

    platform::SigtermEndRequests second;
    EXPECT_FALSE(second.watching()) << "one watcher at a time";
  }
  struct sigaction after {};
  ASSERT_EQ(::sigaction(SIGTERM, nullptr, &after), 0);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
}  // namespace qelvo::testing
