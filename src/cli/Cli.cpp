#include "cli/Cli.h"

#include <CLI/CLI.hpp>

#include "cli/CmdAsm.h"
#include "cli/CmdCompile.h"
#include "cli/CmdInfo.h"
#include "cli/CmdPlay.h"
#include "cli/CmdRender.h"
#include "cli/CmdRun.h"

namespace trillix::cli {

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CLI::App app{"Trillix command line: inspect, compile and render beeper songs", "trillix-cli"};
  app.require_subcommand(1);
  AddAsmCommand(app, out, err);
  AddCompileCommand(app, out, err);
  AddInfoCommand(app, out, err);
  AddRenderCommand(app, out, err);
  AddPlayCommand(app, out, err);
  AddRunCommand(app, out, err);

  // CLI11 parses from the back of the vector.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    return app.exit(e, out, err);
  }
  return 0;
}

}  // namespace trillix::cli
