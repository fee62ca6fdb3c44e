#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include <nlohmann/json.hpp>

#include "crypto/ark_signature.hpp"
#include "crypto/digest.hpp"

namespace lumen {
namespace {

using namespace crypto;

// The vectors the page's signer checks too, so both sign the same way.
TEST(ArkSignature, MatchesTheSharedVectors) {
  std::ifstream file(LUMEN_TEST_VECTORS_DIR "/ark-signature.json");
  ASSERT_TRUE(file) << "missing " LUMEN_TEST_VECTORS_DIR "/ark-signature.json";
  const auto vectors = nlohmann::json::parse(file);
  ASSERT_FALSE(vectors["cases"].empty());
  for (const auto& c : vectors["cases"]) {
    const std::string name = c["name"];
    const std::chrono::system_clock::time_point when{std::chrono::seconds{c["unixSeconds"].get<std::int64_t>()}};
    EXPECT_EQ(ark_x_date(when), c["xDate"]) << name;
    const std::string path = ark_signing_path(c["endpoint"].get<std::string>());
    EXPECT_EQ(path, c["signingPath"]) << name;
    const std::string body_hash = sha256_hex(c["body"].get<std::string>());
    EXPECT_EQ(body_hash, c["bodySha256"]) << name;
    const std::string to_sign = ark_string_to_sign(c["method"].get<std::string>(), path, c["xDate"].get<std::string>(), body_hash);
    EXPECT_EQ(to_sign, c["stringToSign"]) << name;
    const std::string signature = ark_signature(c["secretKey"].get<std::string>(), to_sign);
    EXPECT_EQ(signature, c["signature"]) << name;
    EXPECT_EQ(ark_authorization(c["accessKey"].get<std::string>(), signature), c["authorization"]) << name;
  }
}

}  // namespace
}  // namespace lumen
