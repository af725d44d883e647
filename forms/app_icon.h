#pragma once
// The program's icon, drawn from the PNG sizes built into the program.
#include <QIcon>

QIcon applicationIcon();
