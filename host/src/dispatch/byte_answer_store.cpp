#include "dispatch/byte_answer_store.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/random_bytes.hpp"

namespace lumen {

namespace {

// A part reads its source in runs of this length and hands them out piece by piece.
constexpr std::size_t kReadAhead = 64 * 1024;

}  // namespace

// One answer being handed out part by part. Its parts outlive its place in the
// store, so it keeps its own lock for what they change.
struct ByteAnswerStore::Reading {
  std::shared_ptr<ByteSource> source;
  std::uint64_t handed = 0;  // bytes given to parts so far
  std::uint64_t next_part = 0;
  Clock::time_point since;
  std::mutex lock;
  std::uint64_t delivered = 0;  // bytes of parts read to their end
  int open_parts = 0;
};

// The bytes [offset, offset + length) of a reading.
class ByteAnswerStore::PartReader {
 public:
  PartReader(std::shared_ptr<Reading> reading, std::uint64_t offset, std::uint64_t length)
      : reading_(std::move(reading)), start_(offset), at_(offset), end_(offset + length) {}

  Result<std::size_t> next(std::uint8_t* buffer, std::size_t capacity) {
    if (ended_) return std::size_t{0};
    if (ahead_at_ == ahead_.size()) {
      if (at_ == end_) return finish();
      auto filled = refill();
      if (!filled) return filled;
    }
    const std::size_t count = std::min(capacity, ahead_.size() - ahead_at_);
    std::copy_n(ahead_.data() + ahead_at_, count, buffer);
    ahead_at_ += count;
    return count;
  }

 private:
  Result<std::size_t> refill() {
    ahead_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kReadAhead, end_ - at_)));
    std::size_t filled = 0;
    while (filled < ahead_.size()) {
      auto count = reading_->source->read_at(at_ + filled, ahead_.data() + filled, ahead_.size() - filled);
      if (!count) return count;
      if (count.value() == 0) return Error{"the answer is shorter than announced"};
      filled += count.value();
    }
    at_ += filled;
    ahead_at_ = 0;
    return filled;
  }

  // The part read to its end; the one that completes the answer asks the source
  // whether what was read is still what it holds.
  Result<std::size_t> finish() {
    ended_ = true;
    bool completes = false;
    {
      std::lock_guard<std::mutex> hold(reading_->lock);
      reading_->open_parts -= 1;
      reading_->delivered += end_ - start_;
      completes = reading_->delivered == reading_->source->size();
    }
    if (completes) {
      auto unchanged = reading_->source->check_unchanged();
      if (!unchanged) return Error{unchanged.error()};
    }
    return std::size_t{0};
  }

  std::shared_ptr<Reading> reading_;
  std::uint64_t start_;
  std::uint64_t at_;
  std::uint64_t end_;
  std::vector<std::uint8_t> ahead_;
  std::size_t ahead_at_ = 0;
  bool ended_ = false;
};

std::string ByteAnswerStore::put(std::shared_ptr<ByteSource> source, Clock::time_point now) {
  std::string token = platform::random_hex_token(16);
  auto reading = std::make_shared<Reading>();
  reading->source = std::move(source);
  reading->since = now;
  std::lock_guard<std::mutex> hold(lock_);
  readings_[token] = std::move(reading);
  return token;
}

std::optional<AnswerPart> ByteAnswerStore::take_part(const std::string& token, std::uint64_t index,
                                                     Clock::time_point now) {
  std::lock_guard<std::mutex> hold(lock_);
  auto found = readings_.find(token);
  if (found == readings_.end()) return std::nullopt;
  std::shared_ptr<Reading> reading = found->second;
  {
    std::lock_guard<std::mutex> hold_reading(reading->lock);
    if (index != reading->next_part || reading->open_parts >= kOpenParts) return std::nullopt;
    reading->open_parts += 1;
  }
  const std::uint64_t whole = reading->source->size();
  const std::uint64_t offset = reading->handed;
  const std::uint64_t length = std::min(kPartBytes, whole - offset);
  reading->handed += length;
  reading->next_part += 1;
  reading->since = now;  // a reading that goes on is not dropped as forgotten
  if (reading->handed == whole) readings_.erase(found);  // the last part: the token is spent
  auto reader = std::make_shared<PartReader>(std::move(reading), offset, length);
  return AnswerPart{[reader](std::uint8_t* buffer, std::size_t capacity) { return reader->next(buffer, capacity); },
                    whole, length};
}

void ByteAnswerStore::note_failure(const std::string& token, std::string text, Clock::time_point now) {
  std::lock_guard<std::mutex> hold(lock_);
  readings_.erase(token);
  failures_[token] = Failure{std::move(text), now};
}

std::optional<std::string> ByteAnswerStore::take_failure(const std::string& token) {
  std::lock_guard<std::mutex> hold(lock_);
  auto found = failures_.find(token);
  if (found == failures_.end()) return std::nullopt;
  std::string text = std::move(found->second.text);
  failures_.erase(found);
  return text;
}

void ByteAnswerStore::clear() {
  std::lock_guard<std::mutex> hold(lock_);
  readings_.clear();
  failures_.clear();
}

bool ByteAnswerStore::prune(Clock::time_point now) {
  std::lock_guard<std::mutex> hold(lock_);
  std::erase_if(readings_, [&](const auto& entry) { return now - entry.second->since > kKeepFor; });
  std::erase_if(failures_, [&](const auto& entry) { return now - entry.second.since > kKeepFor; });
  return !readings_.empty() || !failures_.empty();
}

}  // namespace lumen
