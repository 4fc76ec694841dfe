// The room pellwick-convert asks of the file system ahead of its writes (on
// ext4, see support/new_file.h): about the size of the file the motion
// gives, whatever its frame numbers say, and never beyond the free space
// less the margin left to other writers. The preloaded file_call_spy logs
// every fallocate with the free space just before it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "process.h"
#include "small_take.h"
#include "support/new_file.h"
#include "test_support.h"

namespace pellwick::test {
namespace {

const std::string kConverter = PELLWICK_CONVERT_PATH;
constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

// A motion of kSmallAsf with `frames` frames numbered from `first` on, as a
// take clipped from a longer capture keeps its numbers.
std::string Amc(int frames, int first) {
  std::string text = ":FULLY-SPECIFIED\n:DEGREES\n";
  for (int n = 0; n < frames; ++n) {
    const std::string a = std::to_string(n % 360);
    text += std::to_string(first + n) + "\nroot 1 2 " + a + " 10 20 30\nlfemur -" + a +
            " 5 3\nltibia " + a + "\n";
  }
  return text;
}

struct Room {
  std::uint64_t asked;
  std::uint64_t free;  // on the file system just before
};

// Converts take.asf and amc in dir to bvh with the spy logging the room.
std::vector<Room> ConvertLoggingRoom(const TempDir& dir, const std::string& amc,
                                     const std::string& bvh, ProcessResult& result) {
  const std::string log = dir.File("room.log");
  result = RunProcess(kConverter, {"take.asf", amc, bvh}, dir.path(), [&log] {
    setenv("LD_PRELOAD", PELLWICK_FILE_CALL_SPY, 1);
    setenv("PELLWICK_SPY_ROOM_LOG", log.c_str(), 1);
    setenv("ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0", 1);
  });
  std::vector<Room> rooms;
  std::istringstream lines(Exists(log) ? ReadFile(log) : "");
  Room room{};
  while (lines >> room.asked >> room.free) rooms.push_back(room);
  if (Exists(log)) std::remove(log.c_str());
  return rooms;
}

// Where the temporary folder is on ext4 (elsewhere no room is asked ahead):
// a take numbered from 2,000,000,000, whose last number says two billion
// frames, asks for about the size of its file.
TEST(FileRoomProcess, a_take_numbered_far_on_asks_for_about_its_size) {
  TempDir dir;
  dir.Write("take.asf", kSmallAsf);
  for (const int first : {1, 6813, 2000000000}) {
    SCOPED_TRACE(first);
    const std::string amc = "take" + std::to_string(first) + ".amc";
    dir.Write(amc, Amc(20000, first));
    const std::string bvh = "take" + std::to_string(first) + ".bvh";
    ProcessResult result;
    const std::vector<Room> rooms = ConvertLoggingRoom(dir, amc, bvh, result);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    if (rooms.empty()) GTEST_SKIP() << "the temporary folder's file system takes no room ahead";
    const std::uint64_t size = ReadFile(dir.File(bvh)).size();
    for (const Room& room : rooms) {
      EXPECT_GE(room.asked, size - size / 10);
      EXPECT_LE(room.asked, size + size / 10);
    }
  }
}

// A small ext4 file system of its own, mounted from a file (which needs
// root and a loop device), unmounted and removed with the object.
class LoopExt4 {
 public:
  explicit LoopExt4(const TempDir& dir, std::uint64_t bytes)
      : image_(dir.File("fs.img")), mount_(dir.File("mnt")) {
    if (geteuid() != 0) {
      problem_ = "not root";
      return;
    }
    const int fd = open(image_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const bool sized = fd >= 0 && ftruncate(fd, static_cast<off_t>(bytes)) == 0;
    if (fd >= 0) close(fd);
    if (!sized || !MakeFolder(mount_)) {
      problem_ = "no image file";
      return;
    }
    const std::string make = "mkfs.ext4 -q -F '" + image_ + "' >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) {
      problem_ = "mkfs.ext4 failed";
      return;
    }
    const std::string mount = "mount -o loop '" + image_ + "' '" + mount_ + "' 2>/dev/null";
    if (std::system(mount.c_str()) != 0) {
      problem_ = "mount -o loop failed";
      return;
    }
    mounted_ = true;
  }
  ~LoopExt4() {
    if (!mounted_) return;
    const std::string umount = "umount '" + mount_ + "' || umount -l '" + mount_ + "'";
    if (std::system(umount.c_str()) != 0) ADD_FAILURE() << "cannot unmount " << mount_;
  }
  LoopExt4(const LoopExt4&) = delete;
  LoopExt4& operator=(const LoopExt4&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& problem() const { return problem_; }
  const std::string& path() const { return mount_; }
  std::uint64_t FreeBytes() const {
    struct statvfs space;
    if (statvfs(mount_.c_str(), &space) != 0) return 0;
    return static_cast<std::uint64_t>(space.f_bavail) * space.f_frsize;
  }

 private:
  std::string image_;
  std::string mount_;
  std::string problem_;
  bool mounted_ = false;
};

// On a small ext4 with 96 MiB free, a take whose last frame number says two
// billion frames (which once asked for terabytes, and ext4 takes every free
// block before it refuses) converts, and no room asked goes beyond the free
// space less the margin: here that bounds the room below the file's size.
TEST(FileRoomProcess, a_nearly_full_ext4_is_never_asked_for_more_than_its_free_space) {
  TempDir dir;
  const LoopExt4 disk(dir, 160 * kMiB);
  if (!disk.mounted()) {
    GTEST_SKIP() << "no loop-mounted ext4 here (" << disk.problem()
                 << "; mkfs.ext4 and mount -o loop need root and a loop device)";
  }
  // Fill it up to the free space wanted.
  constexpr std::uint64_t kFree = 96 * kMiB;
  const std::uint64_t free = disk.FreeBytes();
  ASSERT_GT(free, kFree);
  const int filler = open((disk.path() + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(filler, 0);
  ASSERT_EQ(posix_fallocate(filler, 0, static_cast<off_t>(free - kFree)), 0);
  close(filler);

  dir.Write("take.asf", kSmallAsf);
  dir.Write("take.amc", Amc(480000, 2000000000));
  ProcessResult reference = RunProcess(kConverter, {"take.asf", "take.amc", "ref.bvh"}, dir.path());
  ASSERT_EQ(reference.exitCode, 0) << reference.err;
  const std::string expected = ReadFile(dir.File("ref.bvh"));
  // The file would fit the free space, but not the free space less the margin.
  ASSERT_LT(expected.size(), disk.FreeBytes());
  ASSERT_GT(expected.size() + ReserveMargin(disk.FreeBytes()), disk.FreeBytes());

  ProcessResult result;
  const std::vector<Room> rooms =
      ConvertLoggingRoom(dir, "take.amc", disk.path() + "/out.bvh", result);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(ReadFile(disk.path() + "/out.bvh") == expected);
  EXPECT_FALSE(rooms.empty());
  for (const Room& room : rooms) {
    // The text written before the room is asked (the head and the first
    // batch, under a megabyte) is beyond the bound.
    EXPECT_LE(room.asked, room.free - ReserveMargin(room.free) + kMiB)
        << room.asked << " bytes asked with " << room.free << " free";
  }
  EXPECT_EQ(ListDir(disk.path()), (std::vector<std::string>{"filler", "lost+found", "out.bvh"}));
}

}  // namespace
}  // namespace pellwick::test
