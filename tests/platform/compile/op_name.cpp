// Built by two tests: with OP_NAME a platform call's name it compiles; with a misspelt one the
// build must fail, because the simulator looks operation names up while compiling.
#include "sim.h"

#define STRINGIFY(x) #x
#define NAME_OF(x) STRINGIFY(x)

void ArmIt() {
  sim::FailNext(NAME_OF(OP_NAME));
  sim::FailAfter(NAME_OF(OP_NAME), 1);
  sim::SetQuiet({NAME_OF(OP_NAME), "Sleep"});
  (void)sim::CallCount(NAME_OF(OP_NAME));
}
