/*
 * Replaces the button's stylesheet with a rule that applies only while the button is disabled.
 */
#include "views/ButtonLook.h"

#include <QPushButton>

void UseDisabledLook(QPushButton* pButton)
{
  pButton->setStyleSheet(QStringLiteral(
      "QPushButton:disabled { color: #a0a8b2; background: #eef0f3; border: 1px dashed #c4cad2; }"));
}
