#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <filesystem>

#include "commands/volume_commands.hpp"
#include "platform/disk_labels.hpp"
#include "platform/mountinfo.hpp"
#include "test_support.hpp"

namespace lumen {
namespace {

using nlohmann::json;
using testing::read_text;
using testing::write_text;
namespace fs = std::filesystem;

constexpr const char* kMountinfo =
    "21 27 0:20 / /proc rw,relatime - proc proc rw\n"
    "27 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw,errors=remount-ro\n"
    "28 27 8:2 / /home rw,relatime shared:2 - xfs /dev/sda2 rw\n"
    "29 28 8:2 /alice/data /srv/bind rw,relatime shared:2 - xfs /dev/sda2 rw\n"
    "30 27 0:31 / /var/lib/docker/overlay rw - overlay overlay rw,lowerdir=/a\n"
    "31 27 0:32 / /mnt/nas rw - nfs4 server:/export rw\n"
    "32 27 8:17 / /media/My\\040Disk rw,nosuid master:7 - vfat /dev/sdb1 rw\n"
    "33 27 0:33 / /tmp rw - tmpfs tmpfs rw\n"
    "this line is not a mount\n"
    "34 27 8:33 / /mnt/dvd ro - iso9660 /dev/sr0 ro\n";

TEST(Mountinfo, ParsesFieldsAndUndoesEscapes) {
  const auto mounts = platform::parse_mountinfo(kMountinfo);
  ASSERT_EQ(mounts.size(), 9u);
  EXPECT_EQ(mounts[0].fs_type, "proc");
  EXPECT_EQ(mounts[1].mount_point, "/");
  EXPECT_EQ(mounts[1].source, "/dev/sda1");
  EXPECT_EQ(mounts[1].major, 8u);
  EXPECT_EQ(mounts[1].minor, 1u);
  EXPECT_EQ(mounts[3].root, "/alice/data");
  EXPECT_EQ(mounts[6].mount_point, "/media/My Disk");
  EXPECT_EQ(mounts[6].fs_type, "vfat");
}

TEST(Mountinfo, LocalVolumesAreDiskFileSystemsOncePerDeviceAtTheShortestMountPoint) {
  const auto volumes = platform::local_volumes(platform::parse_mountinfo(kMountinfo));
  std::vector<std::string> points;
  for (const auto& volume : volumes) points.push_back(volume.mount_point);
  EXPECT_EQ(points, (std::vector<std::string>{"/", "/home", "/media/My Disk", "/mnt/dvd"}));
}

TEST(DiskLabels, FoundThroughTheLinkToTheSourceDevice) {
  testing::TempFolder folder;
  fs::create_directory(folder.file("labels"));
  write_text(folder.file("sdb1"), "");
  write_text(folder.file("sda1"), "");
  fs::create_symlink(folder.file("sda1"), folder.file("labels/System"));
  fs::create_symlink(folder.file("sdb1"), folder.file("labels/My\\x20Photos\\x2f2024"));
  EXPECT_EQ(platform::find_disk_label(folder.file("labels"), folder.file("sdb1"), 999, 999), "My Photos/2024");
  EXPECT_EQ(platform::find_disk_label(folder.file("labels"), folder.file("other"), 999, 999), std::nullopt);
  EXPECT_EQ(platform::find_disk_label(folder.file("missing"), folder.file("sdb1"), 999, 999), std::nullopt);
}

TEST(AvailableDrives, RecordsCarryMountPointsSpaceAndLabels) {
  testing::TempFolder folder;
  fs::create_directories(folder.file("mnt/USB Stick"));
  fs::create_directory(folder.file("labels"));
  write_text(folder.file("dev-sdc1"), "");
  fs::create_symlink(folder.file("dev-sdc1"), folder.file("labels/Backup"));

  platform::MountEntry labelled;
  labelled.mount_point = folder.file("mnt");
  labelled.source = folder.file("dev-sdc1");
  platform::MountEntry unlabelled;
  unlabelled.mount_point = folder.file("mnt/USB Stick");
  unlabelled.source = "/dev/nothing";
  platform::MountEntry root;
  root.mount_point = "/";
  platform::MountEntry gone;
  gone.mount_point = folder.file("not-mounted-anywhere");

  const auto drives = commands::drive_records({labelled, unlabelled, root, gone}, folder.file("labels"));
  ASSERT_EQ(drives.size(), 3u);
  EXPECT_EQ(drives[0]["label"], "Backup");
  EXPECT_EQ(drives[0]["letter"], folder.file("mnt"));
  EXPECT_EQ(drives[0]["path"], folder.file("mnt") + "/");
  EXPECT_EQ(drives[0]["type"], "local");
  EXPECT_GT(drives[0]["totalSpace"].get<std::uint64_t>(), 0u);
  EXPECT_GT(drives[0]["freeSpace"].get<std::uint64_t>(), 0u);
  EXPECT_EQ(drives[1]["label"], "USB Stick");
  EXPECT_EQ(drives[2]["label"], "本地磁盘");
  EXPECT_EQ(drives[2]["path"], "/");
  EXPECT_EQ(drives[0].dump().substr(0, 13), R"({"freeSpace":)");
}

TEST(AvailableDrives, AnswersAListWithoutStartingProcesses) {
  const auto answer = testing::call("get_available_drives", json::object());
  ASSERT_FALSE(answer.is_error());
  EXPECT_TRUE(json::parse(answer.text).is_array());
}

TEST(DiskSpace, RecordFigures) {
  const auto low = commands::disk_space_record(100'000'000'000ULL, 10'737'418'239ULL);
  EXPECT_EQ(low["isLowSpace"], true);
  EXPECT_EQ(low["usedSpace"], 100'000'000'000ULL - 10'737'418'239ULL);
  EXPECT_EQ(commands::disk_space_record(100'000'000'000ULL, 10'737'418'240ULL)["isLowSpace"], false);
  const auto empty = commands::disk_space_record(0, 0);
  EXPECT_EQ(empty["usagePercent"], 0.0);
  EXPECT_EQ(commands::disk_space_record(200, 50)["usagePercent"], 75.0);
  EXPECT_EQ(commands::disk_space_record(200, 50).dump(),
            R"({"freeSpace":50,"isLowSpace":true,"totalSpace":200,"usagePercent":75.0,"usedSpace":150})");
}

TEST(DiskSpace, AFolderNotCreatedYetReportsTheVolumeThatWillHoldIt) {
  testing::TempFolder folder;
  struct statvfs info {};
  ASSERT_EQ(::statvfs(folder.path().c_str(), &info), 0);
  const auto answer = testing::call("get_disk_space", {{"path", folder.file("not/yet/made")}});
  ASSERT_FALSE(answer.is_error()) << answer.text;
  const auto record = json::parse(answer.text);
  EXPECT_EQ(record["totalSpace"], static_cast<std::uint64_t>(info.f_blocks) * info.f_frsize);
  EXPECT_FALSE(fs::exists(folder.file("not")));

  write_text(folder.file("file"), "");
  EXPECT_EQ(testing::call("get_disk_space", {{"path", folder.file("file/below")}}).text, "无法获取磁盘空间信息");
}

TEST(ValidatePath, AMissingFolderIsCreated) {
  testing::TempFolder folder;
  const std::string path = folder.file("a/b");
  EXPECT_EQ(testing::call("validate_path", {{"path", path}}).text,
            R"({"valid":true,"exists":false,"is_directory":true,"can_read":true,"can_write":true,"error":null,"created":true})");
  EXPECT_TRUE(fs::is_directory(path));
}

TEST(ValidatePath, AnExistingWritableFolderLeavesNothingBehind) {
  testing::TempFolder folder;
  EXPECT_EQ(testing::call("validate_path", {{"path", folder.path().string()}}).text,
            R"({"valid":true,"exists":true,"is_directory":true,"can_read":true,"can_write":true,"error":null,"created":false})");
  EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST(ValidatePath, TheProbeNeverTouchesAUsersFileOrFollowsALink) {
  testing::TempFolder folder;
  fs::create_directory(folder.file("probed"));
  write_text(folder.file("target"), "do not touch");
  write_text(folder.file("probed/.write_test_temp"), "mine");
  fs::create_symlink(folder.file("target"), folder.file("probed/.write_test_temp.link"));
  const auto record = json::parse(testing::call("validate_path", {{"path", folder.file("probed")}}).text);
  EXPECT_EQ(record["valid"], true);
  EXPECT_EQ(read_text(folder.file("probed/.write_test_temp")), "mine");
  EXPECT_EQ(read_text(folder.file("target")), "do not touch");
  EXPECT_EQ(fs::read_symlink(folder.file("probed/.write_test_temp.link")), folder.file("target"));

  // With the link at the old probe name too.
  fs::remove(folder.file("probed/.write_test_temp"));
  fs::create_symlink(folder.file("target"), folder.file("probed/.write_test_temp"));
  EXPECT_EQ(json::parse(testing::call("validate_path", {{"path", folder.file("probed")}}).text)["valid"], true);
  EXPECT_EQ(read_text(folder.file("target")), "do not touch");
  EXPECT_TRUE(fs::is_symlink(folder.file("probed/.write_test_temp")));
}

TEST(ValidatePath, FilesAndFoldersThatCannotBeMade) {
  testing::TempFolder folder;
  write_text(folder.file("file"), "");
  EXPECT_EQ(testing::call("validate_path", {{"path", folder.file("file")}}).text,
            R"({"valid":false,"exists":true,"is_directory":false,"can_read":false,"can_write":false,"error":"路径不是目录","created":false})");
  EXPECT_EQ(testing::call("validate_path", {{"path", folder.file("file/sub")}}).text,
            R"x({"valid":false,"exists":false,"is_directory":false,"can_read":false,"can_write":false,"error":"无法创建目录: Not a directory (os error 20)","created":false})x");
}

TEST(ValidatePath, AFolderThatRefusesNewFiles) {
  // procfs refuses new files even to root, and nobody may write to its top folder.
  const auto record = json::parse(testing::call("validate_path", {{"path", "/proc"}}).text);
  EXPECT_EQ(record["valid"], false);
  EXPECT_EQ(record["exists"], true);
  EXPECT_EQ(record["can_read"], false);
  EXPECT_EQ(record["can_write"], false);
  EXPECT_EQ(record["error"].get<std::string>().rfind("写入测试失败: ", 0), 0u);
}

TEST(ValidatePath, AReadOnlyFolderCannotBeReadEvenWhenTheProbeSucceeds) {
  testing::TempFolder folder;
  fs::create_directory(folder.file("ro"));
  ::chmod(folder.file("ro").c_str(), 0555);
  const auto record = json::parse(testing::call("validate_path", {{"path", folder.file("ro")}}).text);
  EXPECT_EQ(record["can_read"], false);
  EXPECT_EQ(record["valid"], false);
  if (::geteuid() == 0) {
    EXPECT_EQ(record["can_write"], true);  // root's probe succeeds
    EXPECT_TRUE(record["error"].is_null());
  } else {
    EXPECT_EQ(record["can_write"], false);
    EXPECT_EQ(record["error"], "写入测试失败: Permission denied (os error 13)");
  }
}

}  // namespace
}  // namespace lumen
