/*
 * Checks IsInternetAvailable against a local raw HTTP peer: an answering address counts as online
 * and its request must carry no-cache, while a closed port or a file URL counts as offline.
 */
#include "web/Internet.h"
#include "support/RawHttpPeer.h"

#include <gtest/gtest.h>

namespace
{
TEST(IsInternetAvailable, TrueWhenTheAddressAnswersAndAsksPastCaches)
{
  TRawHttpPeer lPeer;
  EXPECT_TRUE(IsInternetAvailable(QStringLiteral("http://127.0.0.1:%1/").arg(lPeer.Port())));
  EXPECT_TRUE(lPeer.Request().contains("Cache-Control: no-cache"));
}

TEST(IsInternetAvailable, FalseWhenNothingListens)
{
  EXPECT_FALSE(IsInternetAvailable(QStringLiteral("http://127.0.0.1:%1/").arg(ClosedPort())));
}

TEST(IsInternetAvailable, OnlyPlainHttpIsTried)
{
  EXPECT_FALSE(IsInternetAvailable(QStringLiteral("file:///etc/hostname")));
}
} // namespace
