// The least file work that one maintenance run needs, done as plainly as
// possible: probe every name, read each Game file, delete the finished ones,
// rename the rest, write the three files (the Index flushed to the disk before
// it replaces the old one) and append the hall of fame. It does the same
// safety work as jksysop, as plainly: the door directory locked for the run,
// each Game file's identity taken when it is read and checked just before it
// is deleted, renames that never replace, and the Index written to a new file
// created exclusively. The benchmark measures jksysop against it.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string readAll(int fd) {
  std::string bytes;
  char buffer[4096];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return bytes;
}

void writeFile(const char* name, const std::string& bytes, bool durable = false) {
  int fd = open(name, O_WRONLY | O_CREAT | (durable ? O_EXCL | O_NOFOLLOW : O_TRUNC), 0666);
  if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    std::perror(name);
  }
  if (durable) fsync(fd);
  close(fd);
}

struct Game {
  std::string name;
  std::string lines;
  bool finished;
  struct stat read;
};

}  // namespace

int main() {
  int lock = open(".", O_RDONLY | O_DIRECTORY);
  if (flock(lock, LOCK_EX | LOCK_NB) != 0) std::perror("lock");
  std::vector<Game> games;
  char name[24];
  for (int n = 1; n <= 999; ++n) {
    std::snprintf(name, sizeof name, "JUMPKING.%03d", n);
    int fd = open(name, O_RDONLY);
    if (fd < 0) continue;
    struct stat st;
    fstat(fd, &st);
    std::string bytes = readAll(fd);
    close(fd);
    std::size_t line3 = bytes.find('\n', bytes.find('\n') + 1) + 1;
    games.push_back({name, bytes.substr(0, line3), bytes.compare(line3, 1, "4") == 0, st});
  }
  for (const Game& g : games) {
    if (!g.finished) continue;
    // Only the very file that was read goes.
    struct stat now;
    if (lstat(g.name.c_str(), &now) == 0 && now.st_ino == g.read.st_ino &&
        now.st_mtim.tv_nsec == g.read.st_mtim.tv_nsec && now.st_size == g.read.st_size)
      unlink(g.name.c_str());
  }
  std::string report, index = " 0 \r\n";
  int kept = 0;
  for (const Game& g : games) {
    if (g.finished) continue;
    std::snprintf(name, sizeof name, "JUMPKING.%03d", ++kept);
    if (g.name != name &&
        renameat2(AT_FDCWD, g.name.c_str(), AT_FDCWD, name, RENAME_NOREPLACE) != 0)
      std::perror(name);
    report += g.lines;
    index += g.lines;
  }
  int fd = open("JUMPKING.SCR", O_RDONLY);
  std::string fame = fd >= 0 ? readAll(fd) : std::string();
  if (fd >= 0) close(fd);
  writeFile("BLT5.TXT", report + fame);
  writeFile("BLT5.ANS", report + fame);
  // The door's Index is replaced only once the new one is on the disk.
  writeFile(".JUMPKING.NDX.new-AbCdEf", index, true);
  rename(".JUMPKING.NDX.new-AbCdEf", "JUMPKING.NDX");
  int directory = open(".", O_RDONLY | O_DIRECTORY);
  fsync(directory);
  close(directory);
  return 0;
}
