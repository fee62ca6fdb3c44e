#include "commands/proxy_command.hpp"

#include <map>

#include "net/charset.hpp"
#include "net/header_rules.hpp"
#include "net/json_string.hpp"
#include "text/ascii_case.hpp"
#include "text/unicode_case.hpp"

namespace lumen::commands {

namespace {

constexpr const char* kBadMethod = "不支持的HTTP方法: ";
constexpr const char* kRequestFailed = "API请求失败: ";
constexpr const char* kReadFailed = "读取响应失败: ";
constexpr const char* kRecord = "struct APIProxyRequest";

Error type_error(const nlohmann::json& found, const std::string& wanted) {
  return Error{invalid_type_text(found, wanted)};
}

Result<std::string> read_text_field(const nlohmann::json& value) {
  if (!value.is_string()) return type_error(value, "a string");
  return value.get<std::string>();
}

Result<std::optional<std::string>> read_optional_text(const nlohmann::json& value) {
  if (value.is_null()) return std::optional<std::string>();
  auto text = read_text_field(value);
  if (!text) return Error{text.error()};
  return std::optional<std::string>(std::move(text).value());
}

Result<std::vector<std::pair<std::string, std::string>>> read_headers(const nlohmann::json& value) {
  std::vector<std::pair<std::string, std::string>> headers;
  if (value.is_null()) return headers;
  if (!value.is_object()) return type_error(value, "a map");
  for (const auto& [name, header_value] : value.items()) {
    if (!header_value.is_string()) return type_error(header_value, "a string");
    headers.emplace_back(name, header_value.get<std::string>());
  }
  return headers;
}

Result<APIProxyRequest> assemble(const nlohmann::json* url, const nlohmann::json* method, const nlohmann::json* headers,
                                 const nlohmann::json* body) {
  if (url == nullptr) return Error{"missing field `url`"};
  if (method == nullptr) return Error{"missing field `method`"};
  APIProxyRequest request;
  auto url_text = read_text_field(*url);
  if (!url_text) return Error{url_text.error()};
  request.url = std::move(url_text).value();
  auto method_text = read_text_field(*method);
  if (!method_text) return Error{method_text.error()};
  request.method = std::move(method_text).value();
  if (headers != nullptr) {
    auto read = read_headers(*headers);
    if (!read) return Error{read.error()};
    request.headers = std::move(read).value();
  }
  if (body != nullptr) {
    auto read = read_optional_text(*body);
    if (!read) return Error{read.error()};
    request.body = std::move(read).value();
  }
  return request;
}

const nlohmann::json* field(const nlohmann::json& record, const char* key) {
  auto it = record.find(key);
  return it == record.end() ? nullptr : &*it;
}

}  // namespace

Result<APIProxyRequest> read_api_proxy_request(const nlohmann::json& value) {
  if (value.is_object()) {
    return assemble(field(value, "url"), field(value, "method"), field(value, "headers"), field(value, "body"));
  }
  if (value.is_array()) {
    if (value.size() != 4) {
      return Error{"invalid length " + std::to_string(value.size()) + ", expected " + kRecord + " with 4 elements"};
    }
    return assemble(&value[0], &value[1], &value[2], &value[3]);
  }
  return type_error(value, kRecord);
}

std::optional<std::string> proxy_method(const std::string& method) {
  // Full Unicode upper-casing, so "poſt" or "poﬆ" is POST as well.
  const std::string upper = text::to_upper_unicode(method);
  for (const char* allowed : {"GET", "POST", "PUT", "DELETE", "PATCH"}) {
    if (upper == allowed) return upper;
  }
  return std::nullopt;
}

Result<APIProxyResponse> api_proxy(const APIProxyRequest& request, const net::HttpLimits& limits) {
  const auto method = proxy_method(request.method);
  if (!method) return Error{kBadMethod + request.method};

  net::HttpRequest outgoing;
  outgoing.url = request.url;
  outgoing.method = *method;
  outgoing.headers = request.headers;
  if (request.body) {
    outgoing.headers.emplace_back("Content-Type", "application/json");
    outgoing.body = std::string_view(*request.body);
  }

  auto outcome = net::fetch(outgoing, limits);
  if (outcome.failure) {
    const bool reading = outcome.failure->stage == net::HttpStage::Body;
    return Error{(reading ? kReadFailed : kRequestFailed) + outcome.failure->message};
  }
  net::HttpResponse& response = *outcome.response;

  APIProxyResponse answer;
  answer.status = static_cast<std::uint16_t>(response.status);
  for (const auto& [name, value] : response.headers) {
    if (!net::is_header_name(name) || !net::is_plain_ascii_value(value)) continue;
    answer.headers[text::to_lower_ascii(name)] = value;  // a later header of the same name wins
  }
  const std::string charset = net::charset_of(net::find_header(response.headers, "content-type").value_or(""));
  answer.body = net::decode_body(std::move(response.body), charset);
  return answer;
}

std::string api_proxy_answer_text(const APIProxyResponse& response) {
  std::string text;
  text.reserve(response.body.size() + response.body.size() / 16 + 256);
  text += "{\"status\":" + std::to_string(response.status) + ",\"headers\":{";
  bool first = true;
  for (const auto& [name, value] : response.headers) {
    if (!first) text += ',';
    first = false;
    net::append_json_string(text, name);
    text += ':';
    net::append_json_string(text, value);
  }
  text += "},\"body\":";
  net::append_json_string(text, response.body);
  text += '}';
  return text;
}

CommandAnswer api_proxy_command(const CommandArgs& args) {
  auto request = read_api_proxy_request(args.raw("request"));
  if (!request) args.refuse("request", request.error());
  auto answer = api_proxy(request.value());
  if (!answer) return CommandAnswer::error(answer.error());
  return CommandAnswer{CommandAnswer::Kind::Json, api_proxy_answer_text(answer.value()), nullptr};
}

}  // namespace lumen::commands
