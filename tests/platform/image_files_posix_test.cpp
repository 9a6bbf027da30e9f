#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>

#include "flash/image_patcher.h"
#include "helpers/image_fixtures.h"
#include "helpers/temp_folder.h"
#include "platform/image_files_factory.h"

namespace tovmir {
namespace {

using testing::CountingMessage;
using testing::FolderListing;
using testing::ReadFile;
using testing::ReferencePatch;
using testing::TempFolder;
using testing::WriteFile;

constexpr std::size_t kMiB = 1024 * 1024;

enum class Fault { kRead, kWrite, kShortWrite, kFlush };

// The real file operations, except that the nth read or write (counted from 1) fails as a faulty
// disk would fail it, or the flush fails.
class FaultyImageFiles final : public ImageFiles {
 public:
  FaultyImageFiles(Fault fault, int nth) : fault_(fault), nth_(nth) {}

  std::unique_ptr<FileHandle> OpenImage(const std::string& path) override {
    return Wrap(real_->OpenImage(path));
  }
  std::unique_ptr<FileHandle> CreateCopy(const std::string& path) override {
    return Wrap(real_->CreateCopy(path));
  }
  bool IsReadOnly(const std::string& path) override { return real_->IsReadOnly(path); }
  bool Replace(const std::string& from, const std::string& to) override {
    return real_->Replace(from, to);
  }
  bool Remove(const std::string& path) override { return real_->Remove(path); }

 private:
  class Handle final : public FileHandle {
   public:
    Handle(FaultyImageFiles& files, std::unique_ptr<FileHandle> real)
        : files_(files), real_(std::move(real)) {}

    std::optional<std::size_t> Read(std::span<std::uint8_t> buffer) override {
      if (files_.Strikes(files_.fault_ == Fault::kRead)) return std::nullopt;
      return real_->Read(buffer);
    }
    std::size_t Write(std::span<const std::uint8_t> data) override {
      if (files_.Strikes(files_.fault_ == Fault::kWrite)) return 0;
      if (files_.Strikes(files_.fault_ == Fault::kShortWrite))
        return real_->Write(data.first(data.size() / 2));
      return real_->Write(data);
    }
    bool SetLastWriteTime(std::int32_t stamp) override { return real_->SetLastWriteTime(stamp); }
    bool Flush() override { return files_.fault_ != Fault::kFlush && real_->Flush(); }

   private:
    FaultyImageFiles& files_;
    std::unique_ptr<FileHandle> real_;
  };

  // Counts the calls of the kind that the fault hits; true for the nth.
  bool Strikes(bool hit_kind) { return hit_kind && ++calls_ == nth_; }

  std::unique_ptr<FileHandle> Wrap(std::unique_ptr<FileHandle> real) {
    if (!real) return nullptr;
    return std::make_unique<Handle>(*this, std::move(real));
  }

  std::unique_ptr<ImageFiles> real_ = MakeImageFiles();
  Fault fault_;
  int nth_;
  int calls_ = 0;
};

class ImageFilesTest : public ::testing::Test {
 protected:
  std::string MakeImage(std::size_t size) {
    const std::string contents = testing::RandomImage(size, 11);
    WriteFile(image_, contents);
    testing::SetModificationTime(image_, testing::LocalTime(2010, 9, 8, 7, 6, 5));
    return contents;
  }

  TempFolder folder_;
  const std::string image_ = folder_ / "app.bin";
  const std::string copy_ = folder_ / "app.tmp";
  CountingMessage message_;
};

struct FaultCase {
  const char* name;
  Fault fault;
  int nth;
};

class FailedCopy : public ImageFilesTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FailedCopy, LeavesTheImageAsItWasAndNoCopy) {
  MakeImage(3 * kMiB);
  const auto before = FolderListing(folder_.path());
  FaultyImageFiles files(GetParam().fault, GetParam().nth);

  NXPBinary(image_, true, true, files, message_);

  EXPECT_EQ(message_.shown, 1);
  EXPECT_EQ(FolderListing(folder_.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedCopy,
                         ::testing::Values(FaultCase{"ReadErrorMidway", Fault::kRead, 3},
                                           FaultCase{"WriteError", Fault::kWrite, 3},
                                           FaultCase{"ShortWrite", Fault::kShortWrite, 2},
                                           FaultCase{"FlushError", Fault::kFlush, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file size limit makes the kernel cut a write short and then refuse it, as a full disk does.
TEST_F(ImageFilesTest, FullDiskLeavesTheImageAsItWasAndNoCopy) {
  MakeImage(3 * kMiB);
  const auto before = FolderListing(folder_.path());

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{kMiB + 1000, kMiB + 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    NXPBinary(image_, true, true, *MakeImageFiles(), message_);
    _exit(message_.shown);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1) << "times the message was shown";
  EXPECT_EQ(FolderListing(folder_.path()), before);
}

// A file that already has the copy's name is replaced by a new file, never written through: it
// may be the image itself under a second name.
TEST_F(ImageFilesTest, FileOfTheCopysNameIsReplacedNotOverwritten) {
  for (const bool hard_link : {false, true}) {
    SCOPED_TRACE(hard_link ? "hard link to the image" : "stale copy");
    const std::string original = MakeImage(2000);
    if (hard_link) {
      std::filesystem::create_hard_link(image_, copy_);
    } else {
      WriteFile(copy_, "stale");
    }

    NXPBinary(image_, true, true, *MakeImageFiles(), message_);

    EXPECT_TRUE(ReadFile(image_) == ReferencePatch(original, true, true));
    EXPECT_FALSE(std::filesystem::exists(copy_));
    EXPECT_EQ(message_.shown, 0);
  }
}

// A patch killed at any moment leaves the image's path holding the old or the new image, whole.
TEST_F(ImageFilesTest, KilledPatchLeavesOldOrNewImage) {
  const std::string old_image = MakeImage(4 * kMiB);
  const std::string new_image = ReferencePatch(old_image, true, true);
  ASSERT_NE(old_image, new_image);

  auto start_patch = [this] {
    const pid_t child = fork();
    if (child == 0) {
      NXPBinary(image_, true, true, *MakeImageFiles(), message_);
      _exit(0);
    }
    return child;
  };
  // Delays spread over the whole patch as it runs on this machine.
  const auto started = std::chrono::steady_clock::now();
  const pid_t timed = start_patch();
  ASSERT_GE(timed, 0);
  ASSERT_EQ(waitpid(timed, nullptr, 0), timed);
  const auto duration = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - started);
  ASSERT_TRUE(ReadFile(image_) == new_image);

  std::mt19937 random(2024);
  std::uniform_int_distribution<long> delay_us(0, duration.count() * 5 / 4);
  int saw_old = 0;
  int saw_new = 0;
  for (int run = 0; run < 300; ++run) {
    WriteFile(image_, old_image);
    const pid_t child = start_patch();
    ASSERT_GE(child, 0);
    usleep(static_cast<useconds_t>(delay_us(random)));
    kill(child, SIGKILL);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);

    const std::string contents = ReadFile(image_);
    ASSERT_TRUE(contents == old_image || contents == new_image) << "run " << run;
    (contents == old_image ? saw_old : saw_new)++;
  }
  // Both outcomes must have been seen, or the delays missed the patch altogether.
  EXPECT_GT(saw_old, 0);
  EXPECT_GT(saw_new, 0);
}

}  // namespace
}  // namespace tovmir
