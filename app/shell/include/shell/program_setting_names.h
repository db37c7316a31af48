#pragma once

#include "sorvel/core/setting_names.h"

namespace sorvel::shell {

// Every name the program stores a setting under, in every library it is made of: what a damaged settings file
// holds beyond these is not the program's, and is not written back. A library that stores under a new name adds it
// here.
SettingNames programSettingNames();

} // namespace sorvel::shell
