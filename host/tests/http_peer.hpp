#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace lumen::testing {

// One request as the peer read it off the wire.
struct SeenRequest {
  std::string method;
  std::string target;
  std::vector<std::pair<std::string, std::string>> headers;  // in wire order
  std::string body;

  // Every value of a header (case-insensitive name).
  std::vector<std::string> values(const std::string& name) const;
};

// What the peer sends back: raw response bytes, or nothing at all until it is stopped.
struct PeerReply {
  std::string raw;
  bool hang = false;
};

// A small HTTP/1.1 server on 127.0.0.1 for the host's network tests. Each request
// is answered by the handler; keep-alive connections are served until closed.
class HttpPeer {
 public:
  using Handler = std::function<PeerReply(const SeenRequest&)>;

  explicit HttpPeer(Handler handler);
  ~HttpPeer();
  HttpPeer(const HttpPeer&) = delete;
  HttpPeer& operator=(const HttpPeer&) = delete;

  int port() const { return port_; }
  std::string url(const std::string& path) const;
  std::vector<SeenRequest> requests() const;

 private:
  void accept_loop();
  void serve(int fd);

  Handler handler_;
  int listen_fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
  mutable std::mutex mutex_;
  std::vector<SeenRequest> requests_;
  std::vector<int> connections_;
  std::vector<std::thread> workers_;
};

// A complete response with Content-Length; `extra_headers` are whole lines ending in "\r\n".
std::string http_response(int status, const std::string& reason, const std::string& body,
                          const std::string& extra_headers = "");

}  // namespace lumen::testing
