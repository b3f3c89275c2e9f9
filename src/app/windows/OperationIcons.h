#pragma once

#include "app/Commands.h"

#include <QIcon>

// The pictures of the parameter commands on the page "Parameter Operations ", drawn by the program
// itself at whatever size and scale they are shown, in the palette's colours (greyed when the
// command is). A command without a picture of its own gives a null icon.
QIcon OperationIcon(Command command);
