#pragma once

// Loads the fonts built into the program (the form's Garamond with lining figures, :/fonts)
// and those of its own "fonts" folder, where the Windows installer puts the form's other fonts;
// elsewhere the system provides them and the folder is not there.
void LoadBundledFonts();
