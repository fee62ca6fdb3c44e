// The ARK key exchange follows GetApiKey (https://www.volcengine.com/docs/82379/1262825,
// read 2026-12-18): POST open.volcengineapi.com/?Action=GetApiKey&Version=2024-01-01
// with {DurationSeconds, ResourceType "endpoint", ResourceIds}, answered with
// {ResponseMetadata, Result: {ApiKey, ExpiredTime}} or ResponseMetadata.Error {Code, Message}.
#include "commands/ark_key_exchange.hpp"

#include <nlohmann/json.hpp>

#include "commands/volc_signed_request.hpp"
#include "crypto/digest.hpp"
#include "net/charset.hpp"
#include "net/status_text.hpp"
#include "text/json_text.hpp"

namespace lumen::commands {

namespace {

constexpr const char* kExchangeFailed = "火山方舟 AK/SK 换取 API Key 失败";

std::string without_trailing_slash(std::string base) {
  while (base.ends_with('/')) base.pop_back();
  return base;
}

// "<Code>: <Message>" from the management API's error record, else the answer's text.
std::string service_reason(const std::string& text) {
  auto parsed = text::parse_json_text(text);
  if (parsed.ok() && parsed.value().is_object()) {
    const auto& error = parsed.value().value("ResponseMetadata", nlohmann::json::object()).value("Error", nlohmann::json());
    if (error.is_object()) {
      const std::string code = error.value("Code", "");
      const std::string message = error.value("Message", "");
      if (!code.empty() || !message.empty()) return code.empty() ? message : code + ": " + message;
    }
  }
  return text;
}

}  // namespace

std::string ark_pair_id(const std::string& access_key, const std::string& secret_key) {
  return access_key + ':' + crypto::sha256_hex(secret_key);
}

Result<std::string> ark_key_for(const std::string& access_key, const std::string& secret_key,
                                const std::string& endpoint_id, const ArkKeySource& source) {
  const std::string pair_id = ark_pair_id(access_key, secret_key);
  if (auto kept = source.cache->find(pair_id, endpoint_id, source.now)) return *kept;

  const nlohmann::json body = {
      {"DurationSeconds", kArkKeySeconds}, {"ResourceType", "endpoint"}, {"ResourceIds", {endpoint_id}}};
  VolcSignedCall call;
  call.url = without_trailing_slash(source.openapi_base) + "/?Action=GetApiKey&Version=2024-01-01";
  call.method = "POST";
  call.content_type = "application/json; charset=utf-8";
  call.body = body.dump();
  call.access_key = access_key;
  call.secret_key = secret_key;
  call.scope = {"cn-beijing", "ark"};
  call.now = source.now;
  auto outcome = send_volc_signed(call, *source.limits);
  if (outcome.failure) return Error{std::string(kExchangeFailed) + ": " + outcome.failure->message};

  net::HttpResponse& response = *outcome.response;
  const std::string charset = net::charset_of(net::find_header(response.headers, "content-type").value_or(""));
  const std::string text = net::decode_body(std::move(response.body), charset);
  if (response.status < 200 || response.status > 299) {
    return Error{std::string(kExchangeFailed) + " (" + net::status_text(response.status) + "): " + service_reason(text)};
  }
  auto parsed = text::parse_json_text(text);
  const nlohmann::json result = parsed.ok() && parsed.value().is_object()
                                    ? parsed.value().value("Result", nlohmann::json::object())
                                    : nlohmann::json::object();
  const nlohmann::json key = result.is_object() ? result.value("ApiKey", nlohmann::json()) : nlohmann::json();
  if (!key.is_string() || key.get<std::string>().empty()) {
    return Error{std::string(kExchangeFailed) + ": " + service_reason(text)};
  }
  // ExpiredTime is in Unix seconds; without it the key lasts as long as was asked.
  auto expires = source.now + std::chrono::seconds(kArkKeySeconds);
  const nlohmann::json expired_time = result.value("ExpiredTime", nlohmann::json());
  if (expired_time.is_number_integer() && expired_time.get<long long>() > 0) {
    expires = std::chrono::system_clock::time_point(std::chrono::seconds(expired_time.get<long long>()));
  }
  source.cache->store(pair_id, endpoint_id, key.get<std::string>(), expires);
  return key.get<std::string>();
}

}  // namespace lumen::commands
