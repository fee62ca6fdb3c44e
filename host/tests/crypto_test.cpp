#include <gtest/gtest.h>

#include "crypto/base64.hpp"
#include "crypto/digest.hpp"
#include "crypto/hex.hpp"

namespace lumen {
namespace {

using namespace crypto;

TEST(Digest, KnownAnswers) {
  EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256_hex(R"({"model":"m","prompt":"cat"})"),
            "84578e37703a6632ee435533f4d128e49704412e4db4fd0d38ccaee0ab4d0984");
  // RFC 4231 test case 2.
  EXPECT_EQ(hex_encode(hmac_sha256("Jefe", "what do ya want for nothing?")),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  EXPECT_EQ(hmac_sha256("", "").size(), 32u);
}

TEST(Base64, EncodesWithPadding) {
  EXPECT_EQ(base64_encode(""), "");
  EXPECT_EQ(base64_encode("f"), "Zg==");
  EXPECT_EQ(base64_encode("fo"), "Zm8=");
  EXPECT_EQ(base64_encode("foo"), "Zm9v");
  EXPECT_EQ(base64_encode("\xff\xfe"), "//4=");
}

TEST(Base64, StrictDecoderTable) {
  struct Case {
    const char* text;
    bool ok;
    std::string decoded_or_error;
  };
  const Case cases[] = {
      {"", true, ""},
      {"Zg==", true, "f"},
      {"Zm8=", true, "fo"},
      {"Zm9vYmFy", true, "foobar"},
      {"//4=", true, "\xff\xfe"},
      {"Zg", false, "Invalid input length 2."},
      {"Zm9vYg", false, "Invalid input length 6."},
      {"QR==", false, "Invalid last symbol 'R', offset 1."},
      {"Zh==", false, "Invalid last symbol 'h', offset 1."},
      {"Zm9=", false, "Invalid last symbol '9', offset 2."},
      {"Zm9v\nYmFy", false, "Invalid symbol 0x0A, offset 4."},
      {"Zm9v YmFy", false, "Invalid symbol 0x20, offset 4."},
      {"data:image/png;base64,Zg==", false, "Invalid symbol ':', offset 4."},
      {"Zm-_", false, "Invalid symbol '-', offset 2."},
      {"Z=g=", false, "Invalid symbol '=', offset 1."},
      {"Z===", false, "Invalid padding."},
      {"====", false, "Invalid padding."},
      // Faults after whole groups of four are named at their place in the whole text.
      {"Zm9vYmFyQR==", false, "Invalid last symbol 'R', offset 9."},
      {"Zm9vYmFy Zg==", false, "Invalid symbol 0x20, offset 8."},
      {"Zm9vYm=y", false, "Invalid symbol '=', offset 6."},
      {"Zm9vYmFyZg", false, "Invalid input length 10."},
      {"Zm9vYmFyZ===", false, "Invalid padding."},
  };
  for (const auto& c : cases) {
    auto decoded = base64_decode_strict(c.text);
    ASSERT_EQ(decoded.ok(), c.ok) << c.text;
    EXPECT_EQ(decoded.ok() ? decoded.value() : decoded.error(), c.decoded_or_error) << c.text;
  }
  std::string bytes;
  for (int length = 0; length < 300; ++length) {
    ASSERT_EQ(base64_decode_strict(base64_encode(bytes)).value(), bytes) << length;
    bytes += static_cast<char>(length * 37);
  }
}

}  // namespace
}  // namespace lumen
