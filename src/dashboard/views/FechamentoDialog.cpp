#include "dashboard/views/FechamentoDialog.h"

#include "common/MessageContext.h"
#include "dashboard/Fechamento.h"
#include "dashboard/pivotviews/PagedPreview.h"
#include "db/ServerDatabase.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>

TFechamentoDialog::TFechamentoDialog(QWidget* pParent) : QDialog(pParent)
{
  setObjectName(QStringLiteral("TFechamentoDialog"));
  setWindowTitle(QStringLiteral("Fechamento"));
  CbxEvento = new QComboBox(this);
  CbxEvento->setObjectName(QStringLiteral("CbxEvento"));
  for (const auto& [lId, lNome] : FechamentoEventos(ServerConnection()))
    CbxEvento->addItem(QStringLiteral("%1 - %2").arg(QString::number(lId), lNome), lId);
  auto* lButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(lButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(lButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* lLayout = new QFormLayout(this);
  lLayout->addRow(QStringLiteral("Evento:"), CbxEvento);
  lLayout->addRow(lButtons);
}

qint64 TFechamentoDialog::EventoId() const
{
  return CbxEvento->currentData().toLongLong();
}

void ShowFechamento(QWidget* pParent, const QDateTime& pInicial, const QDateTime& pFinal)
{
  TFechamentoDialog lDialog(pParent);
  if (lDialog.CbxEvento->count() == 0)
  {
    MessageContext().Show(QStringLiteral("Nenhum evento foi encontrado para o fechamento!"),
                          TSeverity::svInfo);
    return;
  }
  if (lDialog.exec() != QDialog::Accepted)
    return;
  const TDashboardSheet lSheet =
      FechamentoSheet(LoadFechamento(ServerConnection(), lDialog.EventoId(), pInicial, pFinal));
  ShowSheetPreview(lSheet, lSheet.Title(), pParent);
}
