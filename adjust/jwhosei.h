// Attribute corrections of a drawing: table repairs after reading and the
// per-entity attribute mapping used by the writers.
#pragma once

#include "adjust/AttributeMapping.h"
#include "adjust/TableRepairs.h"
