#include <iostream>
#include <string>
#include <vector>

#include "tools/pelcop/run_tool.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return pelcop::tool::runTool(arguments, std::cin, std::cout, std::cerr);
}
