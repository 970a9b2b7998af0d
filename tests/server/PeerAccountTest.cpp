#include "server/PeerAccount.h"

#include <gtest/gtest.h>

namespace {

TEST(PeerAccountTest, OnlyTheServersOwnAccountAndRootMayDriveIt)
{
    struct Case {
        uid_t owner;
        uid_t server;
        bool may;
    };
    const Case cases[] = {
        {1000, 1000, true},    // the notebook's owner, as the README has the server run
        {0, 1000, true},       // root
        {1001, 1000, false},   // another user of the notebook
        {65534, 1000, false},  // nobody
        {1000, 0, false},      // a server run as root serves no one else
        {0, 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.may, peeraccount::MayDrive(c.owner, c.server)) << c.owner << " driving " << c.server;
}

}  // namespace
