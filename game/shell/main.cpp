// HALCYRIS program entry.
#include "shell/program.h"

int main() {
  // Started from the wrong folder (a launcher's), the game would play black
  // and silent and leave its saved files there.
  if (!CheckRunFolder()) return 1;
  return RunProgram();
}
