#pragma once

#include "cli/CliCommand.h"

// Every command of vaduserver-cli. Each layer's commands come from one
// function of their own, listed in CliCommands.cpp.
TCliCommands AllCliCommands();

// Finds the command whose words begin pArgs and runs it with the rest;
// "--version" prints the program version. Returns the exit code.
int RunCli(const QStringList& pArgs, TCliOutput& pOutput);
