/*
 * There is no console to attach here, so nothing happens.
 */
#include "ParentConsole.h"

void UseParentConsole() {}
