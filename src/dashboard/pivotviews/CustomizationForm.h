#pragma once

class QWidget;

// Shows the floating customization form of a pivot or chart view near the
// view's top right corner, whole on the view's screen, or hides it when it is
// showing.
void ToggleCustomizationForm(QWidget& pForm, const QWidget& pView);
