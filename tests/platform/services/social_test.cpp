/*
 * Checks that repeated initialize calls are all counted but logged once, and that a call through
 * the SocialSdk base reaches the counting implementation and its public counter.
 */
#include "platform/services/social.hpp"
#include "platform/services/log.hpp"

#include <gtest/gtest.h>

TEST(SocialSdk, LocalSdkLogsItsFirstInitialisation) {
    fr::Log log;
    log.setEcho(nullptr);
    fr::LocalSocialSdk social(log);
    EXPECT_FALSE(social.initialized());
    social.initialize();
    social.initialize();
    EXPECT_TRUE(social.initialized());
    EXPECT_EQ(social.initializeCalls(), 2);
    EXPECT_EQ(log.recent().size(), 1u);
    EXPECT_TRUE(log.contains("social:"));

    fr::CountingSocialSdk counting;
    fr::SocialSdk& sdk = counting;
    sdk.initialize();
    EXPECT_TRUE(sdk.initialized());
    EXPECT_EQ(counting.initializeCalls, 1);
}
