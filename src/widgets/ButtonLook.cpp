#include "widgets/ButtonLook.h"

#include <QPushButton>

void UseDisabledLook(QPushButton* pButton)
{
  // The focus shows plainly too: the window is used from the keyboard.
  pButton->setStyleSheet(QStringLiteral(
      "QPushButton:disabled { color: #a0a8b2; background: #eef0f3; border: 1px dashed #c4cad2; }"
      "QPushButton:focus { border: 2px solid #1f6fd1; border-radius: 3px; background: #e8f0fb; }"));
}
