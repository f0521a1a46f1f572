/*
 * Hands the parsed options to the program, or exits early with the parser's code.
 */
#include "app/Options.h"
#include "app/Program.h"

int main(int argc, char** argv) {
    citydrive::Options options;
    if (auto exitCode = citydrive::ParseOptions(argc, argv, options))
        return *exitCode;
    return citydrive::RunProgram(options);
}
