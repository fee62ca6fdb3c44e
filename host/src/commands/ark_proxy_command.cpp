#include "commands/ark_proxy_command.hpp"

#include <cctype>
#include <cstdlib>
#include <iostream>

#include <nlohmann/json.hpp>

#include "commands/ark_key_exchange.hpp"
#include "commands/volc_signed_request.hpp"
#include "net/charset.hpp"
#include "net/json_string.hpp"
#include "net/redact.hpp"
#include "net/status_text.hpp"
#include "text/json_text.hpp"

namespace lumen::commands {

namespace {

constexpr const char* kPrefix = "[VolcanoARK] ";
constexpr const char* kNoCredentials = "未提供有效的API认证信息（BearToken或AK/SK）";
constexpr const char* kSendFailed = "火山引擎API请求失败: ";
constexpr const char* kReadFailed = "读取响应失败: ";
constexpr const char* kBadMethod = "不支持的HTTP方法: ";
constexpr const char* kBadService = "不支持的火山引擎服务: ";
constexpr const char* kNoEndpointId = "火山方舟 AK/SK 需要推理接入点 ID（ep-…）";
constexpr const char* kNotAnEndpoint =
    "火山方舟 AK/SK 只能调用推理接入点（ep-…），模型 ID 请改用 API Key: ";
constexpr std::size_t kShortestBearerKey = 11;

std::string without_trailing_slash(std::string base) {
  while (base.ends_with('/')) base.pop_back();
  return base;
}

// Cleans log lines and error texts of the call's URL parameters and keys, the
// short-lived key issued for the pair included.
net::Redactor call_redactor(const ArkCall& call, const std::string& url, const std::string& issued_key = {}) {
  net::HeaderList credentials;
  for (const auto* key : {&call.api_key, &call.access_key, &call.secret_key}) {
    if (*key) credentials.emplace_back("Authorization", **key);
  }
  if (!issued_key.empty()) credentials.emplace_back("Authorization", issued_key);
  return net::Redactor(url, credentials);
}

std::string_view trim_endpoint(std::string_view endpoint) {
  while (endpoint.starts_with('/')) endpoint.remove_prefix(1);
  return endpoint;
}

// The endpoint a model call names: the given one, else the body's "model".
std::string endpoint_id_of(const ArkCall& call) {
  if (call.model && !call.model->empty()) return *call.model;
  auto parsed = text::parse_json_text(call.body);
  if (parsed.ok() && parsed.value().is_object()) {
    const auto model = parsed.value().value("model", nlohmann::json());
    if (model.is_string()) return model.get<std::string>();
  }
  return {};
}

// The answer's text, or the command's failure for a transport failure or a status outside 2xx.
Result<std::string> answer_of(net::FetchOutcome outcome, const std::function<void(const std::string&)>& log,
                              const net::Redactor& redact, long* status_seen = nullptr) {
  if (outcome.failure) {
    const bool reading = outcome.failure->stage == net::HttpStage::Body;
    return Error{redact((reading ? kReadFailed : kSendFailed) + outcome.failure->message)};
  }
  net::HttpResponse& response = *outcome.response;
  if (status_seen) *status_seen = response.status;
  const std::string charset = net::charset_of(net::find_header(response.headers, "content-type").value_or(""));
  std::string text = net::decode_body(std::move(response.body), charset);
  if (response.status >= 200 && response.status <= 299) {
    log("成功: " + text);
    return text;
  }
  const std::string failure = "API错误 (" + net::status_text(response.status) + "): " + text;
  log(failure);
  return Error{redact(failure)};
}

}  // namespace

ArkEnvironment host_ark_environment() {
  static ArkKeyCache keys;
  ArkEnvironment environment;
  environment.keys = &keys;
#ifdef LUMEN_TEST_SERVICES
  // Test builds only: the desktop tests point the host at the local fake services.
  const auto take = [](const char* name, std::string& base) {
    if (const char* value = std::getenv(name); value != nullptr && *value != '\0') base = value;
  };
  take("LUMEN_ARK_BASE_URL", environment.base_url);
  take("LUMEN_VOLC_OPENAPI_BASE_URL", environment.openapi_base_url);
  take("LUMEN_VOLC_VISUAL_BASE_URL", environment.visual_base_url);
#endif
  environment.log = [](const std::string& line) { std::cerr << line << '\n' << std::flush; };
  return environment;
}

Result<std::string> volcano_ark_proxy(const ArkCall& call, const ArkEnvironment& environment) {
  const bool visual = call.service == "visual";
  const std::string url = visual
                              ? without_trailing_slash(environment.visual_base_url) + "/" + std::string(trim_endpoint(call.endpoint))
                              : without_trailing_slash(environment.base_url) + "/api/v3/" + std::string(trim_endpoint(call.endpoint));
  net::Redactor redact = call_redactor(call, url);
  auto log = [&](const std::string& line) {
    if (environment.log) environment.log(redact(kPrefix + line));
  };
  std::string method = call.method;
  for (char& c : method) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (method != "POST" && method != "GET") return Error{kBadMethod + call.method};
  if (call.service != "ark" && call.service != "visual") return Error{kBadService + call.service};
  const bool sends_body = method == "POST";
  const std::string_view body = sends_body ? std::string_view(call.body) : std::string_view();
  const bool has_pair = call.access_key && call.secret_key;

  if (visual) {
    log("请求URL: " + url);
    if (!has_pair) return Error{kNoCredentials};
    log("使用火山引擎签名认证 (cv)");
    VolcSignedCall signed_call{url, method, "application/json", std::string(body), *call.access_key, *call.secret_key,
                               {"cn-north-1", "cv"}, environment.now()};
    return answer_of(send_volc_signed(signed_call, environment.limits), log, redact);
  }

  log("请求URL: " + url);

  std::string bearer;
  std::string endpoint_id;
  if (call.api_key && call.api_key->size() >= kShortestBearerKey) {
    log("使用Bearer Token认证");
    bearer = *call.api_key;
  } else if (!has_pair) {
    return Error{kNoCredentials};
  } else {
    endpoint_id = endpoint_id_of(call);
    if (endpoint_id.empty()) return Error{kNoEndpointId};
    if (!endpoint_id.starts_with("ep-")) return Error{kNotAnEndpoint + endpoint_id};
    log("使用AK/SK换取的临时API Key认证: " + endpoint_id);
    ArkKeyCache fallback;
    auto key = ark_key_for(*call.access_key, *call.secret_key, endpoint_id,
                           {environment.openapi_base_url, environment.now(), &environment.limits,
                            environment.keys ? environment.keys : &fallback});
    if (!key) {
      log(key.error());
      return Error{redact(key.error())};
    }
    bearer = key.value();
    redact = call_redactor(call, url, bearer);
  }

  net::HttpRequest request;
  request.url = url;
  request.method = method;
  if (sends_body) request.body = body;
  request.headers = {{"Content-Type", "application/json"}, {"Authorization", "Bearer " + bearer}};
  long status = 0;
  auto answer = answer_of(net::fetch(request, environment.limits), log, redact, &status);
  // A refused short-lived key is not handed out again: the next call asks for a new one.
  if (status == 401 && !endpoint_id.empty() && environment.keys) {
    environment.keys->forget(ark_pair_id(*call.access_key, *call.secret_key), endpoint_id);
  }
  return answer;
}

CommandAnswer volcano_ark_proxy_command(const CommandArgs& args) {
  ArkCall call;
  call.endpoint = args.text("endpoint");
  call.body = args.text("body");
  call.api_key = args.optional_text("apiKey");
  call.access_key = args.optional_text("accessKey");
  call.secret_key = args.optional_text("secretKey");
  call.method = args.optional_text("method").value_or("POST");
  call.model = args.optional_text("model");
  call.service = args.optional_text("service").value_or("ark");
  auto answer = volcano_ark_proxy(call, host_ark_environment());
  if (!answer) return CommandAnswer::error(answer.error());
  return CommandAnswer{CommandAnswer::Kind::Json, net::json_string(answer.value()), nullptr};
}

}  // namespace lumen::commands
