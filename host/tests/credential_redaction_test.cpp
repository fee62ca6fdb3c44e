#include <gtest/gtest.h>

#include "commands/ark_proxy_command.hpp"
#include "commands/proxy_command.hpp"
#include "commands/stream_proxy_command.hpp"
#include "http_peer.hpp"
#include "net/redact.hpp"
#include "stream_test_support.hpp"

namespace lumen {
namespace {

using commands::APIProxyRequest;
using testing::HttpPeer;
using testing::http_response;
using testing::PeerReply;
using testing::SeenRequest;

// Each credential a request can carry, with a value that must never be shown.
struct Credential {
  std::string header;  // empty: carried by the query parameter
  std::string value;
};

const Credential kCredentials[] = {
    {"Authorization", "Bearer sk-proj-AuthSecret0001"},
    {"x-api-key", "XApiKeySecret0002"},
    {"API-KEY", "ApiKeySecret0003"},
    {"X-Goog-Api-Key", "GoogKeySecret0004"},
    {"Cookie", "session=CookieSecret0005"},
    {"", "QuerySecret0006"},
};

std::vector<std::string> shown_parts(const Credential& credential) {
  std::vector<std::string> parts{credential.value};
  if (const auto blank = credential.value.find(' '); blank != std::string::npos) {
    parts.push_back(credential.value.substr(blank + 1));
  }
  return parts;
}

APIProxyRequest request_with(const Credential& credential, const std::string& base) {
  APIProxyRequest request{base + "/v1/models?alt=json", "POST", {}, std::string("{}"), std::nullopt};
  if (credential.header.empty()) {
    request.url = base + "/v1/models?alt=json&key=" + credential.value;
  } else {
    request.headers.emplace_back(credential.header, credential.value);
  }
  return request;
}

class NullSink : public commands::StreamSink {
 public:
  void on_head(const commands::StreamHead&) override {}
  void on_text(std::string) override {}
};

// Sends every credential through api_proxy and the streaming proxy, to a
// service that answers, one whose answer breaks off, and one that cannot be
// reached; the service gets the credential, no log line or error shows it.
TEST(CredentialRedaction, NoLogLineOrErrorTextShowsACredential) {
  HttpPeer answering([](const SeenRequest&) { return PeerReply{http_response(200, "OK", "{}")}; });
  HttpPeer breaking([](const SeenRequest&) {
    return PeerReply{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nshort"};
  });
  for (const auto& credential : kCredentials) {
    std::string log;
    std::vector<std::string> errors;
    commands::ProxyEnvironment environment;
    environment.log = [&](const std::string& line) { log += line + "\n"; };
    for (const std::string& base : {answering.url(""), breaking.url(""), std::string("http://127.0.0.1:1")}) {
      const APIProxyRequest request = request_with(credential, base);
      auto answer = commands::api_proxy(request, environment);
      if (!answer) errors.push_back(answer.error());
      NullSink sink;
      net::Cancellation cancellation;
      auto streamed = commands::stream_proxy(request, sink, cancellation, environment);
      if (!streamed) errors.push_back(streamed.error());
    }
    const auto arrived = answering.requests();
    ASSERT_GE(arrived.size(), 2u);
    for (const auto& seen : {arrived[arrived.size() - 2], arrived.back()}) {
      if (credential.header.empty()) {
        EXPECT_NE(seen.target.find("key=" + credential.value), std::string::npos);
      } else {
        EXPECT_EQ(seen.values(credential.header), std::vector<std::string>{credential.value});
      }
    }
    ASSERT_EQ(errors.size(), 4u) << credential.header;  // two broken answers, two unreachable
    EXPECT_NE(log.find("/v1/models"), std::string::npos);
    for (const auto& part : shown_parts(credential)) {
      EXPECT_EQ(log.find(part), std::string::npos) << log;
      for (const auto& error : errors) EXPECT_EQ(error.find(part), std::string::npos) << error;
    }
    if (credential.header.empty()) {
      EXPECT_NE(log.find("key=***"), std::string::npos) << log;
    }
  }
}

TEST(CredentialRedaction, TheArkProxyLogsItsUrlWithoutKeys) {
  HttpPeer peer([](const SeenRequest&) { return PeerReply{http_response(500, "Internal Server Error", "down")}; });
  commands::ArkEnvironment environment;
  environment.base_url = peer.url("");
  std::string log;
  environment.log = [&](const std::string& line) { log += line + "\n"; };
  commands::ArkCall call{"contents/generations/tasks?api_key=ArkQuerySecret01", "{}", "ArkBearerSecret-0123456789",
                         std::nullopt, std::nullopt, "GET", std::nullopt};
  auto answer = commands::volcano_ark_proxy(call, environment);
  EXPECT_EQ(answer.error(), "API错误 (500 Internal Server Error): down");
  EXPECT_NE(log.find("请求URL: " + peer.url("/api/v3/contents/generations/tasks?api_key=***")), std::string::npos) << log;
  EXPECT_EQ(log.find("ArkQuerySecret01"), std::string::npos);
  EXPECT_EQ(log.find("ArkBearerSecret"), std::string::npos);
}

TEST(Redaction, UrlsLoseTheirCredentialParametersAndUserInfo) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://api.example.com/v1/x?key=abc&alt=json", "https://api.example.com/v1/x?key=***&alt=json"},
      {"https://h/p?access_token=t1&X-Amz-Signature=s2&X-Amz-Credential=c&Expires=9",
       "https://h/p?access_token=***&X-Amz-Signature=***&X-Amz-Credential=c&Expires=9"},
      {"https://h/p?PassWord=1;client_secret=2&AUTH=3&author=4", "https://h/p?PassWord=***;client_secret=***&AUTH=***&author=***"},
      {"https://h/p?api%5Fkey=1&keep=2&flag", "https://h/p?api%5Fkey=***&keep=2&flag"},
      {"https://user:pass@h:8443/p", "https://***@h:8443/p"},
      {"https://h/cb#access_token=x&state=y", "https://h/cb#access_token=***&state=y"},
      {"https://h/p?q=a#frag", "https://h/p?q=a#frag"},
      {"not a url ?token=x", "not a url ?token=***"},
  };
  for (const auto& [url, expected] : cases) EXPECT_EQ(net::redact_url(url), expected) << url;
  for (const char* name : {"Authorization", "x-api-key", "API-KEY", "x-goog-api-key", "cookie"}) {
    EXPECT_TRUE(net::is_credential_header(name)) << name;
  }
  for (const char* name : {"Content-Type", "X-Request-Id", "Set-Cookie2x", "Accept"}) {
    EXPECT_FALSE(net::is_credential_header(name)) << name;
  }
}

TEST(Redaction, TextsLoseUrlsCredentialsAndTheRequestsOwnValues) {
  const net::Redactor redact("https://h/p?token=tok%2Bvalue", {{"Authorization", "Bearer bearer-secret"},
                                                               {"Cookie", "sid=cookie-secret"},
                                                               {"X-Trace", "trace-visible"}});
  EXPECT_EQ(redact("Failed for https://h/p?token=tok%2Bvalue: refused"), "Failed for https://h/p?token=***: refused");
  EXPECT_EQ(redact("echo: bearer-secret / tok+value / sid=cookie-secret / trace-visible"),
            "echo: *** / *** / *** / trace-visible");
  EXPECT_EQ(redact("redirect to \"http://x/y?sig=1&signature=2\" refused"), "redirect to \"http://x/y?sig=1&signature=***\" refused");
  EXPECT_EQ(redact("no urls here"), "no urls here");
}

}  // namespace
}  // namespace lumen
