#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include <nlohmann/json.hpp>

#include "crypto/volc_signature.hpp"

namespace lumen {
namespace {

using namespace crypto;

nlohmann::json vectors() {
  std::ifstream file(LUMEN_TEST_VECTORS_DIR "/volc-signature.json");
  EXPECT_TRUE(file) << "missing " LUMEN_TEST_VECTORS_DIR "/volc-signature.json";
  return nlohmann::json::parse(file);
}

// The reference's worked example with every intermediate value, a signed POST body, and
// the headers the host signs besides host and x-date.
TEST(VolcSignature, MatchesTheVectors) {
  const auto all = vectors();
  ASSERT_FALSE(all["cases"].empty());
  EXPECT_EQ(all["cases"][0]["source"].get<std::string>().rfind("published", 0), 0u) << "the worked example comes first";
  for (const auto& c : all["cases"]) {
    const std::string name = c["name"];
    const auto text = [&](const char* key) { return c[key].get<std::string>(); };
    const std::string method = text("method"), host = text("host"), path = text("path"), query = text("query"),
                      content_type = text("contentType"), body = text("body"), x_date = text("xDate");
    const std::string region = text("region"), service = text("service");
    const bool signs_hash = text("signedHeaders").find("x-content-sha256") != std::string::npos;
    EXPECT_EQ(volc_canonical_query(query), text("canonicalQuery")) << name;
    const VolcSigned done = volc_sign({method, host, path, query, content_type, body, x_date, signs_hash},
                                      text("accessKey"), text("secretKey"), {region, service});
    EXPECT_EQ(done.content_sha256, text("bodySha256")) << name;
    EXPECT_EQ(done.canonical_request, text("canonicalRequest")) << name;
    EXPECT_EQ(done.string_to_sign, text("stringToSign")) << name;
    EXPECT_EQ(done.signature, text("signature")) << name;
    EXPECT_EQ(done.authorization, text("authorization")) << name;
  }
}

TEST(VolcSignature, CanonicalQueries) {
  for (const auto& q : vectors()["queries"]) {
    EXPECT_EQ(volc_canonical_query(q["query"].get<std::string>()), q["canonical"].get<std::string>()) << q["query"];
  }
}

TEST(VolcSignature, PathsAreEncodedButKeepTheirSlashes) {
  const auto canonical_path = [](std::string_view path) {
    const VolcSigned done = volc_sign({"GET", "h", path, "", "", "", "20251218T000000Z"}, "AK", "SK", {"r", "s"});
    return done.canonical_request.substr(4, done.canonical_request.find('\n', 4) - 4);
  };
  EXPECT_EQ(canonical_path(""), "/");
  EXPECT_EQ(canonical_path("/jimeng/"), "/jimeng/");
  EXPECT_EQ(canonical_path("/a b/x~y"), "/a%20b/x~y");
}

TEST(VolcSignature, NoContentTypeIsNotSigned) {
  const VolcSigned done = volc_sign({"POST", "h", "/", "", "", "{}", "20251218T000000Z"}, "AK", "SK", {"r", "s"});
  EXPECT_NE(done.authorization.find("SignedHeaders=host;x-content-sha256;x-date,"), std::string::npos);
}

TEST(VolcSignature, TheSecretAppearsInNoField) {
  const std::string secret = "VerySecretValue==";
  const VolcSigned done =
      volc_sign({"POST", "h", "/", "Action=A", "application/json", "{}", "20251218T000000Z"}, "AK", secret, {"r", "s"});
  for (const std::string& field : {done.authorization, done.canonical_request, done.string_to_sign, done.signature}) {
    EXPECT_EQ(field.find(secret), std::string::npos);
  }
}

TEST(VolcSignature, XDateIsCompactUtc) {
  using namespace std::chrono;
  EXPECT_EQ(volc_x_date(sys_days{year{2020} / 12 / 30} + hours{8} + minutes{18} + seconds{5}), "20201230T081805Z");
}

}  // namespace
}  // namespace lumen
