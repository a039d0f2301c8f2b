// What the app's windows show beyond the shell's own frame: the main
// window's columns (the list of the section and the open item) and the
// editor of a thought in a window of its own, the pages of the settings
// window. The app passes the real screens; an empty function shows a
// placeholder page instead.
#pragma once

#include <functional>
#include <string>

#include "Vevu/shell/sidebar/OrganizeSheets.hpp"
#include "Vevu/shell/windows/SettingsPane.hpp"

class QWidget;

namespace vevu {

struct WindowViews {
    // The detail column of the main window: built each time the window's
    // content is (after every unlock), owned by the caller's parent.
    std::function<QWidget*()> mainColumns;
    // The whole of a thought window for the note (an id that names no note
    // included).
    std::function<QWidget*(const std::string& noteId)> thoughtEditor;
    // The sheet that edits or makes a brain or tag from the sidebar's rows
    // and menus.
    OrganizeSheets::SheetMaker organizerSheet;
    // The page of a settings pane, made anew each time the pane is chosen
    // and deleted when another is; it sets its own size, which the window
    // takes.
    using SettingsPageMaker = std::function<QWidget*(SettingsPane pane)>;
    SettingsPageMaker settingsPage;
};

}  // namespace vevu
