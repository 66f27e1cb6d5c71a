/*
 * Hands the command line to RunApplication and exits with its result.
 */
#include "app/Unit1.h"

int main(int argc, char** argv) { return kvd::app::RunApplication(argc, argv); }
