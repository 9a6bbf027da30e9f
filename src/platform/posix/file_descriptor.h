#pragma once

#include <string>

namespace tovmir {

// Owns an open file descriptor and closes it at the end.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileDescriptor& operator=(FileDescriptor&&) = delete;
  ~FileDescriptor();

  int get() const { return fd_; }

  // Closes now, reporting the result: a delayed write error shows up here.
  bool Close();

  // Closes the one held (if any) and holds fd instead.
  void Reset(int fd);

  // Gives the descriptor up to the caller, holding none.
  int Release();

 private:
  int fd_;
};

// Puts the folder's entry of file (a rename, a new name) onto the disk; best effort.
void SyncFolderOf(const std::string& file);

}  // namespace tovmir
