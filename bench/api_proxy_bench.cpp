// Overhead of api_proxy over a plain libcurl request to the same loopback server:
// median of 200 calls each, for a small and a 5 MB body. Prints one line per size.
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "commands/proxy_command.hpp"
#include "http_peer.hpp"

namespace {

using Clock = std::chrono::steady_clock;

size_t collect(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

// The least a client can do: one GET, the body into memory (its size known ahead).
void direct(const std::string& url, std::size_t expected) {
  CURL* easy = curl_easy_init();
  std::string body;
  body.reserve(expected);
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
  curl_easy_perform(easy);
  curl_easy_cleanup(easy);
}

// What the bridge does for the page: the command and its JSON answer text.
void proxied(const std::string& url) {
  lumen::commands::APIProxyRequest request{url, "GET", {}, std::nullopt};
  auto answer = lumen::commands::api_proxy(request);
  if (!answer) std::fprintf(stderr, "api_proxy failed: %s\n", answer.error().c_str());
  const std::string text = lumen::commands::api_proxy_answer_text(answer.value());
  if (text.empty()) std::abort();
}

template <class F>
double median_ms(F&& call, int runs) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    call();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
  return times[runs / 2];
}

}  // namespace

int main() {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  const std::string small = R"({"id":"cgt-1","status":"running"})";
  const std::string large(5 * 1024 * 1024, 'x');
  lumen::testing::HttpPeer peer([&](const lumen::testing::SeenRequest& request) {
    const std::string& body = request.target == "/large" ? large : small;
    return lumen::testing::PeerReply{lumen::testing::http_response(200, "OK", body, "Content-Type: application/json\r\n")};
  });
  constexpr int kRuns = 200;
  for (const char* path : {"/small", "/large"}) {
    const std::string url = peer.url(path);
    const std::size_t expected = path == std::string("/large") ? large.size() : small.size();
    direct(url, expected);
    proxied(url);  // warm both roads once
    const double plain = median_ms([&] { direct(url, expected); }, kRuns);
    const double proxy = median_ms([&] { proxied(url); }, kRuns);
    std::printf("%-6s body: direct %.3f ms, api_proxy %.3f ms (median of %d), ratio %.2f\n", path + 1, plain, proxy,
                kRuns, proxy / plain);
  }
  return 0;
}
