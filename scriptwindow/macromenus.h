// The windows' Macro sub-menus offer the macros of the catalogue while
// scripting is available.
#pragma once

void InstallMacroMenuSource();
