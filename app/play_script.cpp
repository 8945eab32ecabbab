/*
 * Reads a text of timed commands and plays it back as single input events, tick by tick. Parsing
 * turns each line that is not blank into one PlayCommand with its times already in ticks, and the
 * first bad line empties the result. The queue then keeps the commands compact and works out each
 * event at the moment it is taken, with one cursor for each command under way. A caller drains the
 * queue on every tick by calling next until it returns nothing, with ticks that do not go back.
 */
#include "app/play_script.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

#include "engine/base/number_chars.hpp"
#include "engine/core/gamepad.hpp"
#include "engine/core/key_code.hpp"
#include "engine/core/time.hpp"
#include "engine/services/file_utils.hpp"

namespace kavrolin {
namespace {

// A day of game time and coordinates far outside any screen are surely typing mistakes.
constexpr double kLatestSecond = 86400.0;
constexpr double kFarthestCoordinate = 100000.0;

// The words are views into line, so the text behind it must outlive them. Counting '\r' as a blank
// lets files with Windows line endings parse the same way, and runs of blanks produce no empty
// words.
std::vector<std::string_view> splitWords(std::string_view line) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r')) {
      ++at;
    }
    size_t end = at;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') {
      ++end;
    }
    if (end > at) {
      words.push_back(line.substr(at, end - at));
    }
    at = end;
  }
  return words;
}

// Refuses infinities and NaN here because the range test in LineReader::number would let NaN
// through: it is neither below lo nor above hi.
std::optional<double> readNumber(std::string_view word) {
  const std::optional<double> value = pw::parseDouble(word);
  if (!value || !std::isfinite(*value)) {
    return std::nullopt;
  }
  return value;
}

// The words of one line and the first thing found wrong with them. number and point index words
// without checking, so readLine compares the word count before it asks for anything past the time.
struct LineReader {
  std::vector<std::string_view> words;
  std::string error;

  // The number at index, within [lo, hi]; records what is wrong otherwise.
  std::optional<double> number(size_t index, const char* what, double lo, double hi) {
    const std::optional<double> value = readNumber(words[index]);
    if (!value) {
      error = std::string(what) + " '" + std::string(words[index]) + "' is not a number";
    } else if (*value < lo || *value > hi) {
      error = std::string(what) + " '" + std::string(words[index]) + "' is out of range";
    } else {
      return value;
    }
    return std::nullopt;
  }

  // Reads two neighbouring words as x and y, and stops at a bad x so that its message is not
  // overwritten by one about y.
  std::optional<pw::Vec2> point(size_t index) {
    const auto x = number(index, "x", -kFarthestCoordinate, kFarthestCoordinate);
    if (!x) {
      return std::nullopt;
    }
    const auto y = number(index + 1, "y", -kFarthestCoordinate, kFarthestCoordinate);
    if (!y) {
      return std::nullopt;
    }
    return pw::Vec2(static_cast<float>(*x), static_cast<float>(*y));
  }
};

// Names match exactly, in lower case. The key code is returned as a plain int so that it can share
// PlayCommand::code with the pad buttons.
std::optional<int> keyNamed(std::string_view name) {
  const struct {
    const char* name;
    pw::KeyCode key;
  } keys[] = {{"left", pw::KeyCode::Left}, {"right", pw::KeyCode::Right}, {"up", pw::KeyCode::Up},
              {"down", pw::KeyCode::Down}, {"enter", pw::KeyCode::Enter}, {"back", pw::KeyCode::Back},
              {"c", pw::KeyCode::C}};
  for (const auto& key : keys) {
    if (name == key.name) {
      return static_cast<int>(key.key);
    }
  }
  return std::nullopt;
}

// The numbers returned here belong to pw::GamepadButton and mean nothing as key codes; the
// command's kind tells a reader which of the two it holds.
std::optional<int> padButtonNamed(std::string_view name) {
  const struct {
    const char* name;
    pw::GamepadButton button;
  } buttons[] = {{"a", pw::GamepadButton::A},         {"b", pw::GamepadButton::B},
                 {"start", pw::GamepadButton::Start}, {"up", pw::GamepadButton::Up},
                 {"down", pw::GamepadButton::Down},   {"left", pw::GamepadButton::Left},
                 {"right", pw::GamepadButton::Right}};
  for (const auto& button : buttons) {
    if (name == button.name) {
      return static_cast<int>(button.button);
    }
  }
  return std::nullopt;
}

// Reads one line into a command; false with reader.error set when the line is malformed.
bool readLine(LineReader& reader, int touchId, PlayCommand& out) {
  using Kind = PlayCommand::Kind;
  const auto& words = reader.words;
  // Word 0 exists because parsePlayScript skips lines without words.
  const auto seconds = reader.number(0, "time", 0.0, kLatestSecond);
  if (!seconds) {
    return false;
  }
  if (words.size() < 2) {
    reader.error = "a command (tap, drag, back, key or pad) must follow the time";
    return false;
  }
  out.tick = tickAtSeconds(*seconds);
  const std::string_view command = words[1];
  if (command == "tap") {
    if (words.size() != 4) {
      reader.error = "tap takes X Y";
      return false;
    }
    const auto at = reader.point(2);
    if (!at) {
      return false;
    }
    out.kind = Kind::Tap;
    out.touchId = touchId;
    out.from = *at;
    return true;
  }
  if (command == "drag") {
    if (words.size() != 7) {
      reader.error = "drag takes X1 Y1 X2 Y2 DURATION";
      return false;
    }
    const auto from = reader.point(2);
    if (!from) {
      return false;
    }
    const auto to = reader.point(4);
    if (!to) {
      return false;
    }
    const auto duration = reader.number(6, "duration", 0.0, kLatestSecond);
    if (!duration) {
      return false;
    }
    // The range above lets 0 through, so it is refused here with a message of its own.
    if (*duration <= 0.0) {
      reader.error = "the drag's duration must be above 0";
      return false;
    }
    out.kind = Kind::Drag;
    out.touchId = touchId;
    out.from = *from;
    out.to = *to;
    // A very short drag can round to no ticks at all: 0.001 s is 0.06 of a tick, which gives 0.
    // One step is the least, since eventOf divides by steps.
    out.steps = std::max<uint64_t>(1, tickAtSeconds(*duration));
    return true;
  }
  if (command == "back") {
    if (words.size() != 2) {
      reader.error = "back takes nothing after it";
      return false;
    }
    out.kind = Kind::Back;
    return true;
  }
  if (command == "key" || command == "pad") {
    const bool pad = command == "pad";
    if (words.size() != 3) {
      reader.error = pad ? "pad takes a button (a, b, start, up, down, left, right)"
                         : "key takes a key (left, right, up, down, enter, back, c)";
      return false;
    }
    const std::optional<int> code = pad ? padButtonNamed(words[2]) : keyNamed(words[2]);
    if (!code) {
      reader.error =
          std::string(pad ? "unknown pad button '" : "unknown key '") + std::string(words[2]) + "'";
      return false;
    }
    // kind and code have to be set as a pair, because code alone does not say whether it is a key
    // or a pad button.
    out.kind = pad ? Kind::Pad : Kind::Key;
    out.code = *code;
    return true;
  }
  reader.error = "unknown command '" + std::string(command) + "' (tap, drag, back, key or pad)";
  return false;
}

// A drag has its beginning, one move for each step and its end, so 3 steps make 5 events, numbered
// 0 to 4. The other kinds are a press and a release.
uint64_t eventCount(const PlayCommand& command) {
  return command.kind == PlayCommand::Kind::Drag ? command.steps + 2 : 2;
}

// Event number i of a command: a tap or back is a press and a release on the
// next tick; a drag begins, moves once a tick and ends on its last move's tick.
PlayInput eventOf(const PlayCommand& command, uint64_t i) {
  using Kind = PlayInput::Kind;
  switch (command.kind) {
    case PlayCommand::Kind::Tap:
      return {command.tick + i, i == 0 ? Kind::TouchBegan : Kind::TouchEnded, command.touchId, command.from};
    case PlayCommand::Kind::Back:
      return {command.tick + i, i == 0 ? Kind::BackPressed : Kind::BackReleased, 0, {}};
    case PlayCommand::Kind::Key:
      return {command.tick + i, i == 0 ? Kind::KeyPressed : Kind::KeyReleased, 0, {}, command.code};
    case PlayCommand::Kind::Pad:
      return {command.tick + i, i == 0 ? Kind::PadPressed : Kind::PadReleased, 0, {}, command.code};
    case PlayCommand::Kind::Drag:
      break;
  }
  // With tick 60 and 3 steps, event 0 begins at tick 60, events 1 to 3 move at ticks 61 to 63, and
  // event 4 ends at tick 63. The end uses the exact target and not the interpolated point.
  if (i == 0) {
    return {command.tick, Kind::TouchBegan, command.touchId, command.from};
  }
  if (i > command.steps) {
    return {command.tick + command.steps, Kind::TouchEnded, command.touchId, command.to};
  }
  // t runs from 1/steps to 1, so the last move already reaches the target before the touch ends
  // there.
  const float t = static_cast<float>(i) / static_cast<float>(command.steps);
  return {command.tick + i, Kind::TouchMoved, command.touchId,
          command.from + (command.to - command.from) * t};
}

// The heap's order: the earliest tick on top, and within a tick the earlier line.
bool laterThan(uint64_t tickA, size_t commandA, uint64_t tickB, size_t commandB) {
  // The standard heap functions keep the greatest element in front, so calling the later event
  // "smaller" in their sense brings the earliest one to the top.
  return tickA != tickB ? tickA > tickB : commandA > commandB;
}

}  // namespace

// Serves both moments and durations: 2.5 s is tick 150, and 0.01 s, 0.6 of a tick, rounds to 1.
// The test is written as a negation so that NaN gives 0 along with zero and negative values.
uint64_t tickAtSeconds(double seconds) {
  if (!(seconds > 0.0)) {
    return 0;
  }
  return static_cast<uint64_t>(std::llround(seconds / pw::kTickSeconds));
}

PlayScript parsePlayScript(std::string_view text) {
  PlayScript script;
  // Checked here as well as in loadPlayScript, since text can be handed in without coming from a
  // file. errorLine stays 0, which stands for the whole script.
  if (text.size() > kMaxPlayScriptBytes) {
    script.ok = false;
    script.error = "the script is larger than " + std::to_string(kMaxPlayScriptBytes) + " bytes";
    return script;
  }
  int lineNumber = 0;
  size_t at = 0;
  // at may equal the size, so a last line without a newline is still read; at then becomes size +
  // 1 and ends the loop. A text that ends in a newline gives one more, empty line, which is
  // skipped.
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    // Counted before blank and comment lines are skipped, so errorLine matches the line an editor
    // shows.
    ++lineNumber;
    if (const size_t comment = line.find('#'); comment != std::string_view::npos) {
      line = line.substr(0, comment);
    }
    LineReader reader{splitWords(line), {}};
    if (reader.words.empty()) {
      continue;
    }
    // Each line's touch is its own finger, so overlapping drags do not mix.
    PlayCommand command;
    if (!readLine(reader, lineNumber, command)) {
      script.commands.clear();
      script.ok = false;
      script.errorLine = lineNumber;
      script.error = reader.error;
      return script;
    }
    script.commands.push_back(command);
  }
  return script;
}

// Failures to read the file leave errorLine at 0, while a malformed line comes back from
// parsePlayScript with its own number.
PlayScript loadPlayScript(const std::string& path) {
  using Status = pw::FileUtils::FileRead::Status;
  const pw::FileUtils::FileRead read = pw::FileUtils::readRegularFile(path, kMaxPlayScriptBytes);
  PlayScript script;
  switch (read.status) {
    case Status::Ok:
      return parsePlayScript(read.text);
    case Status::NotRegular:
      script.error = "not a regular file";
      break;
    case Status::TooLarge:
      script.error = "larger than " + std::to_string(kMaxPlayScriptBytes) + " bytes";
      break;
    case Status::Absent:
    case Status::Failed:
      script.error = std::string("cannot read it: ") + std::strerror(read.error);
      break;
  }
  script.ok = false;
  return script;
}

// Sorts indices and leaves the commands where they are, because a command's index is also its line
// order, which laterThan uses to settle ties.
PlayInputQueue::PlayInputQueue(std::vector<PlayCommand> commands) : _commands(std::move(commands)) {
  _byStart.reserve(_commands.size());
  for (size_t i = 0; i < _commands.size(); ++i) {
    _byStart.push_back(i);
  }
  std::stable_sort(_byStart.begin(), _byStart.end(),
                   [this](size_t a, size_t b) { return _commands[a].tick < _commands[b].tick; });
}

std::optional<PlayInput> PlayInputQueue::next(uint64_t tick) {
  const auto heapOrder = [](const Cursor& a, const Cursor& b) {
    return laterThan(a.tick, a.command, b.tick, b.command);
  };
  // Commands enter the heap once their first tick is reached, so it holds just the ones under way
  // and not the whole script.
  while (_started < _byStart.size() && _commands[_byStart[_started]].tick <= tick) {
    const size_t command = _byStart[_started++];
    _active.push_back({_commands[command].tick, command, 0});
    std::push_heap(_active.begin(), _active.end(), heapOrder);
  }
  if (_active.empty() || _active.front().tick > tick) {
    return std::nullopt;
  }
  std::pop_heap(_active.begin(), _active.end(), heapOrder);
  Cursor cursor = _active.back();
  _active.pop_back();
  const PlayCommand& command = _commands[cursor.command];
  const PlayInput input = eventOf(command, cursor.event);
  if (++cursor.event < eventCount(command)) {
    cursor.tick = eventOf(command, cursor.event).tick;
    _active.push_back(cursor);
    std::push_heap(_active.begin(), _active.end(), heapOrder);
  }
  return input;
}

// An empty heap alone is not enough: between two commands nothing is under way, yet later ones
// still wait in _byStart.
bool PlayInputQueue::isDone() const { return _started == _byStart.size() && _active.empty(); }

}  // namespace kavrolin
