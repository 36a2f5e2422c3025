#pragma once

#include "ui/Control.h"

#include <QString>

// What a screen reader reads out for a control: the text it shows, or, for an
// edit field or a list, which show no caption of their own, the label before
// it; for the picture, the page a click on it opens. Empty for the frames,
// which show no text.
QString AccessibleNameOf(const TControl& control);

// The label an edit field or a list takes its name from: the nearest label
// created before it among its siblings, as a Windows screen reader takes the
// static text before a field. Null for other controls, or when there is none.
const TControl* NamingLabelOf(const TControl& control);
