#include "shell/app_scheme.hpp"

#include <cstring>
#include <string>

#include "asset_lookup.hpp"
#include "shell/byte_answers.hpp"

namespace lumen::shell {

namespace {

void finish_with_bytes(WebKitURISchemeRequest* request, GBytes* bytes, const char* content_type, const char* cache) {
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_content_type(response, content_type);
  webkit_uri_scheme_response_set_status(response, 200, "OK");
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Cache-Control", cache);
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

// A command's byte answer, fetched once by the page's bridge.
void serve_byte_answer(WebKitURISchemeRequest* request, const char* path) {
  byte_answers::Bytes answer = byte_answers::take(path + std::strlen(byte_answers::kPathPrefix));
  if (!answer) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "answer not found");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  auto* keep = new byte_answers::Bytes(std::move(answer));
  GBytes* bytes = g_bytes_new_with_free_func((*keep)->data(), (*keep)->size(),
                                             [](gpointer kept) { delete static_cast<byte_answers::Bytes*>(kept); }, keep);
  finish_with_bytes(request, bytes, "application/octet-stream", "no-store");
  g_bytes_unref(bytes);
}

void serve(WebKitURISchemeRequest* request, gpointer data) {
  const auto* app = static_cast<const AppContext*>(data);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  if (!is_app_uri(uri)) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "unknown host");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  const char* path = webkit_uri_scheme_request_get_path(request);
  if (path != nullptr && std::strncmp(path, byte_answers::kPathPrefix, std::strlen(byte_answers::kPathPrefix)) == 0) {
    serve_byte_answer(request, path);
    return;
  }
  const assets::EmbeddedAsset* asset = find_asset(app->assets, path != nullptr ? path : "/");
  std::optional<std::string> body = asset != nullptr ? decompress_asset(*asset) : std::nullopt;
  if (!body) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, "asset unavailable");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  auto* owned = new std::string(std::move(*body));
  GBytes* bytes = g_bytes_new_with_free_func(owned->data(), owned->size(),
                                             [](gpointer kept) { delete static_cast<std::string*>(kept); }, owned);
  finish_with_bytes(request, bytes, mime_type_for(asset->path).c_str(), "no-cache");
  g_bytes_unref(bytes);
}

}  // namespace

bool is_app_uri(const char* uri) {
  if (uri == nullptr) return false;
  const std::size_t origin_length = std::strlen(kAppOrigin);
  return std::strncmp(uri, kAppOrigin, origin_length) == 0 &&
         (uri[origin_length] == '\0' || uri[origin_length] == '/' || uri[origin_length] == '?' ||
          uri[origin_length] == '#');
}

void register_app_scheme(WebKitWebContext* context, const AppContext& app) {
  webkit_web_context_register_uri_scheme(context, kAppScheme, serve, const_cast<AppContext*>(&app), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kAppScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAppScheme);
}

}  // namespace lumen::shell
