#include "platform/fake/fake_platform.h"

namespace jk {

void FakeScreen::clear() {
  if (beforeOperation) beforeOperation();
  model.clear();
  printed += "<clear>";
}

void FakeScreen::locate(int row, int column) {
  if (beforeOperation) beforeOperation();
  model.locate(row, column);
}

void FakeScreen::setColour(int colour) {
  if (beforeOperation) beforeOperation();
  model.setColour(colour);
  colours.push_back(colour);
}

void FakeScreen::print(std::string_view text) {
  if (beforeOperation) beforeOperation();
  model.print(text);
  printed += text;
}

void FakeScreen::endLine() {
  if (beforeOperation) beforeOperation();
  model.endLine();
  printed += "\n";
}

void FakeScreen::printProgramOutput(std::string_view bytes) {
  if (beforeOperation) beforeOperation();
  model.printTeletype(bytes);
  printed += bytes;
}

HostError FakeCommandInterpreter::run(const std::string& program,
                                      const std::vector<std::string>& arguments,
                                      const std::function<void(std::string_view)>& output,
                                      int& status) {
  calls.push_back({program, arguments});
  status = 0;
  // A failed start stays in calls, but neither action nor output runs and status stays 0.
  if (result) return result;
  // Runs before outputText and exitStatus are read, so an action can still choose what this same
  // call prints and returns.
  if (action) action(calls.back());
  if (!outputText.empty()) output(outputText);
  status = exitStatus;
  return hostOk();
}

HostError FakeCommandInterpreter::canStart(const std::string&) {
  ++startChecks;
  return result;
}

std::optional<std::string> FakeEnvironment::get(const std::string& name) const {
  auto it = values.find(name);
  if (it == values.end()) return std::nullopt;
  return it->second;
}

}  // namespace jk
