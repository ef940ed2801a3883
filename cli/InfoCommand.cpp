#include "cli/InfoCommand.h"
