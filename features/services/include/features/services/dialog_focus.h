#pragma once

class QDialog;

namespace sorvel::features {

// When the dialog goes away (answered, or hidden by its owner), gives the focus back to the widget that had it when
// the dialog appeared, in the window it belongs to, so that the keyboard goes on where it was (a second Delete). Window
// managers that pass the focus on by their own order (openbox among them) skip a normal window kept off the taskbar, as
// the main window is while the program lives in the tray, and would hand the keyboard to another program.
void giveFocusBackOnClose(QDialog &dialog);

} // namespace sorvel::features
