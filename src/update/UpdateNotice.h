#pragma once

#include "update/UpdateCheck.h"

#include <QFrame>

class QLabel;
class QPushButton;

// The offer of a newer version as a strip inside the main window: it blocks
// nothing. "Atualizar agora" opens the update window; "Mais tarde" puts the
// offer off until the next start.
class TUpdateNotice final : public QFrame
{
  Q_OBJECT

public:
  explicit TUpdateNotice(QWidget* pParent = nullptr);

  // Shows the strip for pOffer.
  void Offer(const TUpdateOffer& pOffer);

  QLabel* LblOferta = nullptr;
  QPushButton* BtnAtualizar = nullptr;
  QPushButton* BtnMaisTarde = nullptr;

private:
  TUpdateOffer FOffer;
};
