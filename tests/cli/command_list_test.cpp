// The command list: every subcommand of quorvel-cli is registered once, with
// what runs it, in the order the help lists them.
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "cli/cli_app.h"

namespace {

TEST(CommandList, EverySubcommandOnTheParserIsListedWithItsRun) {
  CLI::App app;
  cli::CommandList commands;
  cli::AddCommands(app, commands);

  std::vector<std::string> listed, arranging, helpAsBadUsage;
  for (const cli::Command& command : commands) {
    ASSERT_NE(command.parser, nullptr);
    const std::string& name = command.parser->get_name();
    EXPECT_TRUE(command.run) << name;
    EXPECT_TRUE(command.define) << name;
    listed.push_back(name);
    if (command.arrangeArguments) arranging.push_back(name);
    if (command.helpAsBadUsage) helpAsBadUsage.push_back(name);
  }
  std::vector<std::string> onTheParser;
  for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; }))
    onTheParser.push_back(command->get_name());

  EXPECT_EQ(listed, onTheParser);
  std::vector<std::string> expected{"plan",       "list",           "show",       "set",    "factory",
                                    "blink",      "register-write", "status",     "decode", "update",
                                    "bootloader", "set-serial",     "gps-forward"};
  // A build without an HTTP library for its system has no exporter.
  if (QUORVEL_WITH_EXPORTER) expected.push_back("exporter");
  EXPECT_EQ(listed, expected);
  // The two commands with a rule of their own: plan's frequencies that start
  // with '-', set with nothing to set.
  EXPECT_EQ(arranging, std::vector<std::string>{"plan"});
  EXPECT_EQ(helpAsBadUsage, std::vector<std::string>{"set"});
}

// A run makes only the command its line names: each name gives that
// command's parser alone.
TEST(CommandList, EachCommandIsMadeAloneByItsName) {
  CLI::App every;
  cli::CommandList all;
  cli::AddCommands(every, all);
  for (const cli::Command& listed : all) {
    const std::string& name = listed.parser->get_name();
    CLI::App app;
    cli::CommandList commands;
    cli::AddCommand(app, commands, name);
    ASSERT_EQ(commands.size(), 1u) << name;
    EXPECT_EQ(commands[0].parser->get_name(), name);
    EXPECT_TRUE(commands[0].run) << name;
    EXPECT_TRUE(commands[0].define) << name;
    EXPECT_EQ(app.get_subcommands([](const CLI::App*) { return true; }).size(), 1u) << name;
  }
}

TEST(CommandList, ANameOfNoCommandMakesNone) {
  for (const char* name : {"lst", "", "--help", "plan ", "Plan"}) {
    CLI::App app;
    cli::CommandList commands;
    cli::AddCommand(app, commands, name);
    EXPECT_TRUE(commands.empty()) << name;
    EXPECT_TRUE(app.get_subcommands([](const CLI::App*) { return true; }).empty()) << name;
  }
  // A build without an HTTP library for its system has no exporter.
  CLI::App app;
  cli::CommandList commands;
  cli::AddCommand(app, commands, "exporter");
  EXPECT_EQ(commands.size(), QUORVEL_WITH_EXPORTER ? 1u : 0u);
}

}  // namespace
