/*
 * Implements the "report" command, which exports a dashboard list or an event's closing report to
 * a file. Report parses the arguments into option pairs and checks the view, the format and the
 * output file. It sends the closing view ("fechamento") to ReportFechamento and the other views to
 * ReportList. ReportList reads the period, loads the page's data through a TServerDashboardCTR,
 * applies an optional layout file and exports one sheet. ReportFechamento checks the event and
 * scope ids and exports the closing sheet. Argument problems end with code 2 and the usage line;
 * other failures end with code 1.
 */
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
#include <optional>
#include <utility>

namespace
{
// Shared by every usage error of the command and by its help line.
const QString CUsage = QStringLiteral("[--from \"dd/mm/aaaa hh:mm:ss\" --to \"dd/mm/aaaa hh:mm:ss\"] "
                                      "--view ingressos|fichas|equipamentos|fechamento [--event ID] --format "
                                      "xls|pdf|html|xml|txt --out ARQUIVO "
                                      "[--layout ARQUIVO]");
// The groups of a list's layout file, as the window writes them.
const QString CMasterGroup = QStringLiteral("Listagem");
const QString CDetailGroup = QStringLiteral("Detalhe");

// Unlike the shared UsageError, the reason comes first and the usage shown is always the report's.
int UsageError(TCliOutput& pOutput, const QString& pWhy)
{
  pOutput.Err << pWhy << "\nUso: vaduserver-cli report " << CUsage << "\n";
  return CliUsageError;
}

// The period of --from and --to; false, with the warning written, when an end
// is empty or not a date and time.
bool ReadPeriod(const QHash<QString, QString>& pOptions, TDashboardPeriod& pPeriod, TCliOutput& pOutput)
{
  // A lone --from or --to still fails here, because the missing option reads as an empty string.
  pPeriod =
      CheckDashboardPeriod(pOptions.value(QStringLiteral("from")), pOptions.value(QStringLiteral("to")));
  if (!pPeriod.Valid())
    pOutput.Err << pPeriod.Warning << "\n";
  return pPeriod.Valid();
}

// What the command line asks for: the options by name (without "--"), the
// view, the format and the file.
struct TReportRequest
{
  QHash<QString, QString> Options;
  QString View;
  // Set from --format by CheckRequest.
  TExportFormat Format = TExportFormat::efExcel;
  QString Out;

  bool Sales() const { return View == QLatin1String("ingressos") || View == QLatin1String("fichas"); }
  bool Fechamento() const { return View == QLatin1String("fechamento"); }
  // Either end counts, so a lone --from still makes the period be read, and refused.
  bool PeriodGiven() const
  {
    return Options.contains(QStringLiteral("from")) || Options.contains(QStringLiteral("to"));
  }
};

// The options of pArgs, pairs of a known name and its value; an exit code,
// with the reason written, when one is unknown or has no value.
std::optional<int> ParseOptions(const QStringList& pArgs, QHash<QString, QString>& pOptions,
                                TCliOutput& pOutput)
{
  static const QStringList lKnown{QStringLiteral("--from"),  QStringLiteral("--to"),
                                  QStringLiteral("--view"),  QStringLiteral("--format"),
                                  QStringLiteral("--out"),   QStringLiteral("--layout"),
                                  QStringLiteral("--event"), QStringLiteral("--point-of-sale"),
                                  QStringLiteral("--bar")};
  // Arguments are read as name-value pairs; e.g. "--view fichas --out" fails on "--out" for want
  // of a value, while a value that looks like an option, as in "--out --view", is taken as the
  // value.
  for (qsizetype i = 0; i < pArgs.size(); i += 2)
  {
    const QString& lName = pArgs.at(i);
    if (!lKnown.contains(lName) || i + 1 >= pArgs.size())
      return UsageError(pOutput, QStringLiteral("Argumento inválido: %1").arg(lName));
    // Stored without the leading "--"; a repeated option keeps its last value.
    pOptions.insert(lName.mid(2), pArgs.at(i + 1));
  }
  return std::nullopt;
}

// The view, the format and the file of pRequest's options; an exit code, with
// the reason written, when one is missing or cannot be written here.
std::optional<int> CheckRequest(TReportRequest& pRequest, TCliOutput& pOutput)
{
  // The view is compared in lower case, so "--view Fichas" works; the format name goes unchanged
  // to ExportFormatFromName.
  pRequest.View = pRequest.Options.value(QStringLiteral("view")).toLower();
  if (!pRequest.Sales() && !pRequest.Fechamento() && pRequest.View != QLatin1String("equipamentos"))
    return UsageError(pOutput,
                      QStringLiteral("Informe a visão: ingressos, fichas, equipamentos ou fechamento."));
  if (!ExportFormatFromName(pRequest.Options.value(QStringLiteral("format")), pRequest.Format))
    return UsageError(pOutput, QStringLiteral("Informe o formato: xls, pdf, html, xml ou txt."));
  pRequest.Out = pRequest.Options.value(QStringLiteral("out"));
  if (pRequest.Out.isEmpty())
    return UsageError(pOutput, QStringLiteral("Informe o arquivo de saída (--out)."));
  // Text needs the font database, which only a GUI application object provides.
  if (pRequest.Format == TExportFormat::efPdf &&
      !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
  {
    pOutput.Err
        << "A exportação para PDF precisa da interface gráfica do Qt, que este processo não iniciou!\n";
    return CliFailure;
  }
  // The closing scope options are refused for the list views rather than ignored.
  if (!pRequest.Fechamento())
    for (const char* lOption : {"event", "point-of-sale", "bar"})
      if (pRequest.Options.contains(QString::fromLatin1(lOption)))
        return UsageError(
            pOutput, QStringLiteral("--%1 vale só para a visão fechamento.").arg(QLatin1String(lOption)));
  return std::nullopt;
}

// The closing report of one event, over the period when one is given.
int ReportFechamento(const TReportRequest& pRequest, TCliOutput& pOutput)
{
  const QHash<QString, QString>& lOptions = pRequest.Options;
  bool lNumber = false;
  const qint64 lEventoId = lOptions.value(QStringLiteral("event")).toLongLong(&lNumber);
  // A value that is not a number, or is zero or negative as in "--event 0", is refused.
  if (!lNumber || lEventoId <= 0)
    return UsageError(pOutput, QStringLiteral("Informe o número do evento do fechamento (--event)."));
  TFechamentoEscopo lEscopo;
  // Each scope option writes through a pointer into lEscopo; an option not given leaves its field
  // unchanged.
  for (const auto& [lOption, lId] : {std::pair(QStringLiteral("point-of-sale"), &lEscopo.PontoVendaId),
                                     std::pair(QStringLiteral("bar"), &lEscopo.EquipamentoId)})
    if (lOptions.contains(lOption))
    {
      *lId = lOptions.value(lOption).toLongLong(&lNumber);
      if (!lNumber || *lId <= 0)
        return UsageError(pOutput,
                          QStringLiteral("Informe o número do ponto de venda (--point-of-sale) ou do "
                                         "bar (--bar)."));
    }
  // A point of sale and a bar given together are refused once both have been parsed.
  if (lEscopo.PontoVendaId > 0 && lEscopo.EquipamentoId > 0)
    return UsageError(pOutput, QStringLiteral("Informe --point-of-sale ou --bar, não os dois."));
  TDashboardPeriod lPeriod;
  // The period is optional here; without it lPeriod stays default-constructed and is passed on as
  // is.
  if ((lOptions.contains(QStringLiteral("from")) || lOptions.contains(QStringLiteral("to"))) &&
      !ReadPeriod(lOptions, lPeriod, pOutput))
    return CliFailure;
  try
  {
    ExportSheet(FechamentoSheet(
                    LoadFechamento(ServerConnection(), lEventoId, lPeriod.Inicial, lPeriod.Final, lEscopo)),
                pRequest.Format, pRequest.Out);
  }
  catch (const EFechamentoDesconhecido& lError)
  {
    // An unknown event is an argument problem, code 2; other exceptions reach Report's handler.
    return UsageError(pOutput, lError.Message());
  }
  pOutput.Out << "Relatório gravado: " << pRequest.Out << "\n";
  return CliSuccess;
}

// The layout of --layout, when one is given, over pLayout (and the cash
// sessions' pDetailLayout); false, with the reason written, when the file is
// missing.
bool LoadReportLayout(const TReportRequest& pRequest, TDashboardListLayout& pLayout,
                      TDashboardDataSet& pDataSet, TDashboardListLayout& pDetailLayout,
                      TDashboardDataSet& pCaixas, TCliOutput& pOutput)
{
  const QString lLayoutFile = pRequest.Options.value(QStringLiteral("layout"));
  // Without --layout the built-in layouts stay.
  if (lLayoutFile.isEmpty())
    return true;
  if (!QFileInfo::exists(lLayoutFile))
  {
    pOutput.Err << lLayoutFile << " o arquivo selecionado não existe!\n";
    return false;
  }
  // The sales views have only the master group; the equipment view also reads the cash sessions'
  // detail group.
  if (pRequest.Sales())
    LoadLayoutFile(lLayoutFile, {{CMasterGroup, &pLayout, &pDataSet.Fields()}});
  else
    LoadLayoutFile(lLayoutFile, {{CMasterGroup, &pLayout, &pDataSet.Fields()},
                                 {CDetailGroup, &pDetailLayout, &pCaixas.Fields()}});
  return true;
}

// The list of sales of the period, or the equipment with their cash sessions
// (those of the period when one is given, all otherwise), exported.
int ReportList(const TReportRequest& pRequest, TCliOutput& pOutput)
{
  TDashboardPeriod lPeriod;
  // The sales views always need a period; the equipment view reads one only when an end was given.
  if ((pRequest.Sales() || pRequest.PeriodGiven()) && !ReadPeriod(pRequest.Options, lPeriod, pOutput))
    return CliFailure;

  try
  {
    TServerDashboardCTR lCTR(nullptr, !pRequest.Sales());
    TDashboardDataSet& lDataSet =
        pRequest.View == QLatin1String("ingressos")
            ? lCTR.Ingressos()
            : (pRequest.View == QLatin1String("fichas") ? lCTR.Fichas() : lCTR.Equipamentos());
    if (pRequest.Sales())
    {
      lCTR.FiltrarPagina(lDataSet, lPeriod.Inicial, lPeriod.Final);
      // An empty result is reported but still exported, and the command succeeds.
      if (lDataSet.IsEmpty())
        pOutput.Out << "Nenhuma informação foi localizada no período informado!\n";
    }
    else if (pRequest.PeriodGiven())
      lCTR.FiltrarCaixas(lPeriod.Inicial, lPeriod.Final);
    else
      lCTR.FiltrarCaixas(QDateTime(QDate(1900, 1, 1), QTime(0, 0)),
                         QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)));
    TDashboardListLayout lLayout =
        pRequest.View == QLatin1String("ingressos")
            ? IngressosListLayout()
            : (pRequest.View == QLatin1String("fichas") ? FichasListLayout() : EquipamentosListLayout());
    // The detail layout is used only by the equipment view's master-detail sheet.
    TDashboardListLayout lDetailLayout = CaixasListLayout();
    if (!LoadReportLayout(pRequest, lLayout, lDataSet, lDetailLayout, lCTR.Caixas(), pOutput))
      return CliFailure;
    TDashboardGroupingModel lModel(&lDataSet);
    lModel.SetLayout(lLayout);
    const QString lTitle = QStringLiteral("Listagem");
    if (pRequest.Sales())
    {
      TDashboardSheet lSheet = ListSheet(lModel, lTitle);
      // The heading carries the title and the period for the sales sheet.
      lSheet.SetHeading(ListHeading(lTitle, lModel, lPeriod.Inicial, lPeriod.Final));
      ExportSheet(lSheet, pRequest.Format, pRequest.Out);
    }
    else
      ExportSheet(MasterDetailSheet(lModel, lCTR.Caixas(), lDetailLayout, QStringLiteral("EQP_ID"),
                                    QStringLiteral("EQC_EQP_ID"), lTitle),
                  pRequest.Format, pRequest.Out);
    pOutput.Out << "Relatório gravado: " << pRequest.Out << "\n";
    return CliSuccess;
  }
  catch (...)
  {
    pOutput.Err << CurrentExceptionMessage() << "\n";
    return CliFailure;
  }
}

int Report(const QStringList& pArgs, TCliOutput& pOutput)
{
  TReportRequest lRequest;
  if (const std::optional<int> lError = ParseOptions(pArgs, lRequest.Options, pOutput))
    return *lError;
  if (const std::optional<int> lError = CheckRequest(lRequest, pOutput))
    return *lError;
  // ReportList handles its own exceptions; the closing path is wrapped here so any exception ends
  // in code 1 with its message.
  if (!lRequest.Fechamento())
    return ReportList(lRequest, pOutput);
  try
  {
    return ReportFechamento(lRequest, pOutput);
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
