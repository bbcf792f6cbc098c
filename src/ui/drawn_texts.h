#pragma once
// The texts of the program's state that its views, dialogs and bars draw: what each refresh
// and the loaders bring, what the user types, and the status texts. The program's own literals
// are in the atlas from the start.
#include "ui/app.h"

namespace ui {

// Notes every such text in the application's glyph demand, each frame; of the process and
// service lists only the selected items' (and a dialog's process): the rows drawn note
// themselves (row_texts.h).
void note_drawn_texts(TaskManagerApp& app);

}  // namespace ui
