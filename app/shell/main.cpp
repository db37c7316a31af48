/*
 * Hands the process arguments to runSorvel and returns its exit status.
 */
#include "shell/shell_application.h"

int main(int argc, char **argv) {
    return sorvel::shell::runSorvel(argc, argv);
}
