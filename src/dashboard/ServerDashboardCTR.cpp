/*
 * Builds the dashboard's four data sets (ticket sales, chip sales, equipment and cash sessions) as
 * children of this object, and reopens them for a period through the INICIAL and FINAL parameters
 * that every sale query shares. Filtrar reopens both sale queries with display updates held off,
 * and reopens Caixas only when the constructor was told to open the equipment. Chip sales get one
 * calculated column, the opening and closing times of their session as text, filled row by row by
 * FichasCalcFields with a cache that lives for one fetch.
 */
#include "dashboard/ServerDashboardCTR.h"

#include "common/Conversions.h"
#include "dashboard/DashboardQueries.h"

namespace
{
const QString CInicial = QStringLiteral("INICIAL");
const QString CFinal = QStringLiteral("FINAL");

// Reopens one sale query for a period.
void Reopen(TDashboardDataSet& pDataSet, const QDateTime& pInicial, const QDateTime& pFinal)
{
  // Closing first and opening last means each call fetches again, with both ends of the period set
  // before the query runs.
  pDataSet.Close();
  pDataSet.SetParam(CInicial, pInicial);
  pDataSet.SetParam(CFinal, pFinal);
  pDataSet.Open();
}
} // namespace

// The three field indexes can be read from FFichas here because FFichas is declared, and so
// initialised, before them.
TServerDashboardCTR::TServerDashboardCTR(QObject* pParent, bool pEquipamentos)
    : QObject(pParent), FIngressos(NewIngressosDataSet(this)), FFichas(NewFichasDataSet(this)),
      FEquipamentos(NewEquipamentosDataSet(this)), FCaixas(NewCaixasDataSet(this)),
      FEquipamentosAbertos(pEquipamentos),
      FAberturaIndex(FFichas->FieldIndex(QStringLiteral("EQC_DTHR_ABERTURA"))),
      FFechamentoIndex(FFichas->FieldIndex(QStringLiteral("EQC_DTHR_FECHAMENTO"))),
      FAberturaFechamentoIndex(FFichas->FieldIndex(QStringLiteral("EQC_ABERTURA_FECHAMENTO")))
{
  // The handler is set before the first Filtrar below, so even the initial fetch gets the
  // calculated column.
  FFichas->SetOnCalcFields([this](TDashboardDataSet& pFichas, int pRow) { FichasCalcFields(pFichas, pRow); });
  if (pEquipamentos)
    FEquipamentos->Open();
  // An empty period to start with: only a sale of that very second would show.
  const QDateTime lInicio = TextToDateTime(QStringLiteral("01/01/1900 00:00:00"));
  Filtrar(lInicio, lInicio);
}

TServerDashboardCTR::~TServerDashboardCTR()
{
  FIngressos->Close();
  FFichas->Close();
  FEquipamentos->Close();
  FCaixas->Close();
}

void TServerDashboardCTR::Filtrar(const QDateTime& pDtHrInicial, const QDateTime& pDtHrFinal)
{
  // The destructor re-enables both sets also when a Reopen throws, so a failed period never leaves
  // the display frozen.
  struct TSuspended
  {
    TDashboardDataSet& Ingressos;
    TDashboardDataSet& Fichas;
    TSuspended(TDashboardDataSet& pIngressos, TDashboardDataSet& pFichas)
        : Ingressos(pIngressos), Fichas(pFichas)
    {
      Ingressos.DisableControls();
      Fichas.DisableControls();
    }
    ~TSuspended()
    {
      Ingressos.EnableControls();
      Fichas.EnableControls();
    }
  } lSuspended(*FIngressos, *FFichas);
  Reopen(*FIngressos, pDtHrInicial, pDtHrFinal);
  Reopen(*FFichas, pDtHrInicial, pDtHrFinal);
  if (FEquipamentosAbertos)
    FiltrarCaixas(pDtHrInicial, pDtHrFinal);
}

void TServerDashboardCTR::FiltrarCaixas(const QDateTime& pDtHrInicial, const QDateTime& pDtHrFinal)
{
  Reopen(*FCaixas, pDtHrInicial, pDtHrFinal);
}

void TServerDashboardCTR::FiltrarPagina(TDashboardDataSet& pVendas, const QDateTime& pDtHrInicial,
                                        const QDateTime& pDtHrFinal)
{
  // Matches by address: Caixas, Equipamentos or a set not owned here is ignored.
  if (&pVendas == FIngressos || &pVendas == FFichas)
    Reopen(pVendas, pDtHrInicial, pDtHrFinal);
}

void TServerDashboardCTR::FichasCalcFields(TDashboardDataSet& pFichas, int pRow) const
{
  // The handler runs over the rows of each fetch from the first on; a new
  // fetch brings a new column with codes of its own.
  if (pRow == 0)
    FAberturaFechamentoCodes.clear();
  // One session is one pair of opening and closing keys, so sales of the same session share one
  // cache entry.
  const QPair<qint64, qint64> lKey(pFichas.Key(pRow, FAberturaIndex), pFichas.Key(pRow, FFechamentoIndex));
  TDashboardColumn& lColumn = pFichas.Column(FAberturaFechamentoIndex);
  auto lIt = FAberturaFechamentoCodes.constFind(lKey);
  if (lIt == FAberturaFechamentoCodes.constEnd())
  {
    // A null time gives an empty text, so a session still open reads as its opening followed by "
    // até ".
    auto lText = [&](int pColumn) {
      const QVariant lValue = pFichas.Value(pRow, pColumn);
      return lValue.isNull() ? QString() : DateTimeToText(lValue.toDateTime());
    };
    lIt = FAberturaFechamentoCodes.insert(
        lKey, lColumn.Intern(lText(FAberturaIndex) + QStringLiteral(" até ") + lText(FFechamentoIndex)));
  }
  // Each row gets a code, whether it was just interned or found in the cache.
  lColumn.SetCode(static_cast<size_t>(pRow), lIt.value());
}
