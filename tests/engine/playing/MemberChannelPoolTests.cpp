/*
 * Checks that the pool hands out member channels 2 to 16 lowest first, falls back to master
 * channel 1 without marking it once all are taken, and reuses released or pre-marked channels
 * lowest first.
 */
#include "engine/playing/MemberChannelPool.h"

#include <gtest/gtest.h>

TEST (MemberChannelPool, HandsOutTheLowestFreeMemberChannelThenTheMaster)
{
    MemberChannelPool pool;

    for (int expected = 2; expected <= 16; ++expected)
        EXPECT_EQ (pool.takeLowestFree(), expected);

    // All fifteen taken: the master channel, which stays unmarked.
    EXPECT_EQ (pool.takeLowestFree(), 1);
    EXPECT_FALSE (pool.isInUse (1));

    pool.release (9);
    pool.release (4);
    EXPECT_EQ (pool.takeLowestFree(), 4);
    EXPECT_EQ (pool.takeLowestFree(), 9);

    pool.releaseAll();
    pool.markInUse (2);
    EXPECT_EQ (pool.takeLowestFree(), 3);
}
