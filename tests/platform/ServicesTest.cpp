#include "platform/Services.h"

#include <gtest/gtest.h>

namespace sm {
namespace {

// The device services open these for content links; anything else could start a program or
// open a local file.
TEST(Services, OnlyWebAndStoreAddressesAreOpenable) {
  struct Case {
    const char* address;
    bool openable;
  };
  const Case cases[] = {
      {"https://example.org/a", true},
      {"http://example.org", true},
      {"market://details?id=x", true},
      {"itms-apps://apps.example.org/app/1", true},
      {"", false},
      {"https:/example.org", false},
      {"HTTPS://example.org", false},
      {" https://example.org", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"/usr/bin/calc", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(isOpenableAddress(c.address), c.openable) << '"' << c.address << '"';
}

}  // namespace
}  // namespace sm
