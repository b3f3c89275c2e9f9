#pragma once

#include <Qt>

// The frame of a dialog: a title and a close box, never minimize or maximize. The close box is
// part of it even where a dialog's own design has none, because an X11 window manager learns that
// a window cannot be minimized or maximized only from the list of what it can do, which Qt sends
// only for a window that can be closed; closing such a dialog is its Escape.
inline constexpr Qt::WindowFlags DialogFrame =
    Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
