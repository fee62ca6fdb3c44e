#include <gtest/gtest.h>

#include <chrono>

#include "commands/ark_proxy_command.hpp"
#include "crypto/digest.hpp"
#include "http_peer.hpp"
#include "test_support.hpp"

namespace lumen {
namespace {

using commands::ArkCall;
using commands::ArkEnvironment;
using testing::HttpPeer;
using testing::http_response;
using testing::PeerReply;
using testing::SeenRequest;

const std::string kUuidKey = "0f8fad5b-d9cb-469f-a165-70867728950e";

struct ArkFixture {
  explicit ArkFixture(HttpPeer::Handler handler) : peer(std::move(handler)) {
    environment.base_url = "http://127.0.0.1:" + std::to_string(peer.port());
    environment.now = [] {
      using namespace std::chrono;
      return sys_days{year{2025} / 3 / 1} + hours{8} + minutes{15} + seconds{2};
    };
    environment.log = [this](const std::string& line) { log += line + "\n"; };
  }
  HttpPeer peer;
  ArkEnvironment environment;
  std::string log;
};

ArkCall make_call(std::string endpoint, std::string body, std::optional<std::string> api_key = std::nullopt,
                  std::optional<std::string> access_key = std::nullopt,
                  std::optional<std::string> secret_key = std::nullopt, std::string method = "POST") {
  return ArkCall{std::move(endpoint), std::move(body), std::move(api_key), std::move(access_key), std::move(secret_key),
                 std::move(method), std::nullopt};
}

PeerReply ok_json(const SeenRequest&) { return {http_response(200, "OK", "{\"data\":[]}", "Content-Type: application/json\r\n")}; }

TEST(ArkProxy, BearerRoad) {
  ArkFixture ark(ok_json);
  ArkCall call = make_call("/images/generations", "{\"model\":\"m\"}", kUuidKey, "AK", "SK");
  auto answer = commands::volcano_ark_proxy(call, ark.environment);
  ASSERT_TRUE(answer.ok()) << answer.error();
  EXPECT_EQ(answer.value(), "{\"data\":[]}");
  const auto seen = ark.peer.requests().at(0);
  EXPECT_EQ(seen.method, "POST");
  EXPECT_EQ(seen.target, "/api/v3/images/generations");
  EXPECT_EQ(seen.body, "{\"model\":\"m\"}");
  EXPECT_EQ(seen.values("authorization"), std::vector<std::string>{"Bearer " + kUuidKey});
  EXPECT_EQ(seen.values("content-type"), std::vector<std::string>{"application/json"});
  EXPECT_TRUE(seen.values("x-date").empty());
  EXPECT_EQ(ark.log,
            "[VolcanoARK] 请求URL: " + ark.environment.base_url + "/api/v3/images/generations\n"
            "[VolcanoARK] 使用Bearer Token认证\n[VolcanoARK] 成功: {\"data\":[]}\n");
}

TEST(ArkProxy, StatusReadsUseGetWithoutABody) {
  ArkFixture ark(ok_json);
  ArkCall call = make_call("contents/generations/tasks/cgt-1", "{\"ignored\":true}", kUuidKey, std::nullopt, std::nullopt, "get");
  ASSERT_TRUE(commands::volcano_ark_proxy(call, ark.environment).ok());
  const auto seen = ark.peer.requests().at(0);
  EXPECT_EQ(seen.method, "GET");
  EXPECT_EQ(seen.target, "/api/v3/contents/generations/tasks/cgt-1");
  EXPECT_EQ(seen.body, "");
  EXPECT_TRUE(seen.values("content-length").empty());

  call.method = "DELETE";
  EXPECT_EQ(commands::volcano_ark_proxy(call, ark.environment).error(), "不支持的HTTP方法: DELETE");
  call.method = "GET";
  call.service = "tos";
  EXPECT_EQ(commands::volcano_ark_proxy(call, ark.environment).error(), "不支持的火山引擎服务: tos");
  EXPECT_EQ(ark.peer.requests().size(), 1u);
}

TEST(ArkProxy, NoUsableCredentialSendsNothing) {
  ArkFixture ark(ok_json);
  const std::string refusal = "未提供有效的API认证信息（BearToken或AK/SK）";
  EXPECT_EQ(commands::volcano_ark_proxy(make_call("images/generations", "{}", std::string("0123456789")), ark.environment).error(), refusal);
  EXPECT_EQ(commands::volcano_ark_proxy(make_call("images/generations", "{}", std::nullopt, "AK"), ark.environment).error(), refusal);
  EXPECT_EQ(commands::volcano_ark_proxy(make_call("images/generations", "{}", std::nullopt, std::nullopt, "SK"), ark.environment).error(),
            refusal);
  EXPECT_TRUE(ark.peer.requests().empty());
}

TEST(ArkProxy, ErrorStatusesCarryTheServiceText) {
  ArkFixture ark([](const SeenRequest& request) {
    if (request.target.ends_with("/teapot")) return PeerReply{http_response(599, "Odd", "odd")};
    if (request.target.ends_with("/plain")) return PeerReply{http_response(200, "OK", "not json")};
    return PeerReply{http_response(401, "Unauthorized", "{\"error\":{\"code\":\"AuthenticationError\"}}")};
  });
  auto denied = commands::volcano_ark_proxy(make_call("images/generations", "{}", kUuidKey), ark.environment);
  EXPECT_EQ(denied.error(), "API错误 (401 Unauthorized): {\"error\":{\"code\":\"AuthenticationError\"}}");
  EXPECT_NE(ark.log.find("[VolcanoARK] API错误 (401 Unauthorized): "), std::string::npos);
  EXPECT_EQ(commands::volcano_ark_proxy(make_call("teapot", "{}", kUuidKey), ark.environment).error(),
            "API错误 (599 <unknown status code>): odd");
  EXPECT_EQ(commands::volcano_ark_proxy(make_call("plain", "{}", kUuidKey), ark.environment).value(), "not json");
}

TEST(ArkProxy, SendFailuresAndTheAdapter) {
  ArkEnvironment environment;
  environment.base_url = "http://127.0.0.1:1";
  EXPECT_TRUE(commands::volcano_ark_proxy(make_call("images/generations", "{}", kUuidKey), environment)
                  .error()
                  .starts_with("火山引擎API请求失败: "));

  // Through the bridge: refused before any request; nothing secret on either stream.
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  auto answer = testing::call("volcano_ark_proxy",
                              {{"endpoint", "images/generations"}, {"body", "{}"}, {"apiKey", "short-key!"}, {"secretKey", "sk-hidden"}});
  const std::string out = ::testing::internal::GetCapturedStdout();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(answer.text, "未提供有效的API认证信息（BearToken或AK/SK）");
  EXPECT_EQ(out, "");
  EXPECT_EQ(err.find("short-key!"), std::string::npos);
  EXPECT_EQ(err.find("sk-hidden"), std::string::npos);
  EXPECT_NE(err.find("[VolcanoARK] 请求URL: "), std::string::npos);

  EXPECT_EQ(testing::call("volcano_ark_proxy", {{"endpoint", "x"}, {"body", "{}"}, {"method", "HEAD"}}).text,
            "不支持的HTTP方法: HEAD");
  EXPECT_EQ(testing::call("volcano_ark_proxy", {{"endpoint", "x"}}).text,
            "invalid args `body` for command `volcano_ark_proxy`: command volcano_ark_proxy missing required key body");
}

}  // namespace
}  // namespace lumen
