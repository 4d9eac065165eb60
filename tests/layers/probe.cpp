// A probe: a file of core/ that includes the race scene, which core may not see (the race
// uses core, not the other way). tests/layers/probe_test.cmake checks that it fails to build.
#include "race/loader.hpp"
