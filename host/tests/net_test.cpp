#include <gtest/gtest.h>

#include "http_peer.hpp"
#include "net/charset.hpp"
#include "net/header_rules.hpp"
#include "net/http_client.hpp"
#include "net/status_text.hpp"

namespace lumen {
namespace {

using testing::HttpPeer;
using testing::http_response;
using testing::PeerReply;
using testing::SeenRequest;

PeerReply ok(const std::string& body = "ok", const std::string& extra = "") {
  return {http_response(200, "OK", body, extra)};
}

PeerReply redirect(int status, const std::string& location) {
  return {http_response(status, "Redirect", "", "Location: " + location + "\r\n")};
}

TEST(StatusText, NumberBlankAndReason) {
  EXPECT_EQ(net::status_text(404), "404 Not Found");
  EXPECT_EQ(net::status_text(500), "500 Internal Server Error");
  EXPECT_EQ(net::status_text(401), "401 Unauthorized");
  EXPECT_EQ(net::status_text(429), "429 Too Many Requests");
  EXPECT_EQ(net::status_text(299), "299 <unknown status code>");
}

TEST(HeaderRules, NamesAreTokensValuesHoldNoLineBreaks) {
  EXPECT_TRUE(net::is_header_name("X-Api_Key.1~"));
  for (const char* bad : {"", "Bad Name", "Bad:Name", "Ü", "a\r\nb", "(x)"}) EXPECT_FALSE(net::is_header_name(bad)) << bad;
  EXPECT_TRUE(net::is_header_value("a value\twith tab and ü"));
  EXPECT_TRUE(net::is_header_value(""));
  for (std::string bad : {std::string("a\rb"), std::string("a\nb"), std::string("a\0b", 3)}) {
    EXPECT_FALSE(net::is_header_value(bad));
  }
  EXPECT_TRUE(net::is_plain_ascii_value("text/html; charset=x\t~"));
  EXPECT_FALSE(net::is_plain_ascii_value("caf\xc3\xa9"));
  EXPECT_FALSE(net::is_plain_ascii_value("a\x7f"));
}

TEST(Charset, DecodesByTheNamedCharset) {
  EXPECT_EQ(net::charset_of("text/plain; charset=ISO-8859-1"), "iso-8859-1");
  EXPECT_EQ(net::charset_of("text/plain;format=x; Charset=\"UTF-8\""), "utf-8");
  EXPECT_EQ(net::charset_of("application/json"), "");
  EXPECT_EQ(net::decode_body("caf\xe9", "iso-8859-1"), "caf\xc3\xa9");
  EXPECT_EQ(net::decode_body("\xc4\xe3\xba\xc3", "gbk"), "你好");
  EXPECT_EQ(net::decode_body("ok\xff", ""), "ok\xef\xbf\xbd");
  EXPECT_EQ(net::decode_body("ok\xff", "no-such-charset"), "ok\xef\xbf\xbd");
  EXPECT_EQ(net::decode_body("a\xe4\xbd", "utf-8"), "a\xef\xbf\xbd");  // a cut-off sequence is one replacement
  EXPECT_EQ(net::decode_body("\xed\xa0\x80", "utf-8"), "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd");  // no surrogates
  EXPECT_EQ(net::decode_body("x\x81", "shift_jis"), "x\xef\xbf\xbd");
}

TEST(HttpClient, SendsNoUserAgentAndAcceptsEverything) {
  HttpPeer peer([](const SeenRequest&) { return ok("hello"); });
  auto outcome = net::fetch({peer.url("/a"), "GET", {}, std::nullopt});
  ASSERT_TRUE(outcome.response) << outcome.failure->message;
  EXPECT_EQ(outcome.response->status, 200);
  EXPECT_EQ(outcome.response->body, "hello");
  const auto seen = peer.requests().at(0);
  EXPECT_TRUE(seen.values("user-agent").empty());
  EXPECT_EQ(seen.values("accept"), std::vector<std::string>{"*/*"});
  EXPECT_TRUE(seen.values("content-type").empty());
  EXPECT_TRUE(seen.values("expect").empty());
}

TEST(HttpClient, TenRedirectsPassAnEleventhFails) {
  HttpPeer peer([&](const SeenRequest& request) {
    const int n = std::stoi(request.target.substr(1));
    return n == 0 ? ok("end") : redirect(302, "/" + std::to_string(n - 1));
  });
  auto ten = net::fetch({peer.url("/10"), "GET", {}, std::nullopt});
  ASSERT_TRUE(ten.response) << ten.failure->message;
  EXPECT_EQ(ten.response->body, "end");

  auto eleven = net::fetch({peer.url("/11"), "GET", {}, std::nullopt});
  ASSERT_TRUE(eleven.failure);
  EXPECT_EQ(eleven.failure->stage, net::HttpStage::Send);
  EXPECT_EQ(eleven.failure->message, "Maximum (10) redirects followed");
}

TEST(HttpClient, OnlyTheFinalResponseHeadersAreKept) {
  HttpPeer peer([](const SeenRequest& request) {
    if (request.target == "/first") {
      return PeerReply{http_response(302, "Found", "moved", "Location: /second\r\nSet-Cookie: a=1\r\n")};
    }
    return ok("done", "Set-Cookie: b=2\r\n");
  });
  auto outcome = net::fetch({peer.url("/first"), "GET", {}, std::nullopt});
  ASSERT_TRUE(outcome.response);
  EXPECT_EQ(net::find_header(outcome.response->headers, "set-cookie"), "b=2");
  EXPECT_EQ(outcome.response->body, "done");
  int cookies = 0;
  for (const auto& header : outcome.response->headers) cookies += header.first == "Set-Cookie";
  EXPECT_EQ(cookies, 1);
}

TEST(HttpClient, RedirectMethodRules) {
  struct Case {
    int status;
    const char* method;
    const char* then_method;
    bool keeps_body;
  };
  const Case cases[] = {
      {301, "POST", "GET", false}, {302, "POST", "GET", false}, {303, "PUT", "GET", false},
      {307, "POST", "POST", true}, {308, "PATCH", "PATCH", true}, {302, "DELETE", "DELETE", true},
  };
  for (const auto& c : cases) {
    HttpPeer peer([&](const SeenRequest& request) {
      return request.target == "/from" ? redirect(c.status, "/to") : ok();
    });
    const std::string body = "{\"x\":1}";
    auto outcome = net::fetch({peer.url("/from"), c.method, {{"Content-Type", "application/json"}}, body});
    ASSERT_TRUE(outcome.response) << c.status;
    const auto second = peer.requests().at(1);
    EXPECT_EQ(second.method, c.then_method) << c.status << c.method;
    if (c.keeps_body) {
      EXPECT_EQ(second.body, body);
      EXPECT_EQ(second.values("content-type").size(), 1u);
    } else {
      EXPECT_EQ(second.body, "");
    }
  }
}

TEST(HttpClient, CredentialsStayWithTheirOrigin) {
  HttpPeer other([](const SeenRequest&) { return ok("elsewhere"); });
  HttpPeer peer([&](const SeenRequest& request) {
    if (request.target == "/same") return redirect(307, "/away");
    if (request.target == "/away") return redirect(307, other.url("/landing"));
    return ok();
  });
  auto outcome = net::fetch({peer.url("/same"), "POST",
                             {{"Authorization", "Bearer secret-token"}, {"X-Api-Key", "k"}, {"Content-Type", "application/json"}},
                             std::string_view("{}")});
  ASSERT_TRUE(outcome.response);
  EXPECT_EQ(outcome.response->body, "elsewhere");
  EXPECT_EQ(peer.requests().at(1).values("authorization"), std::vector<std::string>{"Bearer secret-token"});
  const auto landed = other.requests().at(0);
  EXPECT_TRUE(landed.values("authorization").empty());
  EXPECT_TRUE(landed.values("x-api-key").empty());
  EXPECT_EQ(landed.values("content-type"), std::vector<std::string>{"application/json"});
  EXPECT_EQ(landed.body, "{}");
}

TEST(HttpClient, OnlyWebSchemesAreSpokenEvenAfterARedirect) {
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/", "not a url", "/relative"}) {
    auto outcome = net::fetch({url, "GET", {}, std::nullopt});
    ASSERT_TRUE(outcome.failure) << url;
    EXPECT_EQ(outcome.failure->stage, net::HttpStage::Send);
  }
  HttpPeer peer([](const SeenRequest&) { return redirect(302, "file:///etc/passwd"); });
  auto outcome = net::fetch({peer.url("/x"), "GET", {}, std::nullopt});
  ASSERT_TRUE(outcome.failure);
  EXPECT_EQ(outcome.failure->message, "redirect refused: URL scheme is not allowed: file");
}

TEST(HttpClient, RefusesBadHeadersBeforeConnecting) {
  HttpPeer peer([](const SeenRequest&) { return ok(); });
  for (auto header : std::vector<std::pair<std::string, std::string>>{
           {"X-Test", "a\r\nInjected: 1"}, {"X-Test", "a\nb"}, {"X-Test", std::string("a\0b", 3)}, {"Bad Name", "v"}, {"", "v"}}) {
    auto outcome = net::fetch({peer.url("/"), "GET", {header}, std::nullopt});
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure->message.find("a\r\n"), std::string::npos);
  }
  EXPECT_TRUE(peer.requests().empty());
}

TEST(HttpClient, EmptyHeaderValuesAreSent) {
  HttpPeer peer([](const SeenRequest&) { return ok(); });
  ASSERT_TRUE(net::fetch({peer.url("/"), "GET", {{"X-Empty", ""}}, std::nullopt}).response);
  EXPECT_EQ(peer.requests().at(0).values("x-empty"), std::vector<std::string>{""});
}

TEST(HttpClient, AStalledServerEndsTheCallWithinTheLimits) {
  HttpPeer peer([](const SeenRequest&) { return PeerReply{"", true}; });
  net::HttpLimits limits;
  limits.low_speed_seconds = 1;
  auto outcome = net::fetch({peer.url("/"), "GET", {}, std::nullopt}, limits);
  ASSERT_TRUE(outcome.failure);
  EXPECT_EQ(outcome.failure->stage, net::HttpStage::Send);
  EXPECT_NE(outcome.failure->message.find("too slow"), std::string::npos) << outcome.failure->message;
}

TEST(HttpClient, ABodyCutShortIsABodyFailure) {
  HttpPeer peer([](const SeenRequest&) {
    return PeerReply{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nshort"};
  });
  auto outcome = net::fetch({peer.url("/"), "GET", {}, std::nullopt});
  ASSERT_TRUE(outcome.failure);
  EXPECT_EQ(outcome.failure->stage, net::HttpStage::Body);
}

TEST(HttpClient, AClosedPortIsASendFailure) {
  int port;
  { HttpPeer gone([](const SeenRequest&) { return ok(); }); port = gone.port(); }
  auto outcome = net::fetch({"http://127.0.0.1:" + std::to_string(port) + "/", "GET", {}, std::nullopt});
  ASSERT_TRUE(outcome.failure);
  EXPECT_EQ(outcome.failure->stage, net::HttpStage::Send);
}

}  // namespace
}  // namespace lumen
