/*
 * Runs the event chooser of the closing report. The constructor fills the combo with the
 * database's events and preselects tonight's, and EventoId and EventoNome read the choice back.
 * ShowFechamento executes the dialog, loads the report for the chosen event and the given period,
 * then either previews it or exports it as PDF to a file the user picks. The exec() result tells
 * the two apart: Accepted previews, CSalvarPdf saves.
 */
#include "dashboard/views/FechamentoDialog.h"

#include "common/Clock.h"
#include "common/MessageContext.h"
#include "dashboard/DashboardPeriod.h"
#include "dashboard/EventoNoite.h"
#include "dashboard/export/DashboardExport.h"
#include "dashboard/Fechamento.h"
#include "dashboard/pivotviews/PagedPreview.h"
#include "db/ServerDatabase.h"
#include "widgets/FileDialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>

TFechamentoDialog::TFechamentoDialog(QWidget* pParent) : QDialog(pParent)
{
  setObjectName(QStringLiteral("TFechamentoDialog"));
  setWindowTitle(QStringLiteral("Fechamento"));
  CbxEvento = new QComboBox(this);
  CbxEvento->setObjectName(QStringLiteral("CbxEvento"));
  // Each item reads "id - name" and carries the id as data; EventoNome depends on this text
  // format.
  for (const auto& [lId, lNome] : FechamentoEventos(ServerConnection()))
    CbxEvento->addItem(QStringLiteral("%1 - %2").arg(QString::number(lId), lNome), lId);
  if (const std::optional<TEventoNoite> lNoite = FindEventoNoite(ServerConnection(), Now()))
    CbxEvento->setCurrentIndex(std::max(0, CbxEvento->findData(lNoite->Id)));
  auto* lButtons = new QDialogButtonBox(this);
  BtnVisualizar = lButtons->addButton(QStringLiteral("&Visualizar"), QDialogButtonBox::AcceptRole);
  BtnVisualizar->setObjectName(QStringLiteral("BtnVisualizar"));
  BtnVisualizar->setDefault(true);
  BtnSalvarPdf = lButtons->addButton(QStringLiteral("&Salvar PDF..."), QDialogButtonBox::ActionRole);
  BtnSalvarPdf->setObjectName(QStringLiteral("BtnSalvarPdf"));
  lButtons->addButton(QStringLiteral("&Cancelar"), QDialogButtonBox::RejectRole);
  connect(lButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(lButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // done(CSalvarPdf) ends exec() with 2, distinct from Accepted (1) and Rejected (0).
  connect(BtnSalvarPdf, &QPushButton::clicked, this, [this] { done(CSalvarPdf); });
  auto* lLayout = new QFormLayout(this);
  lLayout->addRow(QStringLiteral("&Evento:"), CbxEvento);
  lLayout->addRow(lButtons);
}

qint64 TFechamentoDialog::EventoId() const
{
  return CbxEvento->currentData().toLongLong();
}

QString TFechamentoDialog::EventoNome() const
{
  const QString lText = CbxEvento->currentText();
  // Drops the "id - " prefix: for "12 - Sexta", indexOf gives 2, so mid(5) yields "Sexta".
  return lText.mid(lText.indexOf(QStringLiteral(" - ")) + 3);
}

QString ShowFechamento(QWidget* pParent, const QDateTime& pInicial, const QDateTime& pFinal)
{
  TFechamentoDialog lDialog(pParent);
  // With no events the dialog is never shown; the user is told and nothing is written.
  if (lDialog.CbxEvento->count() == 0)
  {
    MessageContext().Show(QStringLiteral("Nenhum evento foi encontrado para o fechamento!"),
                          TSeverity::svInfo);
    return QString();
  }
  const int lAnswer = lDialog.exec();
  // Rejected also covers closing the window or pressing Escape.
  if (lAnswer == QDialog::Rejected)
    return QString();
  const TDashboardSheet lSheet =
      FechamentoSheet(LoadFechamento(ServerConnection(), lDialog.EventoId(), pInicial, pFinal));
  // The night's date: the period's start, otherwise the venue's day of now.
  const QDate lDia = pInicial.isValid() ? pInicial.date() : PeriodoHoje(Now()).Inicial.date();
  const QString lNome =
      ProposedFileName({lSheet.Title(), lDialog.EventoNome(), lDia.toString(QStringLiteral("dd-MM-yyyy"))});
  // Only Accepted reaches this branch: it previews, and returns empty because no file was written.
  if (lAnswer != TFechamentoDialog::CSalvarPdf)
  {
    ShowSheetPreview(lSheet, lNome, pParent);
    return QString();
  }
  TFileChooserRequest lRequest;
  lRequest.Kind = TFileChooserRequest::TKind::fkSave;
  lRequest.Title = QStringLiteral("Salvar Fechamento em PDF");
  lRequest.StartFolder = DocumentsFolder();
  lRequest.ProposedName = lNome + QStringLiteral(".pdf");
  lRequest.DefaultSuffix = QStringLiteral("pdf");
  lRequest.Filter = QStringLiteral("PDF .pdf|*.pdf");
  const QString lFileName = ChooseFile(lRequest);
  // An empty name means the user cancelled the file chooser, so nothing is exported and the empty
  // name is returned.
  if (!lFileName.isEmpty())
    ExportSheet(lSheet, TExportFormat::efPdf, lFileName);
  return lFileName;
}
