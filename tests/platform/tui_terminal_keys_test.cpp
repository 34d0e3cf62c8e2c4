#include "platform/tui/terminal_keys.h"
