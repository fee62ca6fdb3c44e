#include "net/download.hpp"

#include "net/staged_file.hpp"
#include "net/status_text.hpp"

namespace lumen::net {

namespace {

class FileReceiver : public ResponseReceiver {
 public:
  explicit FileReceiver(const std::string& target) : file(target) {}

  bool on_head(const HttpHead& head) override {
    status = head.status;
    return status >= 200 && status <= 299;  // a refusal's body is not wanted
  }

  bool on_data(std::string_view piece) override {
    if (!file.is_open()) {
      if ((failure = file.open())) return false;
    }
    failure = file.write(piece);
    return !failure;
  }

  StagedFile file;
  long status = 0;
  std::optional<StageFailure> failure;
};

DownloadFailure from_stage(const StageFailure& failure) {
  return {failure.step == StageStep::Create ? DownloadFailure::Kind::Create : DownloadFailure::Kind::Write,
          failure.os_error};
}

}  // namespace

std::optional<DownloadFailure> download_to_file(const std::string& url, const std::string& target,
                                                const HttpLimits& limits) {
  FileReceiver receiver(target);
  HttpRequest request;
  request.url = url;
  request.method = "GET";
  if (auto failure = perform(request, receiver, limits)) {
    if (failure->stage == HttpStage::Send) return DownloadFailure{DownloadFailure::Kind::Request, failure->message};
    if (failure->stage == HttpStage::Body) return DownloadFailure{DownloadFailure::Kind::Body, failure->message};
    if (receiver.failure) return from_stage(*receiver.failure);
    return DownloadFailure{DownloadFailure::Kind::Status, status_text(receiver.status)};
  }
  if (auto failure = receiver.file.commit()) return from_stage(*failure);
  return std::nullopt;
}

}  // namespace lumen::net
