#include "dashboard/pivotviews/CustomizationForm.h"

#include <QWidget>

void ToggleCustomizationForm(QWidget& pForm, const QWidget& pView)
{
  if (pForm.isVisible())
  {
    pForm.hide();
    return;
  }
  pForm.move(pView.mapToGlobal(QPoint(pView.width() - pForm.width() - 20, 40)));
  pForm.show();
  pForm.raise();
}
