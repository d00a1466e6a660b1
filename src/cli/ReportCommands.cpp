#include "cli/ReportCommands.h"

#include "common/Exception.h"
#include "dashboard/DashboardGroupingModel.h"
#include "dashboard/DashboardListLayout.h"
#include "dashboard/DashboardPeriod.h"
#include "dashboard/export/DashboardExport.h"
#include "dashboard/Fechamento.h"
#include "dashboard/ServerDashboardCTR.h"
#include "db/ServerDatabase.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>

#include <memory>
#include <utility>

namespace
{
const QString CUsage = QStringLiteral("[--from \"dd/mm/aaaa hh:mm:ss\" --to \"dd/mm/aaaa hh:mm:ss\"] "
                                      "--view ingressos|fichas|equipamentos|fechamento [--event ID] --format "
                                      "xls|pdf|html|xml|txt --out ARQUIVO "
                                      "[--layout ARQUIVO]");
// The groups of a list's layout file, as the window writes them.
const QString CMasterGroup = QStringLiteral("Listagem");
const QString CDetailGroup = QStringLiteral("Detalhe");

int UsageError(TCliOutput& pOutput, const QString& pWhy)
{
  pOutput.Err << pWhy << "\nUso: vaduserver-cli report " << CUsage << "\n";
  return CliUsageError;
}

// The period of --from and --to; false, with the warning written, when an end
// is empty or not a date and time.
bool ReadPeriod(const QHash<QString, QString>& pOptions, TDashboardPeriod& pPeriod, TCliOutput& pOutput)
{
  pPeriod =
      CheckDashboardPeriod(pOptions.value(QStringLiteral("from")), pOptions.value(QStringLiteral("to")));
  if (!pPeriod.Valid())
    pOutput.Err << pPeriod.Warning << "\n";
  return pPeriod.Valid();
}

// The closing report of one event, over the period when one is given.
int ReportFechamento(const QHash<QString, QString>& pOptions, TExportFormat pFormat, const QString& pOut,
                     TCliOutput& pOutput)
{
  bool lNumber = false;
  const qint64 lEventoId = pOptions.value(QStringLiteral("event")).toLongLong(&lNumber);
  if (!lNumber || lEventoId <= 0)
    return UsageError(pOutput, QStringLiteral("Informe o número do evento do fechamento (--event)."));
  TFechamentoEscopo lEscopo;
  for (const auto& [lOption, lId] : {std::pair(QStringLiteral("point-of-sale"), &lEscopo.PontoVendaId),
                                     std::pair(QStringLiteral("bar"), &lEscopo.EquipamentoId)})
    if (pOptions.contains(lOption))
    {
      *lId = pOptions.value(lOption).toLongLong(&lNumber);
      if (!lNumber || *lId <= 0)
        return UsageError(pOutput,
                          QStringLiteral("Informe o número do ponto de venda (--point-of-sale) ou do "
                                         "bar (--bar)."));
    }
  if (lEscopo.PontoVendaId > 0 && lEscopo.EquipamentoId > 0)
    return UsageError(pOutput, QStringLiteral("Informe --point-of-sale ou --bar, não os dois."));
  TDashboardPeriod lPeriod;
  if ((pOptions.contains(QStringLiteral("from")) || pOptions.contains(QStringLiteral("to"))) &&
      !ReadPeriod(pOptions, lPeriod, pOutput))
    return CliFailure;
  try
  {
    ExportSheet(FechamentoSheet(
                    LoadFechamento(ServerConnection(), lEventoId, lPeriod.Inicial, lPeriod.Final, lEscopo)),
                pFormat, pOut);
  }
  catch (const EFechamentoDesconhecido& lError)
  {
    return UsageError(pOutput, lError.Message());
  }
  pOutput.Out << "Relatório gravado: " << pOut << "\n";
  return CliSuccess;
}

int Report(const QStringList& pArgs, TCliOutput& pOutput)
{
  QHash<QString, QString> lOptions;
  for (qsizetype i = 0; i < pArgs.size(); i += 2)
  {
    const QString& lName = pArgs.at(i);
    static const QStringList lKnown{QStringLiteral("--from"),  QStringLiteral("--to"),
                                    QStringLiteral("--view"),  QStringLiteral("--format"),
                                    QStringLiteral("--out"),   QStringLiteral("--layout"),
                                    QStringLiteral("--event"), QStringLiteral("--point-of-sale"),
                                    QStringLiteral("--bar")};
    if (!lKnown.contains(lName) || i + 1 >= pArgs.size())
      return UsageError(pOutput, QStringLiteral("Argumento inválido: %1").arg(lName));
    lOptions.insert(lName.mid(2), pArgs.at(i + 1));
  }
  const QString lView = lOptions.value(QStringLiteral("view")).toLower();
  const bool lSales = lView == QLatin1String("ingressos") || lView == QLatin1String("fichas");
  const bool lFechamento = lView == QLatin1String("fechamento");
  if (!lSales && !lFechamento && lView != QLatin1String("equipamentos"))
    return UsageError(pOutput,
                      QStringLiteral("Informe a visão: ingressos, fichas, equipamentos ou fechamento."));
  TExportFormat lFormat;
  if (!ExportFormatFromName(lOptions.value(QStringLiteral("format")), lFormat))
    return UsageError(pOutput, QStringLiteral("Informe o formato: xls, pdf, html, xml ou txt."));
  const QString lOut = lOptions.value(QStringLiteral("out"));
  if (lOut.isEmpty())
    return UsageError(pOutput, QStringLiteral("Informe o arquivo de saída (--out)."));
  // Text needs the font database, which only a GUI application object provides.
  if (lFormat == TExportFormat::efPdf && !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
  {
    pOutput.Err
        << "A exportação para PDF precisa da interface gráfica do Qt, que este processo não iniciou!\n";
    return CliFailure;
  }
  if (lFechamento)
  {
    try
    {
      return ReportFechamento(lOptions, lFormat, lOut, pOutput);
    }
    catch (...)
    {
      pOutput.Err << CurrentExceptionMessage() << "\n";
      return CliFailure;
    }
  }
  for (const char* lOption : {"event", "point-of-sale", "bar"})
    if (lOptions.contains(QString::fromLatin1(lOption)))
      return UsageError(pOutput,
                        QStringLiteral("--%1 vale só para a visão fechamento.").arg(QLatin1String(lOption)));
  TDashboardPeriod lPeriod;
  // The equipment's cash sessions: those of the period when one is given, all otherwise.
  const bool lPeriodGiven =
      lOptions.contains(QStringLiteral("from")) || lOptions.contains(QStringLiteral("to"));
  if ((lSales || lPeriodGiven) && !ReadPeriod(lOptions, lPeriod, pOutput))
    return CliFailure;

  try
  {
    TServerDashboardCTR lCTR(nullptr, !lSales);
    TDashboardDataSet& lDataSet =
        lView == QLatin1String("ingressos")
            ? lCTR.Ingressos()
            : (lView == QLatin1String("fichas") ? lCTR.Fichas() : lCTR.Equipamentos());
    if (lSales)
    {
      lCTR.FiltrarPagina(lDataSet, lPeriod.Inicial, lPeriod.Final);
      if (lDataSet.IsEmpty())
        pOutput.Out << "Nenhuma informação foi localizada no período informado!\n";
    }
    else if (lPeriodGiven)
      lCTR.FiltrarCaixas(lPeriod.Inicial, lPeriod.Final);
    else
      lCTR.FiltrarCaixas(QDateTime(QDate(1900, 1, 1), QTime(0, 0)),
                         QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)));
    TDashboardListLayout lLayout =
        lView == QLatin1String("ingressos")
            ? IngressosListLayout()
            : (lView == QLatin1String("fichas") ? FichasListLayout() : EquipamentosListLayout());
    TDashboardListLayout lDetailLayout = CaixasListLayout();
    const QString lLayoutFile = lOptions.value(QStringLiteral("layout"));
    if (!lLayoutFile.isEmpty())
    {
      if (!QFileInfo::exists(lLayoutFile))
      {
        pOutput.Err << lLayoutFile << " o arquivo selecionado não existe!\n";
        return CliFailure;
      }
      if (lSales)
        LoadLayoutFile(lLayoutFile, {{CMasterGroup, &lLayout, &lDataSet.Fields()}});
      else
        LoadLayoutFile(lLayoutFile, {{CMasterGroup, &lLayout, &lDataSet.Fields()},
                                     {CDetailGroup, &lDetailLayout, &lCTR.Caixas().Fields()}});
    }
    TDashboardGroupingModel lModel(&lDataSet);
    lModel.SetLayout(lLayout);
    const QString lTitle = QStringLiteral("Listagem");
    if (lSales)
    {
      TDashboardSheet lSheet = ListSheet(lModel, lTitle);
      lSheet.SetHeading(ListHeading(lTitle, lModel, lPeriod.Inicial, lPeriod.Final));
      ExportSheet(lSheet, lFormat, lOut);
    }
    else
      ExportSheet(MasterDetailSheet(lModel, lCTR.Caixas(), lDetailLayout, QStringLiteral("EQP_ID"),
                                    QStringLiteral("EQC_EQP_ID"), lTitle),
                  lFormat, lOut);
    pOutput.Out << "Relatório gravado: " << lOut << "\n";
    return CliSuccess;
  }
  catch (...)
  {
    pOutput.Err << CurrentExceptionMessage() << "\n";
    return CliFailure;
  }
}
} // namespace

TCliCommands ReportCommands()
{
  return {{QStringLiteral("report"), CUsage,
           QStringLiteral(
               "exporta a listagem de uma página do dashboard no período (ingressos e fichas "
               "pedem --from e --to), ou o fechamento do evento --event (período opcional), de um ponto de "
               "venda ou de um bar dele"),
           &Report}};
}
