#pragma once

// Loads the fonts of the program's own "fonts" folder, where the Windows installer puts the
// form's fonts; elsewhere the system provides them and the folder is not there.
void LoadBundledFonts();
