#include <gtest/gtest.h>

#include <string>

#include "net/charset.hpp"
#include "text/lossy_utf8.hpp"
#include "text/utf8.hpp"

namespace lumen {
namespace {

struct Utf8Case {
  const char* name;
  std::string bytes;
  bool valid;
  std::string lossy;  // each maximal malformed start becomes one U+FFFD
};

const std::string R = "\xEF\xBF\xBD";

TEST(Utf8, StrictCheckAndLossyDecodingAgree) {
  const Utf8Case cases[] = {
      {"empty", "", true, ""},
      {"ASCII", "plain text", true, "plain text"},
      {"two, three and four bytes", "\xC3\xA9\xE4\xBD\xA0\xF0\x9F\x98\x80", true, "\xC3\xA9\xE4\xBD\xA0\xF0\x9F\x98\x80"},
      {"highest scalar", "\xF4\x8F\xBF\xBF", true, "\xF4\x8F\xBF\xBF"},
      {"lone continuation", "a\x80" "b", false, "a" + R + "b"},
      {"overlong two bytes", "\xC0\xAF", false, R + R},
      {"overlong three bytes", "\xE0\x80\xAF", false, R + R + R},
      {"overlong four bytes", "\xF0\x80\x80\xAF", false, R + R + R + R},
      {"surrogate", "\xED\xA0\x80", false, R + R + R},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false, R + R + R + R},
      {"never a lead byte", "\xF5\xFF", false, R + R},
      {"cut off at the end", "a\xF0\x9F\x98", false, "a" + R},
      {"cut off before another", "\xE4\xBD" "a\xC3", false, R + "a" + R},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text::is_valid_utf8(c.bytes), c.valid) << c.name;
    EXPECT_EQ(text::to_utf8_lossy(c.bytes), c.lossy) << c.name;
    EXPECT_EQ(net::lossy_utf8(c.bytes), c.lossy) << c.name;
  }
}

}  // namespace
}  // namespace lumen
