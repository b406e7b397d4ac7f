#include <iostream>

#include "cli/Cli.h"

int main(int argc, char** argv) {
  return trillix::cli::Run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
