/*
 * Fills the two sale queries without joins. Each catalogue table is loaded whole into a TCatalogue
 * keyed by its first column, then the period's sale rows are read forward only. TOutput holds the
 * columns in field order and hands them out by name. TLookup precomputes, per catalogue row, the
 * value or text code that a sale referring to that row appends, and TSaleText codes the sale
 * table's own texts. A sale is dropped before anything is appended, and each kept sale appends
 * once to every column, so all columns stay the same length until Take pads the calculated ones.
 */
#include "dashboard/DashboardSalesFetch.h"

#include "db/DataSet.h"
#include "db/ServerDatabase.h"
#include "db/SqlText.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <stdexcept>

namespace
{
using TColumns = TDashboardDataSet::TColumns;

// A catalogue table read whole; its first column is the identifier.
class TCatalogue
{
public:
  // Values are kept row after row in one flat vector, with nulls as invalid QVariants. With 3
  // fields, the second field of row 2 sits at index 2*3+1 = 7.
  explicit TCatalogue(const QString& pSql)
  {
    TDataSet lQuery(ServerConnection(), QStringLiteral("Dashboard"), pSql);
    lQuery.Open();
    FFieldCount = lQuery.FieldCount();
    for (int i = 0; i < FFieldCount; ++i)
      FNames.append(lQuery.Fields(i).FieldName());
    for (lQuery.First(); !lQuery.Eof(); lQuery.Next())
    {
      // Rows() is read before this row's values are pushed, so it equals the index the row is
      // about to get. A duplicate identifier replaces the earlier entry, so the last row read
      // wins.
      FRowOf.insert(lQuery.Fields(0).AsLargeInt(), Rows());
      for (int i = 0; i < FFieldCount; ++i)
      {
        const TField lField = lQuery.Fields(i);
        FValues.push_back(lField.IsNull() ? QVariant() : lField.Value());
      }
    }
  }

  // A table with zero fields gives zero rows instead of a division by zero.
  int Rows() const { return FFieldCount == 0 ? 0 : static_cast<int>(FValues.size() / FFieldCount); }
  // -1 when the table has no row with this identifier.
  int RowOf(qint64 pId) const { return FRowOf.value(pId, -1); }
  QVariant Value(int pRow, const char* pField) const
  {
    // The name is searched on every call, so per-sale code uses values copied out beforehand
    // (Values, TLookup) instead of calling this.
    const int lColumn = static_cast<int>(FNames.indexOf(QString::fromLatin1(pField)));
    return FValues[static_cast<size_t>(pRow) * FFieldCount + lColumn];
  }

private:
  int FFieldCount = 0;
  QStringList FNames;
  QHash<qint64, int> FRowOf;
  std::vector<QVariant> FValues;
};

// One output column filled from a catalogue: its value per catalogue row,
// texts already coded in the output column.
class TLookup
{
public:
  // pValueOf runs once per catalogue row, so a text is interned once per catalogue row rather than
  // once per sale; a null text gets CNullCode. Only FCodes or only FValues is filled, depending on
  // the column's kind.
  TLookup(TDashboardColumn& pColumn, const TCatalogue& pCatalogue,
          const std::function<QVariant(int)>& pValueOf)
      : FColumn(pColumn)
  {
    for (int lRow = 0; lRow < pCatalogue.Rows(); ++lRow)
    {
      const QVariant lValue = pValueOf(lRow);
      if (pColumn.Kind() == TFieldKind::fkText)
        FCodes.push_back(lValue.isNull() ? TDashboardColumn::CNullCode : pColumn.Intern(lValue.toString()));
      else
        FValues.push_back(lValue);
    }
  }

  void Append(int pCatalogueRow)
  {
    if (pCatalogueRow < 0)
      FColumn.AppendNull();
    else if (FColumn.Kind() == TFieldKind::fkText)
      FColumn.AppendCode(FCodes[static_cast<size_t>(pCatalogueRow)]);
    else
      FColumn.Append(FValues[static_cast<size_t>(pCatalogueRow)]);
  }

private:
  TDashboardColumn& FColumn;
  std::vector<quint32> FCodes;
  std::vector<QVariant> FValues;
};

// The output columns of a sale query, addressed by field name.
class TOutput
{
public:
  // All columns are created here and none is added later, so the references that operator[]
  // returns are not disturbed by later additions. pFields is held by reference and must outlive
  // this object.
  explicit TOutput(const TDashboardFields& pFields) : FFields(pFields)
  {
    for (const auto& lField : pFields)
      FColumns.emplace_back(lField.Kind);
  }

  // A name missing from the data set's fields throws std::logic_error. Each fetch looks up all its
  // columns before opening the sale query, so the error comes before any sale is read.
  TDashboardColumn& operator[](const char* pName)
  {
    for (size_t i = 0; i < FFields.size(); ++i)
      if (FFields[i].Name == QLatin1String(pName))
        return FColumns[i];
    throw std::logic_error(std::string("dashboard field missing: ") + pName);
  }
  // Calculated fields start null; every column ends as long as the rows.
  TColumns Take()
  {
    for (size_t i = 0; i < FFields.size(); ++i)
      if (FFields[i].Calculated)
      {
        // A calculated column receives no appends, so it is padded with FRows nulls; this is why
        // RowAdded must be called once per kept row.
        FColumns[i].Reserve(FRows);
        while (FColumns[i].Size() < FRows)
          FColumns[i].AppendNull();
      }
    return std::move(FColumns);
  }
  void RowAdded() { ++FRows; }

private:
  const TDashboardFields& FFields;
  TColumns FColumns;
  size_t FRows = 0;
};

QVariant Param(const TDashboardDataSet::TParams& pParams, const QString& pName)
{
  for (const auto& [lName, lValue] : pParams)
    if (lName == pName)
      return lValue;
  return QVariant();
}

// Runs the sale statement for the period, forward only.
std::unique_ptr<QSqlQuery> OpenSales(const QString& pSql, const TDashboardDataSet::TParams& pParams)
{
  std::unique_ptr<QSqlQuery> lQuery = ServerConnection().NewPreparedQuery(pSql);
  // Binding is by position: the first '?' takes INICIAL and the second FINAL, matching BETWEEN ?
  // AND ? in both sale statements. A missing parameter binds as a null QVariant.
  lQuery->bindValue(0, Param(pParams, QStringLiteral("INICIAL")));
  lQuery->bindValue(1, Param(pParams, QStringLiteral("FINAL")));
  if (!lQuery->exec())
    RaiseDatabaseError(lQuery->lastError());
  return lQuery;
}

// next() returns false both at the end of the rows and on a failed read. Checking here raises the
// error instead of returning a silently shortened result.
void CheckFinished(QSqlQuery& pQuery)
{
  if (pQuery.lastError().isValid())
    RaiseDatabaseError(pQuery.lastError());
}

// For example, 19.9 is held as a double slightly below it, so 19.9 * 100 is just under 1990;
// llround gives 1990, where truncation would give 1989.
qint64 Cents(const QVariant& pValue)
{
  // NUMERIC(15,2) comes as a double; the cents are the nearest whole number.
  return std::llround(pValue.toDouble() * 100.0);
}

// A text column of the sale table itself: the same text as the row before
// is coded without a look-up.
class TSaleText
{
public:
  explicit TSaleText(TDashboardColumn& pColumn) : FColumn(pColumn) {}
  void Append(const QVariant& pValue)
  {
    // A null appends null without touching the cache, so a run of equal texts broken by nulls is
    // still interned only once.
    if (pValue.isNull())
    {
      FColumn.AppendNull();
      return;
    }
    const QString lText = pValue.toString();
    // FLastCode starts as CNullCode, which forces Intern for the first text even when that text
    // equals the empty FLast.
    if (lText != FLast || FLastCode == TDashboardColumn::CNullCode)
    {
      FLast = lText;
      FLastCode = FColumn.Intern(lText);
    }
    FColumn.AppendCode(FLastCode);
  }

private:
  TDashboardColumn& FColumn;
  QString FLast;
  quint32 FLastCode = TDashboardColumn::CNullCode;
};

void AppendNumber(TDashboardColumn& pColumn, const QVariant& pValue)
{
  if (pValue.isNull())
    pColumn.AppendNull();
  else
    pColumn.AppendNumber(pValue.toLongLong());
}

void AppendMoney(TDashboardColumn& pColumn, const QVariant& pValue)
{
  if (pValue.isNull())
    pColumn.AppendNull();
  else
    pColumn.AppendNumber(Cents(pValue));
}

void AppendDateTime(TDashboardColumn& pColumn, const QVariant& pValue)
{
  if (pValue.isNull())
    pColumn.AppendNull();
  else
    pColumn.AppendDateTime(pValue.toDateTime());
}

// The catalogue row of a sale's reference; -1 when the sale has none or the
// row is not stored.
int RowOf(const TCatalogue& pCatalogue, const QVariant& pId)
{
  return pId.isNull() ? -1 : pCatalogue.RowOf(pId.toLongLong());
}

QString Text(const char* pColumn, int pSize)
{
  // Wraps the column in Win1252Cast with its field size (VEN_TIPO 10, VEN_ORIGEM 20); the result
  // is inserted into the sale statement through arg.
  return Win1252Cast(QString::fromLatin1(pColumn), pSize);
}

// The event of each sale must be stored and not excluded.
class TEventos
{
public:
  TEventos()
  {
    for (int lRow = 0; lRow < Catalogue.Rows(); ++lRow)
      FCounted.push_back(Catalogue.Value(lRow, "EVE_EXCLUIDO").toInt() == 0);
  }

  // The event's row, or -1 when the sale does not count.
  int Counted(const QVariant& pId) const
  {
    if (pId.isNull())
      return -1;
    const int lRow = Catalogue.RowOf(pId.toLongLong());
    return lRow >= 0 && FCounted[static_cast<size_t>(lRow)] ? lRow : -1;
  }

  // Declared before FCounted, so it is loaded before the constructor body reads it.
  const TCatalogue Catalogue{QStringLiteral(
      "SELECT EVE_ID, EVE_NOME, EVE_LOCAL, EVE_CIDADE, EVE_UF, EVE_SITUACAO, EVE_EXCLUIDO FROM EVENTO")};

private:
  std::vector<bool> FCounted;
};

// One column of a catalogue, row by row.
std::vector<QVariant> Values(const TCatalogue& pCatalogue, const char* pField)
{
  std::vector<QVariant> lValues;
  for (int lRow = 0; lRow < pCatalogue.Rows(); ++lRow)
    lValues.push_back(pCatalogue.Value(lRow, pField));
  return lValues;
}

std::function<QVariant(int)> Field(const TCatalogue& pCatalogue, const char* pField)
{
  // The lambda keeps references to pCatalogue and pField. TLookups calls it only inside the
  // TLookup constructor, while both still exist.
  return [&pCatalogue, pField](int pRow) { return pCatalogue.Value(pRow, pField); };
}

// Columns of a sale row read from the same catalogue row.
class TLookups
{
public:
  TLookups(TOutput& pOut, const TCatalogue& pCatalogue, std::initializer_list<const char*> pFields)
  {
    FLookups.reserve(pFields.size());
    for (const char* lField : pFields)
      FLookups.emplace_back(pOut[lField], pCatalogue, Field(pCatalogue, lField));
  }

  void Append(int pCatalogueRow)
  {
    for (TLookup& lLookup : FLookups)
      lLookup.Append(pCatalogueRow);
  }

private:
  std::vector<TLookup> FLookups;
};
} // namespace

TColumns FetchIngressos(const TDashboardDataSet::TParams& pParams, const TDashboardFields& pFields)
{
  const TEventos lEventos;
  const TCatalogue lPontos(QStringLiteral("SELECT POV_ID, POV_DESCRICAO, POV_SITUACAO FROM PONTO_VENDA"));
  const TCatalogue lIngressos(
      QStringLiteral("SELECT ING_ID, ING_DESCRICAO, ING_TIPO, ING_PASSAPORTE, ING_VIAS FROM INGRESSO"));

  TOutput lOut(pFields);
  TLookups lPonto(lOut, lPontos, {"POV_DESCRICAO", "POV_SITUACAO"});
  TLookups lIngresso(lOut, lIngressos, {"ING_DESCRICAO", "ING_TIPO", "ING_VIAS"});
  TLookup lIngPassaporte(lOut["ING_PASSAPORTE"], lIngressos, [&lIngressos](int pRow) {
    return QVariant(lIngressos.Value(pRow, "ING_PASSAPORTE").toInt() == 1 ? QStringLiteral("Sim")
                                                                          : QStringLiteral("Não"));
  });
  TLookups lEvento(lOut, lEventos.Catalogue,
                   {"EVE_NOME", "EVE_LOCAL", "EVE_CIDADE", "EVE_UF", "EVE_SITUACAO"});
  TDashboardColumn& lVenId = lOut["VEN_ID"];
  TDashboardColumn& lVenValor = lOut["VEN_VALOR"];
  TSaleText lVenTipo(lOut["VEN_TIPO"]);
  TDashboardColumn& lVenDtHr = lOut["VEN_DTHR"];
  TSaleText lVenOrigem(lOut["VEN_ORIGEM"]);
  TDashboardColumn& lVenQtdeLida = lOut["VEN_QTDE_LIDA"];
  TDashboardColumn& lVenQtdeIng = lOut["VEN_QTDE_ING"];
  TDashboardColumn& lVenCheckin = lOut["VEN_CHECKIN"];
  // Both check-in texts are interned once up front, and each row appends one of the two codes.
  // Only 1 gives Concluído; any other value, including null (toInt gives 0), gives Pendente.
  const quint32 lConcluido = lVenCheckin.Intern(QStringLiteral("Concluído"));
  const quint32 lPendente = lVenCheckin.Intern(QStringLiteral("Pendente"));

  // The order of this select list fixes the value() indexes below: 0 id, 1 point of sale, 2
  // ticket, 3 event, 4 value, 5 type, 6 moment, 7 origin, 8 reads, 9 check-in.
  const std::unique_ptr<QSqlQuery> lQuery = OpenSales(
      QStringLiteral("SELECT VEN_ID, VEN_POV_ID, VEN_ING_ID, VEN_EVE_ID, VEN_VALOR, %1, VEN_DTHR, %2, "
                     "VEN_QTDE_LIDA, VEN_CHECKIN FROM VENDA WHERE VEN_DTHR BETWEEN ? AND ? "
                     "ORDER BY VEN_DTHR")
          .arg(Text("VEN_TIPO", 10), Text("VEN_ORIGEM", 20)),
      pParams);
  while (lQuery->next())
  {
    // Checked before any append, so a skipped sale leaves every column unchanged.
    const int lEventoRow = lEventos.Counted(lQuery->value(3));
    if (lEventoRow < 0)
      continue;
    const int lPontoRow = RowOf(lPontos, lQuery->value(1));
    const int lIngressoRow = RowOf(lIngressos, lQuery->value(2));
    AppendNumber(lVenId, lQuery->value(0));
    lPonto.Append(lPontoRow);
    lIngresso.Append(lIngressoRow);
    // Uses the same ticket row: a missing ticket gives null, and a stored ticket gives 'Sim' only
    // when its flag is 1.
    lIngPassaporte.Append(lIngressoRow);
    lEvento.Append(lEventoRow);
    AppendMoney(lVenValor, lQuery->value(4));
    lVenTipo.Append(lQuery->value(5));
    AppendDateTime(lVenDtHr, lQuery->value(6));
    lVenOrigem.Append(lQuery->value(7));
    AppendNumber(lVenQtdeLida, lQuery->value(8));
    lVenQtdeIng.AppendNumber(1);
    lVenCheckin.AppendCode(lQuery->value(9).toInt() == 1 ? lConcluido : lPendente);
    lOut.RowAdded();
  }
  CheckFinished(*lQuery);
  return lOut.Take();
}

TColumns FetchFichas(const TDashboardDataSet::TParams& pParams, const TDashboardFields& pFields)
{
  const TEventos lEventos;
  const TCatalogue lFichas(QStringLiteral("SELECT FIC_ID, FIC_NUMERO, FIC_DESCRICAO, FIC_EVE_ID FROM FICHA"));
  const TCatalogue lEquipamentos(
      QStringLiteral("SELECT EQP_ID, EQP_NOME, EQP_DESCRICAO, EQP_CAIXA_SITUACAO FROM EQUIPAMENTO"));
  const TCatalogue lCaixas(QStringLiteral(
      "SELECT EQC_ID, EQC_EVE_ID, EQC_DTHR_ABERTURA, EQC_DTHR_FECHAMENTO FROM EQUIPAMENTO_CAIXA"));

  TOutput lOut(pFields);
  TDashboardColumn& lFveId = lOut["FVE_ID"];
  TLookups lFicha(lOut, lFichas, {"FIC_NUMERO", "FIC_DESCRICAO"});
  TLookups lEvento(lOut, lEventos.Catalogue, {"EVE_NOME", "EVE_LOCAL", "EVE_CIDADE", "EVE_UF"});
  TLookups lEquipamento(lOut, lEquipamentos, {"EQP_NOME", "EQP_DESCRICAO", "EQP_CAIXA_SITUACAO"});
  TLookups lCaixa(lOut, lCaixas, {"EQC_DTHR_ABERTURA", "EQC_DTHR_FECHAMENTO"});
  TDashboardColumn& lFveValor = lOut["FVE_VALOR"];
  TDashboardColumn& lFveDtHr = lOut["FVE_DTHR"];
  TDashboardColumn& lFveQtde = lOut["FVE_QTDE"];

  const std::unique_ptr<QSqlQuery> lQuery =
      OpenSales(QStringLiteral("SELECT FVE_ID, FVE_FIC_ID, FVE_EQP_ID, FVE_EQC_ID, FVE_VALOR, FVE_DTHR "
                               "FROM FICHA_VENDA WHERE FVE_DTHR BETWEEN ? AND ? ORDER BY FVE_DTHR"),
                pParams);
  // Copied once so the loop can index the event of each chip and each cash session by catalogue
  // row.
  const std::vector<QVariant> lFichaEvento = Values(lFichas, "FIC_EVE_ID");
  const std::vector<QVariant> lCaixaEvento = Values(lCaixas, "EQC_EVE_ID");
  while (lQuery->next())
  {
    const int lFichaRow = RowOf(lFichas, lQuery->value(1));
    const int lCaixaRow = RowOf(lCaixas, lQuery->value(3));
    // The chip's event is used whenever the chip is stored, even when its FIC_EVE_ID is null. The
    // cash session's event is used only when the chip is not stored.
    const QVariant lEventoId =
        lFichaRow >= 0 ? lFichaEvento[static_cast<size_t>(lFichaRow)]
                       : (lCaixaRow >= 0 ? lCaixaEvento[static_cast<size_t>(lCaixaRow)] : QVariant());
    const int lEventoRow = lEventos.Counted(lEventoId);
    if (lEventoRow < 0)
      continue;
    AppendNumber(lFveId, lQuery->value(0));
    lFicha.Append(lFichaRow);
    lEvento.Append(lEventoRow);
    lEquipamento.Append(RowOf(lEquipamentos, lQuery->value(2)));
    lCaixa.Append(lCaixaRow);
    AppendMoney(lFveValor, lQuery->value(4));
    AppendDateTime(lFveDtHr, lQuery->value(5));
    lFveQtde.AppendNumber(1);
    lOut.RowAdded();
  }
  CheckFinished(*lQuery);
  return lOut.Take();
}
