// See aeffect.h: FST keeps everything in one header.
#pragma once

#include "aeffect.h"
