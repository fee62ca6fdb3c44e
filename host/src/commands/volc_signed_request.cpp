#include "commands/volc_signed_request.hpp"

#include <string_view>

#include "net/url_parts.hpp"

namespace lumen::commands {

namespace {

struct Target {
  std::string host;  // as the Host header names it
  std::string path;
  std::string query;
};

Target target_of(const std::string& url) {
  Target target;
  const net::UrlParse parsed = net::parse_url(url);
  if (parsed.parts) {
    target.host = parsed.parts->port.empty() ? parsed.parts->host : parsed.parts->host + ":" + parsed.parts->port;
  }
  std::string_view rest(url);
  const std::size_t scheme_end = rest.find("://");
  rest = scheme_end == std::string_view::npos ? std::string_view() : rest.substr(scheme_end + 3);
  const std::size_t authority_end = rest.find_first_of("/?#");
  rest = authority_end == std::string_view::npos ? std::string_view() : rest.substr(authority_end);
  rest = rest.substr(0, rest.find('#'));
  const std::size_t question = rest.find('?');
  target.path = std::string(rest.substr(0, question));
  if (question != std::string_view::npos) target.query = std::string(rest.substr(question + 1));
  return target;
}

}  // namespace

net::FetchOutcome send_volc_signed(const VolcSignedCall& call, const net::HttpLimits& limits) {
  const Target target = target_of(call.url);
  const std::string x_date = crypto::volc_x_date(call.now);
  const crypto::VolcSigned done = crypto::volc_sign(
      {call.method, target.host, target.path, target.query, call.content_type, call.body, x_date}, call.access_key,
      call.secret_key, call.scope);
  net::HttpRequest request;
  request.url = call.url;
  request.method = call.method;
  request.headers = {{"Content-Type", call.content_type},
                     {"Host", target.host},
                     {"X-Date", x_date},
                     {"X-Content-Sha256", done.content_sha256},
                     {"Authorization", done.authorization}};
  if (call.method != "GET") request.body = call.body;
  return net::fetch(request, limits);
}

}  // namespace lumen::commands
