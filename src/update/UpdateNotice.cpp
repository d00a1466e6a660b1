/*
 * Builds a hidden strip with a wrapping label and two buttons. Offer stores the offer, fills the
 * label and shows the strip. "Mais tarde" only hides it, and "Atualizar agora" hands the stored
 * offer to OfferUpdate, so Offer must have run before that button can be reached.
 */
#include "update/UpdateNotice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

TUpdateNotice::TUpdateNotice(QWidget* pParent) : QFrame(pParent)
{
  setObjectName(QStringLiteral("UpdateNotice"));
  setStyleSheet(QStringLiteral("#UpdateNotice { background: #fff6d5; border-bottom: 1px solid #e0c766; }"));
  LblOferta = new QLabel(this);
  LblOferta->setObjectName(QStringLiteral("LblOferta"));
  LblOferta->setWordWrap(true);
  BtnAtualizar = new QPushButton(QStringLiteral("Atualizar agora"), this);
  BtnAtualizar->setObjectName(QStringLiteral("BtnAtualizar"));
  BtnMaisTarde = new QPushButton(QStringLiteral("Mais tarde"), this);
  BtnMaisTarde->setObjectName(QStringLiteral("BtnMaisTarde"));
  auto* lLayout = new QHBoxLayout(this);
  lLayout->setContentsMargins(8, 4, 8, 4);
  lLayout->addWidget(LblOferta, 1);
  lLayout->addWidget(BtnAtualizar);
  lLayout->addWidget(BtnMaisTarde);
  hide();

  connect(BtnMaisTarde, &QPushButton::clicked, this, &QWidget::hide);
  // window() is the top-level window that holds the strip, so the update window runs modally over
  // the main window rather than over this frame.
  connect(BtnAtualizar, &QPushButton::clicked, this, [this] { OfferUpdate(window(), FOffer); });
}

void TUpdateNotice::Offer(const TUpdateOffer& pOffer)
{
  FOffer = pOffer;
  LblOferta->setText(UpdateOfferText(pOffer));
  show();
}
