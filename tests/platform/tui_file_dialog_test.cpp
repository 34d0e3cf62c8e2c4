#include "tests/platform/tui_fixture.h"
