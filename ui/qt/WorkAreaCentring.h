#pragma once

class QWidget;

// Moves a top-level widget, frame included, to the centre of the primary
// screen's work area. Before the window manager has framed it, only the
// client area's size is known.
void CentreInWorkArea(QWidget& window);

// Centres the window now and once more when the window manager has put its
// frame around it (it tells the frame's size only then), so that the frame,
// not the client area, sits in the centre. Call before the window is shown.
void CentreInWorkAreaWhenFramed(QWidget& window);
