#include "text/unicode_case.hpp"

#include <unicode/ucasemap.h>

#include <memory>

namespace lumen::text {

namespace {

struct CaseMapCloser {
  void operator()(UCaseMap* map) const { ucasemap_close(map); }
};

// The root locale: no Turkish or Lithuanian special rules, whatever the session says.
UCaseMap* root_case_map() {
  thread_local std::unique_ptr<UCaseMap, CaseMapCloser> map = [] {
    UErrorCode status = U_ZERO_ERROR;
    return std::unique_ptr<UCaseMap, CaseMapCloser>(ucasemap_open("", 0, &status));
  }();
  return map.get();
}

using CaseMapping = int32_t (*)(const UCaseMap*, char*, int32_t, const char*, int32_t, UErrorCode*);

// Text that cannot be mapped (no case map, not UTF-8) comes back unchanged.
std::string map_case(std::string_view utf8, CaseMapping mapping) {
  UCaseMap* map = root_case_map();
  if (map == nullptr) return std::string(utf8);
  std::string out(utf8.size() + 16, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = mapping(map, out.data(), static_cast<int32_t>(out.size()), utf8.data(),
                                   static_cast<int32_t>(utf8.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.assign(static_cast<std::size_t>(length), '\0');
      continue;
    }
    if (U_FAILURE(status)) return std::string(utf8);
    out.resize(static_cast<std::size_t>(length));
    return out;
  }
  return std::string(utf8);
}

}  // namespace

std::string to_lower_unicode(std::string_view utf8) { return map_case(utf8, ucasemap_utf8ToLower); }

std::string to_upper_unicode(std::string_view utf8) { return map_case(utf8, ucasemap_utf8ToUpper); }

}  // namespace lumen::text
