#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/forwarding_file_system.h"
#include "platform/platform.h"

namespace jk {

// Thrown by a fault-injecting wrapper to stop a run dead, as a crash would.
struct SimulatedCrash {};

// Wraps any file system (the in-memory fake, or the host's on a test
// directory), counts and logs its operations, and can be armed to fail one of
// them, to fail every one from some point on, or to crash after one. Every
// operation that can fail on a real host counts, the queries included;
// discarding and the questions that cannot fail (nameOf, spellingsOf) do not.
class FaultInjectingFileSystem : public ForwardingFileSystem {
 public:
  explicit FaultInjectingFileSystem(FileSystem& inner) : ForwardingFileSystem(inner) {}

  // Operations so far ("open-read JUMPKING.001", "write BLT5", ...); a handle's
  // operations name the path it was opened with.
  const std::vector<std::string>& log() const { return log_; }
  int operationCount() const { return static_cast<int>(log_.size()); }

  // Operation k (counting from 1) fails with this kind of error, once.
  void failOperation(int k, HostErrorKind kind) {
    failAt_ = k;
    failKind_ = kind;
    failOnward_ = false;
  }
  // Operation k and every one after it fail with this kind of error, as a disk that
  // went away would.
  void failFrom(int k, HostErrorKind kind) {
    failAt_ = k;
    failKind_ = kind;
    failOnward_ = true;
  }
  // Operation k, and with onward every one after it, throws std::bad_alloc
  // before it begins, as the host's code does when memory has run out.
  void exhaustMemoryAt(int k, bool onward) {
    memoryAt_ = k;
    memoryOnward_ = onward;
  }
  // After operation k has taken effect (or failed), the run stops dead
  // (SimulatedCrash); 0 disarms it.
  void crashAfter(int k) { crashAfter_ = k; }
  // Called before each operation with its number and text; may change the files
  // or arm a failure of this very operation.
  std::function<void(int, const std::string&)> beforeOperation;
  // Whether an armed failure has fired.
  bool faultFired() const { return faultFired_; }
  // Handles opened through the wrapper and neither closed nor discarded.
  int openHandles() const { return static_cast<int>(open_.size()); }

  HostError open(const std::string& path, OpenMode mode, FileHandle& handle) override;
  HostError close(FileHandle handle) override;
  void discard(FileHandle handle) override;

 protected:
  HostError before(const char* operation, std::string_view paths) override;
  HostError before(const char* operation, FileHandle handle) override;
  HostError after(HostError result) override { return settle(result); }

 private:
  // Counts and logs the operation; the armed failure when it is this one.
  HostError begin(const std::string& what);
  // The operation has taken its effect (or failed); a crash strikes after it.
  HostError settle(HostError result) const;
  std::string pathOf(FileHandle handle) const;

  std::map<FileHandle, std::string> open_;
  std::vector<std::string> log_;
  int failAt_ = 0;
  HostErrorKind failKind_ = HostErrorKind::None;
  bool failOnward_ = false;
  int crashAfter_ = 0;
  int memoryAt_ = 0;
  bool memoryOnward_ = false;
  bool faultFired_ = false;
};

// Wraps a command interpreter; can be armed to fail one start of a program
// with an error (the program not found, or not startable).
class FaultInjectingCommandInterpreter : public CommandInterpreter {
 public:
  explicit FaultInjectingCommandInterpreter(CommandInterpreter& inner) : inner_(inner) {}

  // Start k (counting from 1) fails with this kind of error, without running anything.
  void failStart(int k, HostErrorKind kind) {
    failAt_ = k;
    failKind_ = kind;
  }
  int starts() const { return starts_; }
  bool faultFired() const { return faultFired_; }

  HostError run(const std::string& program, const std::vector<std::string>& arguments,
                const std::function<void(std::string_view)>& output, int& exitStatus) override;
  HostError canStart(const std::string& program) override { return inner_.canStart(program); }
  std::string commandLinePath(const std::string& path) const override {
    return inner_.commandLinePath(path);
  }

 private:
  CommandInterpreter& inner_;
  int starts_ = 0;
  int failAt_ = 0;
  HostErrorKind failKind_ = HostErrorKind::None;
  bool faultFired_ = false;
};

}  // namespace jk
