#include "screens/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <vector>

#include "screens/text_file.h"

namespace {

AtomicWriteFault g_fault = AtomicWriteFault::kNone;

struct Guard {
  SaveGuard guard;
  std::string reason;
};

std::map<std::string, Guard>& Guards() {
  static auto* guards = new std::map<std::string, Guard>();
  return *guards;
}

const Guard* GuardFor(const std::string& path) {
  auto it = Guards().find(path);
  return it == Guards().end() ? nullptr : &it->second;
}

// mkstemp's names: the writer's pattern, six letters or digits after it.
bool IsTemporaryName(const std::string& name) {
  const size_t at = name.rfind(".tmp-");
  if (at == std::string::npos || at == 0 || name.size() - at != 11) return false;
  for (size_t i = at + 5; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (!std::isalnum(c)) return false;
  }
  return true;
}

std::string ParentOf(const std::string& path) {
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

bool WriteAll(int fd, std::string_view data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Makes the rename itself durable; a failure here loses nothing already
// written, so it is not reported.
void SyncFolder(const std::string& folder) {
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  ::fsync(dir);
  ::close(dir);
}

// A new file named `base` + ".tmp-XXXXXX" with the permissions a plain create
// would give it (mkstemp makes it private); its name goes to `name`.
int CreateTemporary(const std::string& base, std::string* name) {
  std::string pattern = base + ".tmp-XXXXXX";
  std::vector<char> chars(pattern.begin(), pattern.end());
  chars.push_back('\0');
  const int fd = ::mkstemp(chars.data());
  if (fd < 0) return -1;
  *name = chars.data();
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  return fd;
}

// Errors with which a file system says it has no hard links.
bool RefusesHardLinks(int error) {
  return error == EPERM || error == EOPNOTSUPP || error == ENOTSUP || error == EMLINK ||
         error == ENOSYS;
}

// The bytes of `from` into `fd`, flushed to disk. ENOENT in errno when
// `from` is gone.
bool CopyInto(const std::string& from, int fd) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  std::string chunk(1 << 16, '\0');
  bool good = true;
  for (;;) {
    const ssize_t n = ::read(in, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      good = n == 0;
      break;
    }
    if (!WriteAll(fd, std::string_view(chunk).substr(0, static_cast<size_t>(n)))) {
      good = false;
      break;
    }
  }
  const int saved_errno = errno;
  ::close(in);
  errno = saved_errno;
  return good && ::fsync(fd) == 0;
}

enum class Kept { kAsBad, kNothingThere, kRefused };

// Puts the bytes of the damaged file at `path` under <path>.bad (replacing
// an older one) while `path` goes on holding them, so that the rename of the
// new file is the one step that takes them off the name: a hard link, or a
// flushed copy where the file system has no hard links, made under a
// temporary name and renamed over <path>.bad. Refused (logged) when that
// cannot be done; the save must then leave the damaged file alone.
Kept KeepDamagedFile(const std::string& path) {
  const std::string bad = path + ".bad";
  std::string temp;
  bool made = false;
  int error = 0;
  int fd = CreateTemporary(bad, &temp);
  if (fd < 0) {
    error = errno;
  } else {
    // The link needs a free name: mkstemp's is taken back at once.
    ::close(fd);
    ::unlink(temp.c_str());
    if (g_fault == AtomicWriteFault::kNoHardLinks) {
      errno = EPERM;
    } else {
      made = ::link(path.c_str(), temp.c_str()) == 0;
    }
    error = made ? 0 : errno;
    if (!made && RefusesHardLinks(error)) {
      fd = CreateTemporary(bad, &temp);
      if (fd < 0) {
        error = errno;
      } else {
        made = CopyInto(path, fd);
        error = made ? 0 : errno;
        if (::close(fd) != 0 && made) {
          made = false;
          error = errno;
        }
        if (!made) ::unlink(temp.c_str());
      }
    }
  }
  if (made && ::rename(temp.c_str(), bad.c_str()) != 0) {
    made = false;
    error = errno;
    ::unlink(temp.c_str());
  }
  if (made) {
    // The copy is on disk before the new file takes the name.
    SyncFolder(ParentOf(path));
    return Kept::kAsBad;
  }
  if (error == ENOENT && ::access(path.c_str(), F_OK) != 0 && errno == ENOENT) {
    return Kept::kNothingThere;  // gone meanwhile: nothing left to keep
  }
  LogFileProblem(
      "%s: not saved: the damaged file cannot be kept as %s (%s), so it is left as it is",
      path.c_str(), bad.c_str(), std::strerror(error));
  return Kept::kRefused;
}

// Whether anything stands under `path` (a failed save leaves it there).
bool SomethingAt(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The line for a save that failed at `step` with `error` before its file
// took the name: what stands under the name is still there.
void LogNotSaved(const std::string& path, const char* step, int error) {
  LogFileProblem("%s: not saved (%s failed: %s)%s", path.c_str(), step, std::strerror(error),
                 SomethingAt(path) ? "; the previous file is kept" : "");
}

}  // namespace

void SetAtomicWriteFaultForTesting(AtomicWriteFault fault) { g_fault = fault; }

void SetSaveGuard(const char* path, SaveGuard guard, const std::string& reason) {
  if (guard == SaveGuard::kReplace) {
    Guards().erase(path);
  } else {
    Guards()[path] = Guard{guard, reason};
  }
}

SaveGuard SaveGuardOf(const char* path) {
  const Guard* g = GuardFor(path);
  return g != nullptr ? g->guard : SaveGuard::kReplace;
}

void ClearSaveGuardsForTesting() { Guards().clear(); }

int RemoveLeftoverTemporaryFiles(const char* folder) {
  int removed = 0;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code type_ec;
    if (!IsTemporaryName(name) || !it->is_regular_file(type_ec) || it->is_symlink(type_ec))
      continue;
    if (::unlink(it->path().c_str()) == 0) {
      LogFileProblem("%s: removed, left by a save that did not finish", it->path().c_str());
      ++removed;
    }
  }
  return removed;
}

AtomicFileWriter::AtomicFileWriter(const char* path) : path_(path) {
  if (const Guard* g = GuardFor(path_); g != nullptr && g->guard == SaveGuard::kNeverReplace) {
    LogFileProblem(
        "%s: not saved: the file could not be read at start (%s), so it is left as it is",
        path_.c_str(), g->reason.c_str());
    return;
  }
  const std::string folder = ParentOf(path_);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    LogFileProblem("%s: cannot make the folder %s: %s", path_.c_str(), folder.c_str(),
                   ec.message().c_str());
    return;
  }
  if (g_fault == AtomicWriteFault::kFailCreate) {
    errno = ENOSPC;
  } else {
    fd_ = CreateTemporary(path_, &temp_path_);
  }
  if (fd_ < 0) LogNotSaved(path_, "create", errno);
}

AtomicFileWriter::~AtomicFileWriter() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !temp_path_.empty() && g_fault != AtomicWriteFault::kCrashBeforeRename) {
    ::unlink(temp_path_.c_str());
  }
}

void AtomicFileWriter::AppendInt(long long value, char after) {
  char text[24];
  auto result = std::to_chars(text, text + sizeof text, value);
  contents_.append(text, result.ptr);
  contents_.push_back(after);
}

bool AtomicFileWriter::Commit() {
  if (fd_ < 0) return false;
  const int fd = fd_;
  fd_ = -1;
  const char* step = "write";
  bool good = g_fault != AtomicWriteFault::kFailWrite && WriteAll(fd, contents_);
  if (!good && g_fault == AtomicWriteFault::kFailWrite) errno = ENOSPC;
  if (good) {
    step = "flush";
    good = g_fault != AtomicWriteFault::kFailFlush && ::fsync(fd) == 0;
    if (!good && g_fault == AtomicWriteFault::kFailFlush) errno = EIO;
  }
  int error = errno;
  if (::close(fd) != 0 && good) {
    step = "close";
    good = false;
    error = errno;
  }
  if (good && g_fault == AtomicWriteFault::kFailClose) {
    step = "close";
    good = false;
    error = EIO;
  }
  if (!good) {
    LogNotSaved(path_, step, error);
    return false;
  }
  if (g_fault == AtomicWriteFault::kCrashBeforeRename) return false;
  const Guard* g = GuardFor(path_);
  const bool keep_damaged = g != nullptr && g->guard == SaveGuard::kKeepDamagedAsBad;
  bool kept_as_bad = false;
  if (keep_damaged) {
    const Kept kept = KeepDamagedFile(path_);
    if (kept == Kept::kRefused) return false;
    kept_as_bad = kept == Kept::kAsBad;
  }
  if (g_fault == AtomicWriteFault::kFailRename) {
    errno = ENOSPC;
  } else if (::rename(temp_path_.c_str(), path_.c_str()) == 0) {
    committed_ = true;
  }
  if (!committed_) {
    error = errno;
    if (kept_as_bad) {
      LogFileProblem(
          "%s: not saved (rename failed: %s); the damaged file stays as it is, and a copy of it "
          "is kept as %s.bad",
          path_.c_str(), std::strerror(error), path_.c_str());
    } else {
      LogNotSaved(path_, "rename", error);
    }
    return false;
  }
  SyncFolder(ParentOf(path_));
  if (keep_damaged) Guards().erase(path_);
  if (kept_as_bad) {
    LogFileProblem("%s: the damaged file is kept as %s.bad", path_.c_str(), path_.c_str());
  }
  return true;
}

bool WriteFileAtomically(const char* path, std::string_view contents) {
  AtomicFileWriter writer(path);
  if (!writer.ok()) return false;
  writer.Append(contents);
  return writer.Commit();
}
