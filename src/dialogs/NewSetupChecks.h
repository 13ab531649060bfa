#pragma once

#include <string>

// The wizard's checks of the name and file of a new setup; each shows its own box.

// True, after a box saying why, when the name cannot be a setup's name.
bool RefuseSetupName(const std::string& name);

// True when the new setup may take path: no other file is there, or the user answered Yes
// to replacing it when the setup is saved.
bool MayTakeSetupPath(const std::string& path);
