#ifndef PELCOP_TESTS_SUPPORT_PROGRAM_RUN_H
#define PELCOP_TESTS_SUPPORT_PROGRAM_RUN_H

#include <optional>
#include <string>
#include <vector>

namespace pelcop::testing {

struct ProgramResult {
  int exitCode = -1;  // -1 when the program did not exit normally
  std::string output;
  std::string errors;
};

// Where one of the program's standard streams leads.
enum class StreamEnd {
  captured,    // a file: standard input holds the given input, the outputs come back in the result
  closed,      // no descriptor at all
  full,        // /dev/full: every write fails with "No space left on device"
  readerGone,  // a pipe whose reading end is closed: every write fails with EPIPE
};

// How the program's standard streams are set up.
struct ProgramStreams {
  std::string input;
  std::optional<std::string> inputPath;  // opened read-only as standard input instead, such as a
                                         // folder
  StreamEnd inputEnd = StreamEnd::captured;
  StreamEnd output = StreamEnd::captured;
  StreamEnd errors = StreamEnd::captured;
};

// The whole contents of a file, empty when it cannot be read.
std::string contentsOf(const std::string& path);

// "$TMPDIR/pelcop-STEM-XXXXXX" (/tmp without TMPDIR), for mkstemp or mkdtemp.
std::string temporaryPattern(const std::string& stem);

// A program's name and arguments as exec takes them; valid while the object lives.
class ArgumentVector {
 public:
  ArgumentVector(const std::string& program, const std::vector<std::string>& arguments);
  char** data() noexcept { return pointers_.data(); }

 private:
  std::vector<std::string> words_;
  std::vector<char*> pointers_;
};

// Runs a program to its end with the given arguments and standard input, capturing both streams.
ProgramResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& input = {});

// The same with the streams set up as given; a stream that is not captured comes back empty.
ProgramResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const ProgramStreams& streams);

}  // namespace pelcop::testing

#endif
