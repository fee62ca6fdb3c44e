#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "commands/save_commands.hpp"
#include "http_peer.hpp"
#include "test_support.hpp"

namespace lumen {
namespace {

using nlohmann::json;
using testing::HttpPeer;
using testing::http_response;
using testing::PeerReply;
using testing::read_text;
using testing::SeenRequest;
namespace fs = std::filesystem;

const std::string kPng = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);

PeerReply serve_files(const SeenRequest& request) {
  if (request.target.starts_with("/img.png") || request.target == "/files/photo.png?sig=1") {
    return {http_response(200, "OK", kPng, "Content-Type: image/png\r\n")};
  }
  if (request.target == "/moved") return {http_response(302, "Found", "", "Location: /img.png\r\n")};
  if (request.target == "/dir/") return {http_response(200, "OK", "x")};
  if (request.target == "/boom") return {http_response(500, "Internal Server Error", "boom")};
  if (request.target == "/cut") return {"HTTP/1.1 200 OK\r\nContent-Length: 50\r\nConnection: close\r\n\r\nshort"};
  return {http_response(404, "Not Found", "missing")};
}

CommandAnswer save_url(const std::string& url, const std::string& folder, const json& filename = nullptr) {
  json args{{"url", url}, {"destFolder", folder}};
  if (!filename.is_null()) args["filename"] = filename;
  return testing::call("save_file_from_url", args);
}

TEST(SaveFromUrl, NamesTheFileAfterTheUrlAndCreatesTheFolder) {
  HttpPeer peer(serve_files);
  testing::TempFolder folder;
  const std::string dest = folder.file("outputs/2025-03-01");
  auto answer = save_url(peer.url("/img.png?x=1&y=2"), dest);
  ASSERT_FALSE(answer.is_error()) << answer.text;
  EXPECT_EQ(json::parse(answer.text), dest + "/img.png");
  EXPECT_EQ(read_text(dest + "/img.png"), kPng);
  EXPECT_EQ(fs::directory_iterator(dest)->path().filename(), "img.png");  // no temporary file left behind
}

TEST(SaveFromUrl, AnswersTheJoinedPath) {
  EXPECT_EQ(commands::join_target("a/b", "c.png"), "a/b/c.png");
  EXPECT_EQ(commands::join_target("a/b/", "c.png"), "a/b/c.png");
  EXPECT_EQ(commands::join_target("a/b", "/abs/c.png"), "/abs/c.png");
  EXPECT_EQ(commands::join_target("a/b", ""), "a/b/");
  EXPECT_EQ(commands::name_from_url("https://h/a/photo.png?sig=1/2"), "2");
  EXPECT_EQ(commands::name_from_url("https://h/a/photo.png?sig=1"), "photo.png");
  EXPECT_EQ(commands::name_from_url("https://h/a/"), "");
}

TEST(SaveFromUrl, FollowsARedirectAndOverwritesAnExistingFile) {
  HttpPeer peer(serve_files);
  testing::TempFolder folder;
  testing::write_text(folder.file("kept.png"), "old content that is longer");
  ::chmod(folder.file("kept.png").c_str(), 0640);
  auto answer = save_url(peer.url("/moved"), folder.path().string(), "kept.png");
  ASSERT_FALSE(answer.is_error()) << answer.text;
  EXPECT_EQ(read_text(folder.file("kept.png")), kPng);
  struct stat info {};
  ::stat(folder.file("kept.png").c_str(), &info);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(SaveFromUrl, Failures) {
  HttpPeer peer(serve_files);
  testing::TempFolder folder;
  const std::string dest = folder.path().string();
  EXPECT_EQ(save_url(peer.url("/missing.png"), dest).text, "HTTP错误: 404 Not Found");
  EXPECT_EQ(save_url(peer.url("/boom"), dest).text, "HTTP错误: 500 Internal Server Error");
  EXPECT_TRUE(save_url(peer.url("/cut"), dest).text.starts_with("读取下载内容失败: "));
  EXPECT_TRUE(fs::is_empty(dest)) << "no file and no temporary left";

  auto empty_name = save_url(peer.url("/dir/"), dest);
  EXPECT_TRUE(empty_name.text.starts_with("创建文件失败: ")) << empty_name.text;

  auto no_subfolder = save_url(peer.url("/img.png"), dest, "sub/img.png");
  EXPECT_TRUE(no_subfolder.text.starts_with("创建文件失败: No such file or directory")) << no_subfolder.text;
  fs::create_directory(folder.file("sub"));
  EXPECT_FALSE(save_url(peer.url("/img.png"), dest, "sub/img.png").is_error());
}

TEST(SaveFromUrl, RefusesOtherSchemesBeforeTouchingAnything) {
  testing::TempFolder folder;
  const std::string dest = folder.file("never");
  for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/a.png", "data:image/png;base64,AAAA"}) {
    auto answer = save_url(url, dest);
    EXPECT_TRUE(answer.text.starts_with("下载失败: ")) << answer.text;
  }
  EXPECT_FALSE(fs::exists(dest));
}

TEST(SaveFromUrl, AFolderThatCannotBeCreated) {
  testing::TempFolder folder;
  testing::write_text(folder.file("file"), "x");
  auto answer = save_url("http://127.0.0.1:1/a.png", folder.file("file/sub"));
  EXPECT_EQ(answer.text, "创建目标目录失败: Not a directory (os error 20)");
}

TEST(SaveFromUrl, AStalledServerFailsWithinTheLimits) {
  HttpPeer peer([](const SeenRequest&) { return PeerReply{"", true}; });
  testing::TempFolder folder;
  net::HttpLimits limits;
  limits.low_speed_seconds = 1;
  auto saved = commands::save_file_from_url(peer.url("/slow.png"), folder.path().string(), std::nullopt, limits);
  ASSERT_FALSE(saved.ok());
  EXPECT_TRUE(saved.error().starts_with("下载失败: ")) << saved.error();
}

CommandAnswer save_base64(const std::string& data, const std::string& folder, const std::string& name) {
  return testing::call("save_base64_to_file", {{"base64Data", data}, {"destFolder", folder}, {"filename", name}});
}

TEST(SaveBase64, DecodesStrictlyAndWritesTheFile) {
  testing::TempFolder folder;
  const std::string dest = folder.file("new/deeper");
  auto answer = save_base64("aGVsbG8=", dest, "a.txt");
  ASSERT_FALSE(answer.is_error()) << answer.text;
  EXPECT_EQ(json::parse(answer.text), dest + "/a.txt");
  EXPECT_EQ(read_text(dest + "/a.txt"), "hello");

  ASSERT_FALSE(save_base64("", dest, "empty.bin").is_error());
  EXPECT_EQ(fs::file_size(dest + "/empty.bin"), 0u);
}

TEST(SaveBase64, MalformedTextWritesNothing) {
  testing::TempFolder folder;
  const std::string dest = folder.file("made");
  for (const char* bad : {"QR==", "aGVsbG8", "aGVs\nbG8=", "data:image/png;base64,aGVsbG8=", "aGVs bG8="}) {
    auto answer = save_base64(bad, dest, "x.bin");
    EXPECT_TRUE(answer.text.starts_with("Base64解码失败: ")) << bad << " -> " << answer.text;
  }
  EXPECT_TRUE(fs::is_directory(dest));  // the folder is made first
  EXPECT_TRUE(fs::is_empty(dest));
}

TEST(SaveBase64, RefusesMissingArguments) {
  auto answer = testing::call("save_base64_to_file", {{"base64Data", "aGVsbG8="}, {"destFolder", "/tmp"}});
  EXPECT_EQ(answer.text,
            "invalid args `filename` for command `save_base64_to_file`: command save_base64_to_file missing required key filename");
}

}  // namespace
}  // namespace lumen
