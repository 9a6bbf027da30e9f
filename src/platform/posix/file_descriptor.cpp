#include "platform/posix/file_descriptor.h"

#include <fcntl.h>
#include <unistd.h>

#include "common/path_operations.h"

namespace tovmir {

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) close(fd_);
}

bool FileDescriptor::Close() {
  const int fd = fd_;
  fd_ = -1;
  return close(fd) == 0;
}

void FileDescriptor::Reset(int fd) {
  if (fd_ >= 0) close(fd_);
  fd_ = fd;
}

int FileDescriptor::Release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

void SyncFolderOf(const std::string& file) {
  const std::string folder = FolderPart(file, PathSyntax::Posix());
  FileDescriptor fd(
      open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0) fsync(fd.get());
}

}  // namespace tovmir
