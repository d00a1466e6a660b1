#include "dashboard/pivotviews/CustomizationForm.h"

#include "widgets/ScreenFit.h"

#include <QWidget>

void ToggleCustomizationForm(QWidget& pForm, const QWidget& pView)
{
  if (pForm.isVisible())
  {
    pForm.hide();
    return;
  }
  // Shown first: its frame and its size are known then.
  pForm.show();
  PlaceOnScreen(pForm, pView.mapToGlobal(QPoint(pView.width() - pForm.frameGeometry().width() - 20, 40)),
                pView);
  pForm.raise();
}
