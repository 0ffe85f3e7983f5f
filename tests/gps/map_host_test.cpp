/*
 * Checks that ParseMapHost returns a plain host name with an optional port unchanged and refuses
 * everything else listed, such as schemes, paths and user names.
 */
#include "core/gps/map_host.h"

#include <gtest/gtest.h>

namespace {

using core::gps::ParseMapHost;

TEST(MapHost, HostNamesWithAnOptionalPort) {
  for (const char* host :
       {"www.google.com", "maps.example.org", "localhost", "maps.example.org:8443", "10.0.0.1"}) {
    EXPECT_EQ(ParseMapHost(host), host);
  }
}

// Ports 0 and 65536 lie just outside the valid range; labels may not be empty or begin or end with
// a hyphen.
TEST(MapHost, AnythingButAHostIsRefused) {
  for (const char* text :
       {"", "http://evil.example", "https://www.google.com", "www.google.com/maps",
        "example.org:", "example.org:0", "example.org:65536", "example.org:80a", "-bad.org", "bad-.org",
        "a..b", "host name", "evil.example?x=", "user@host", ".org"}) {
    EXPECT_FALSE(ParseMapHost(text)) << text;
  }
}

}  // namespace
