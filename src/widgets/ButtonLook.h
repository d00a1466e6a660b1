#pragma once

class QPushButton;

// A button that cannot be clicked must look so at a glance: greyed text on a
// pale face with a dashed border, whatever the style draws; the one with the
// keyboard focus has a blue frame.
void UseDisabledLook(QPushButton* pButton);
