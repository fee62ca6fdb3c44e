#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "crypto/base64.hpp"
#include "crypto/hex.hpp"
#include "platform/random_bytes.hpp"
#include "platform/storage_key.hpp"
#include "test_support.hpp"

namespace lumen {
namespace {

TEST(Hex, LowerCaseTwoDigitsAByte) {
  EXPECT_EQ(crypto::hex_encode(""), "");
  EXPECT_EQ(crypto::hex_encode(std::string("\x00\x0f\xa5\xff", 4)), "000fa5ff");
}

TEST(RandomHexToken, HasTheAskedLengthAndDiffersEachTime) {
  const std::string first = platform::random_hex_token(24);
  EXPECT_EQ(first.size(), 48u);
  EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos) << first;
  EXPECT_NE(platform::random_hex_token(24), first);
}

TEST(StorageKey, ThirtyTwoRandomBytesInPaddedBase64KeptPrivatelyAndReused) {
  testing::TempFolder folder;
  const std::string config = folder.file("config");
  const auto created = platform::load_or_create_storage_key(config);
  ASSERT_TRUE(created.ok());
  const std::string key = created.value();
  EXPECT_EQ(key.size(), 44u);
  EXPECT_EQ(key.back(), '=');
  const auto decoded = crypto::base64_decode_strict(key);
  ASSERT_TRUE(decoded.ok());
  EXPECT_EQ(decoded.value().size(), 32u);
  EXPECT_EQ(testing::read_text(config + "/storage.key"), key);
  struct stat info {};
  ASSERT_EQ(::stat((config + "/storage.key").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  const auto again = platform::load_or_create_storage_key(config);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.value(), key);
}

}  // namespace
}  // namespace lumen
