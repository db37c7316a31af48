#pragma once

class QDialog;

namespace sorvel::features {

// When the dialog finishes, asks for the focus back for the window it belongs to. Window managers that pass the
// focus on by their own order (openbox among them) skip a normal window kept off the taskbar, as the main window is
// while the program lives in the tray, and would hand the keyboard to another program.
void giveFocusBackOnClose(QDialog &dialog);

} // namespace sorvel::features
