#pragma once

class QPushButton;

// A button that cannot be clicked must look so at a glance: greyed text on a
// pale face with a dashed border, whatever the style draws.
void UseDisabledLook(QPushButton* pButton);
