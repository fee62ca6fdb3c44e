// The access-key pair: exchanged for a short-lived ARK key (kept until shortly before
// it ends), and Jimeng's visual API signed per request. The secret is sent nowhere.
#include <gtest/gtest.h>

#include <chrono>

#include <nlohmann/json.hpp>

#include "commands/ark_proxy_command.hpp"
#include "crypto/volc_signature.hpp"
#include "http_peer.hpp"

namespace lumen {
namespace {

using commands::ArkCall;
using testing::HttpPeer;
using testing::http_response;
using testing::PeerReply;
using testing::SeenRequest;

const std::string kAccessKey = "AKLTpairaccess";
const std::string kSecret = "U2VjcmV0LW5vdC10by1sZWF2ZQ==";
const std::string kIssuedKey = "issued-short-lived-key-0001";
const std::string kEndpoint = "ep-20250301000000-abcde";

std::chrono::system_clock::time_point march_first() {
  using namespace std::chrono;
  return sys_days{year{2025} / 3 / 1} + hours{8} + minutes{15} + seconds{2};
}

PeerReply json_reply(int status, const std::string& reason, const nlohmann::json& body) {
  return {http_response(status, reason, body.dump(), "Content-Type: application/json\r\n")};
}

// One peer stands in for the three Volcengine hosts, told apart by path.
struct Volc {
  explicit Volc(HttpPeer::Handler handler) : peer(std::move(handler)) {
    const std::string origin = "http://127.0.0.1:" + std::to_string(peer.port());
    environment.base_url = origin;
    environment.openapi_base_url = origin + "/open";
    environment.visual_base_url = origin + "/visual";
    environment.now = [this] { return clock; };
    environment.log = [this](const std::string& line) { log += line + "\n"; };
    environment.keys = &keys;
  }
  std::vector<SeenRequest> exchanges() const {
    std::vector<SeenRequest> found;
    for (const auto& r : peer.requests()) if (r.target.starts_with("/open")) found.push_back(r);
    return found;
  }
  HttpPeer peer;
  commands::ArkKeyCache keys;
  commands::ArkEnvironment environment;
  std::chrono::system_clock::time_point clock = march_first();
  std::string log;
};

long long unix_seconds(std::chrono::system_clock::time_point when) {
  return std::chrono::duration_cast<std::chrono::seconds>(when.time_since_epoch()).count();
}

PeerReply service(const SeenRequest& request) {
  if (request.target.starts_with("/open")) {
    return json_reply(200, "OK", {{"ResponseMetadata", {{"Action", "GetApiKey"}, {"Version", "2024-01-01"}}},
                                  {"Result", {{"ApiKey", kIssuedKey}, {"ExpiredTime", unix_seconds(march_first()) + 86400}}}});
  }
  if (request.values("authorization") != std::vector<std::string>{"Bearer " + kIssuedKey}) {
    return json_reply(401, "Unauthorized", {{"error", {{"code", "AuthenticationError"}, {"message", "bad key"}}}});
  }
  return json_reply(200, "OK", {{"id", "cgt-1"}});
}

ArkCall pair_call(std::string endpoint, std::string body, std::string method = "POST") {
  ArkCall call;
  call.endpoint = std::move(endpoint);
  call.body = std::move(body);
  call.access_key = kAccessKey;
  call.secret_key = kSecret;
  call.method = std::move(method);
  return call;
}

TEST(ArkPairRoad, ExchangesOnceThenCallsWithTheIssuedKey) {
  Volc volc(service);
  const std::string body = R"({"model":")" + kEndpoint + R"(","content":[{"type":"text","text":"waves"}]})";
  ASSERT_TRUE(commands::volcano_ark_proxy(pair_call("contents/generations/tasks", body), volc.environment).ok()) << volc.log;
  ArkCall read = pair_call("contents/generations/tasks/cgt-1", "", "GET");
  read.model = kEndpoint;  // a read has no body to name the endpoint
  ASSERT_TRUE(commands::volcano_ark_proxy(read, volc.environment).ok()) << volc.log;

  const auto exchanges = volc.exchanges();
  ASSERT_EQ(exchanges.size(), 1u);
  const SeenRequest& exchange = exchanges[0];
  EXPECT_EQ(exchange.method, "POST");
  EXPECT_EQ(exchange.target, "/open/?Action=GetApiKey&Version=2024-01-01");
  EXPECT_EQ(nlohmann::json::parse(exchange.body),
            (nlohmann::json{{"DurationSeconds", 86400}, {"ResourceType", "endpoint"}, {"ResourceIds", {kEndpoint}}}));
  // The signature is the one the reference's algorithm gives for exactly what was sent.
  const std::string host = "127.0.0.1:" + std::to_string(volc.peer.port());
  const auto expected = crypto::volc_sign({"POST", host, "/open/", "Action=GetApiKey&Version=2024-01-01",
                                           "application/json; charset=utf-8", exchange.body, "20250301T081502Z"},
                                          kAccessKey, kSecret, {"cn-beijing", "ark"});
  EXPECT_EQ(exchange.values("authorization"), std::vector<std::string>{expected.authorization});
  EXPECT_EQ(exchange.values("x-date"), std::vector<std::string>{"20250301T081502Z"});
  EXPECT_EQ(exchange.values("x-content-sha256"), std::vector<std::string>{expected.content_sha256});

  const auto all = volc.peer.requests();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[2].method, "GET");
  EXPECT_EQ(all[2].target, "/api/v3/contents/generations/tasks/cgt-1");
  for (const auto& seen : all) {
    for (const auto& [name, value] : seen.headers) EXPECT_EQ(value.find(kSecret), std::string::npos) << name;
    EXPECT_EQ(seen.body.find(kSecret), std::string::npos);
  }
  for (const std::string& hidden : {kSecret, kIssuedKey, kAccessKey}) {
    EXPECT_EQ(volc.log.find(hidden), std::string::npos) << hidden;
  }
}

TEST(ArkPairRoad, AKeyIsRenewedHalfAnHourBeforeItEnds) {
  Volc volc(service);
  const std::string body = R"({"model":")" + kEndpoint + R"("})";
  ASSERT_TRUE(commands::volcano_ark_proxy(pair_call("images/generations", body), volc.environment).ok());
  volc.clock += std::chrono::hours(23);
  ASSERT_TRUE(commands::volcano_ark_proxy(pair_call("images/generations", body), volc.environment).ok());
  EXPECT_EQ(volc.exchanges().size(), 1u);
  volc.clock += std::chrono::minutes(31);
  ASSERT_TRUE(commands::volcano_ark_proxy(pair_call("images/generations", body), volc.environment).ok());
  EXPECT_EQ(volc.exchanges().size(), 2u);
}

TEST(ArkPairRoad, ARefusedKeyIsAskedForAgainNextTime) {
  int model_calls = 0;
  Volc volc([&](const SeenRequest& request) {
    if (!request.target.starts_with("/open") && ++model_calls == 1) {
      return json_reply(401, "Unauthorized", {{"error", {{"code", "AuthenticationError"}, {"message", "revoked"}}}});
    }
    return service(request);
  });
  const std::string body = R"({"model":")" + kEndpoint + R"("})";
  const auto refused = commands::volcano_ark_proxy(pair_call("images/generations", body), volc.environment);
  EXPECT_TRUE(refused.error().starts_with("API错误 (401 Unauthorized): ")) << refused.error();
  ASSERT_TRUE(commands::volcano_ark_proxy(pair_call("images/generations", body), volc.environment).ok());
  EXPECT_EQ(volc.exchanges().size(), 2u);
}

TEST(ArkPairRoad, RefusalsNameTheReasonAndNoCredential) {
  Volc volc([](const SeenRequest& request) {
    if (request.target.starts_with("/open")) {
      return json_reply(401, "Unauthorized",
                        {{"ResponseMetadata", {{"Action", "GetApiKey"},
                                               {"Error", {{"CodeN", 100010}, {"Code", "SignatureDoesNotMatch"},
                                                          {"Message", "The request signature we calculated does not match"}}}}}});
    }
    return service(request);
  });
  const auto failed = commands::volcano_ark_proxy(
      pair_call("images/generations", R"({"model":")" + kEndpoint + R"("})"), volc.environment);
  EXPECT_EQ(failed.error(),
            "火山方舟 AK/SK 换取 API Key 失败 (401 Unauthorized): SignatureDoesNotMatch: The request signature we "
            "calculated does not match");
  EXPECT_EQ(volc.peer.requests().size(), 1u);  // no model call without a key

  // A model id is not an endpoint: the management API issues keys per endpoint only.
  const auto model = commands::volcano_ark_proxy(
      pair_call("images/generations", R"({"model":"doubao-seedream-4-5-251128"})"), volc.environment);
  EXPECT_EQ(model.error(), "火山方舟 AK/SK 只能调用推理接入点（ep-…），模型 ID 请改用 API Key: doubao-seedream-4-5-251128");
  EXPECT_EQ(commands::volcano_ark_proxy(pair_call("contents/generations/tasks/cgt-1", "", "GET"), volc.environment).error(),
            "火山方舟 AK/SK 需要推理接入点 ID（ep-…）");
  EXPECT_EQ(volc.peer.requests().size(), 1u);
  for (const std::string& text : {failed.error(), model.error(), volc.log}) {
    EXPECT_EQ(text.find(kSecret), std::string::npos);
  }
}

TEST(JimengVisualRoad, SignsEachRequestForCnNorthCv) {
  Volc volc([](const SeenRequest&) {
    return json_reply(200, "OK", {{"code", 10000}, {"data", {{"task_id", "7392616336519610409"}}}, {"message", "Success"}});
  });
  ArkCall call = pair_call("?Action=CVSync2AsyncSubmitTask&Version=2022-08-31", R"({"req_key":"jimeng_t2i_v40","prompt":"cat"})");
  call.service = "visual";
  call.api_key = "an-api-key-that-visual-does-not-take";
  const auto answer = commands::volcano_ark_proxy(call, volc.environment);
  ASSERT_TRUE(answer.ok()) << answer.error();
  EXPECT_NE(answer.value().find("7392616336519610409"), std::string::npos);

  const auto seen = volc.peer.requests().at(0);
  EXPECT_EQ(seen.method, "POST");
  EXPECT_EQ(seen.target, "/visual/?Action=CVSync2AsyncSubmitTask&Version=2022-08-31");
  EXPECT_EQ(seen.body, call.body);
  const std::string host = "127.0.0.1:" + std::to_string(volc.peer.port());
  const auto expected = crypto::volc_sign({"POST", host, "/visual/", "Action=CVSync2AsyncSubmitTask&Version=2022-08-31",
                                           "application/json", call.body, "20250301T081502Z"},
                                          kAccessKey, kSecret, {"cn-north-1", "cv"});
  EXPECT_EQ(seen.values("authorization"), std::vector<std::string>{expected.authorization});
  for (const auto& [name, value] : seen.headers) EXPECT_EQ(value.find(kSecret), std::string::npos) << name;

  ArkCall no_pair = call;
  no_pair.secret_key.reset();
  EXPECT_EQ(commands::volcano_ark_proxy(no_pair, volc.environment).error(), "未提供有效的API认证信息（BearToken或AK/SK）");
  EXPECT_EQ(volc.peer.requests().size(), 1u);
}

TEST(JimengVisualRoad, ARefusalCarriesTheServiceText) {
  Volc volc([](const SeenRequest&) {
    return json_reply(400, "Bad Request", {{"code", 50413}, {"data", nullptr}, {"message", "Post Text Risk Not Pass"}});
  });
  ArkCall call = pair_call("?Action=CVSync2AsyncSubmitTask&Version=2022-08-31", R"({"req_key":"jimeng_t2i_v40","prompt":"x"})");
  call.service = "visual";
  const auto refused = commands::volcano_ark_proxy(call, volc.environment);
  EXPECT_EQ(refused.error(), R"(API错误 (400 Bad Request): {"code":50413,"data":null,"message":"Post Text Risk Not Pass"})");
}

}  // namespace
}  // namespace lumen
