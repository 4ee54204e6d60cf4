#ifndef PELCOP_TESTS_SUPPORT_PROGRAM_RUN_H
#define PELCOP_TESTS_SUPPORT_PROGRAM_RUN_H

#include <string>
#include <vector>

namespace pelcop::testing {

struct ProgramResult {
  int exitCode = -1;  // -1 when the program did not exit normally
  std::string output;
  std::string errors;
};

// Runs a program to its end with the given arguments and standard input, capturing both streams.
ProgramResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& input = {});

}  // namespace pelcop::testing

#endif
