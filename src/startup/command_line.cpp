#include "startup/command_line.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace jk {

namespace {

// One word of the command line, and the rest of the line from it on: the
// Config file's path when the options end before this word.
struct Word {
  std::string text;
  std::string rest;
};

// What an option sets: a switch of the command line or of the run, or the
// run's name or number that its argument gives.
struct OptionTarget {
  bool CommandLine::*lineSwitch = nullptr;
  bool RunOptions::*runSwitch = nullptr;
  std::string RunOptions::*name = nullptr;  // never empty
  int RunOptions::*number = nullptr;        // digits only, up to highest
  const char* argument = "";                // what the argument is, for its errors
  int highest = 0;
  bool argumentOptional = false;  // given only as --name=VALUE
  bool takesArgument() const { return name != nullptr || number != nullptr; }
};

struct OptionEntry {
  char shortName;  // 0: long only
  const char* longName;
  OptionTarget sets;
};

// --wait without a number: long enough for a run at a terminal to end, short
// enough that a stuck run does not pile up the nights' cron jobs.
constexpr int kDefaultWaitSeconds = 300;

// In the order that an ambiguous prefix lists them.
constexpr OptionEntry kOptions[] = {
    {'C', "directory", {.name = &RunOptions::directory, .argument = "directory name"}},
    {'n', "dry-run", {.runSwitch = &RunOptions::dryRun}},
    {0, "archive", {.name = &RunOptions::archiveDirectory, .argument = "directory name"}},
    {0, "html", {.name = &RunOptions::webPagePath, .argument = "file name"}},
    {0, "json", {.name = &RunOptions::standingsPath, .argument = "file name"}},
    {'q', "quiet", {.lineSwitch = &CommandLine::quiet}},
    {'v', "verbose", {.lineSwitch = &CommandLine::verbose}},
    {'h', "help", {.lineSwitch = &CommandLine::help}},
    {'V', "version", {.lineSwitch = &CommandLine::version}},
    {0,
     "wait",
     {.number = &RunOptions::lockWaitSeconds,
      .argument = "number of seconds",
      .highest = 86400,
      .argumentOptional = true}},
    {0,
     "min-age",
     {.number = &RunOptions::minimumAgeDays, .argument = "number of days", .highest = 36500}},
};

// A whole number from 0 to highest, digits only.
bool wholeNumber(const std::string& text, int highest, int& number) {
  if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  number = std::stoi(text);
  return number <= highest;
}

// A long option by its name or, as GNU tools allow, by a prefix of exactly one
// name. Sets the error when there is none or more than one.
const OptionEntry* longOption(const std::string& name, const std::string& written,
                              std::string& error) {
  std::vector<const OptionEntry*> candidates;
  for (const OptionEntry& entry : kOptions) {
    if (name == entry.longName) return &entry;
    if (std::string_view(entry.longName).starts_with(name)) candidates.push_back(&entry);
  }
  if (candidates.size() == 1 && !name.empty()) return candidates.front();
  if (candidates.size() > 1 && !name.empty()) {
    error = "jksysop: option '" + written + "' is ambiguous; possibilities:";
    for (const OptionEntry* entry : candidates)
      error += std::string(" '--") + entry->longName + "'";
  } else {
    error = "jksysop: unrecognized option '" + written + "'";
  }
  return nullptr;
}

// Applies an option, spelt as written; sets the error when its argument is
// unusable.
void apply(CommandLine& line, const OptionTarget& target, const std::string& spelt,
           const std::string& argument) {
  const std::string forOption = std::string(target.argument) + " for option '" + spelt + "'";
  if (target.lineSwitch != nullptr) line.*target.lineSwitch = true;
  if (target.runSwitch != nullptr) line.run.*target.runSwitch = true;
  if (target.name != nullptr && argument.empty()) {
    line.usageError = "jksysop: empty " + forOption;
  } else if (target.name != nullptr) {
    line.run.*target.name = argument;
  } else if (target.argumentOptional && argument.empty()) {
    line.run.*target.number = kDefaultWaitSeconds;
  } else if (target.number != nullptr &&
             !wholeNumber(argument, target.highest, line.run.*target.number)) {
    line.usageError = "jksysop: invalid " + forOption + ": '" + argument + "'";
  }
}

// The options from the front of the words, then the path. The usage text and
// the version answer at once, whatever follows them.
CommandLine parse(const std::vector<Word>& words) {
  CommandLine line;
  std::size_t i = 0;
  auto done = [&line] { return !line.usageError.empty() || line.help || line.version; };
  for (; i < words.size() && !done(); ++i) {
    const std::string& word = words[i].text;
    if (word == "--") {
      ++i;
      break;
    }
    if (word.size() < 2 || word[0] != '-') break;

    if (word[1] == '-') {
      std::size_t equals = word.find('=');
      std::string name = word.substr(2, equals - 2);  // to the end without an '='
      const OptionEntry* entry = longOption(name, word, line.usageError);
      if (entry == nullptr) break;
      std::string spelt = std::string("--") + entry->longName;
      if (equals != std::string::npos && !entry->sets.takesArgument()) {
        line.usageError = "jksysop: option '" + spelt + "' doesn't allow an argument";
      } else if (equals != std::string::npos) {
        apply(line, entry->sets, spelt, word.substr(equals + 1));
      } else if (!entry->sets.takesArgument() || entry->sets.argumentOptional) {
        apply(line, entry->sets, spelt, "");
      } else if (i + 1 < words.size()) {
        apply(line, entry->sets, spelt, words[++i].text);
      } else {
        line.usageError = "jksysop: option '" + spelt + "' requires an argument";
      }
      continue;
    }

    // A cluster of short options; one that takes an argument ends it and takes
    // the rest of the word, or else the next word.
    for (std::size_t j = 1; j < word.size() && !done(); ++j) {
      // A long-only option's 0 is never met: no argument holds a NUL.
      const OptionEntry* entry = std::ranges::find(kOptions, word[j], &OptionEntry::shortName);
      const std::string spelt = std::string("-") + word[j];
      if (entry == std::end(kOptions)) {
        line.usageError = "jksysop: invalid option -- '" + spelt.substr(1) + "'";
      } else if (!entry->sets.takesArgument()) {
        apply(line, entry->sets, spelt, "");
      } else if (j + 1 < word.size()) {
        apply(line, entry->sets, spelt, word.substr(j + 1));
        break;
      } else if (i + 1 < words.size()) {
        apply(line, entry->sets, spelt, words[++i].text);
      } else {
        line.usageError = "jksysop: option requires an argument -- '" + spelt.substr(1) + "'";
      }
    }
  }
  if (!done() && i < words.size()) line.run.commandTail = words[i].rest;
  return line;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
  std::vector<Word> words(arguments.size());
  std::string rest;
  for (std::size_t i = arguments.size(); i-- > 0;) {
    rest = i + 1 < arguments.size() ? arguments[i] + " " + rest : arguments[i];
    words[i] = Word{arguments[i], rest.substr(std::min(rest.find_first_not_of(' '), rest.size()))};
  }
  return parse(words);
}

CommandLine parseWholeCommandLine(const std::string& tail) {
  std::vector<Word> words;
  for (std::size_t at = tail.find_first_not_of(' '); at < tail.size();
       at = tail.find_first_not_of(' ', at)) {
    Word word{"", tail.substr(at)};
    for (bool quoted = false; at < tail.size() && (quoted || tail[at] != ' '); ++at) {
      if (tail[at] == '"')
        quoted = !quoted;
      else
        word.text += tail[at];
    }
    words.push_back(std::move(word));
  }
  return parse(words);
}

}  // namespace jk
