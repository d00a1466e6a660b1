/*
 * Builds the dashboard's four data sets, each from a name, an SQL statement and a field list in
 * the order of the statement's select list, with calculated fields last. The two sale sets,
 * Ingressos and Fichas, also get a fetch function from DashboardSalesFetch that reads the sale
 * table alone with the catalogues in memory. Equipamentos and Caixas carry only their statements.
 * Each factory returns a new set given pParent, and each statement is built once, as a function
 * static, on the first call.
 */
#include "dashboard/DashboardQueries.h"

#include "dashboard/DashboardSalesFetch.h"

namespace
{
using K = TFieldKind;

// Shorthand for one field. The name is read as Latin-1 and the label as UTF-8, because labels
// carry accented letters such as "Situação". pSize defaults to 0, the value used for every
// non-text kind here, and the field starts as not calculated.
TDashboardField F(const char* pName, const char* pLabel, TFieldKind pKind, int pSize = 0)
{
  return TDashboardField{QString::fromLatin1(pName), QString::fromUtf8(pLabel), pKind, pSize, false};
}
} // namespace

// Ticket sales in the period. Point of sale and ticket are LEFT JOINed, so a sale without them is
// still listed with those columns null. The INNER JOIN on the event, together with EVE_EXCLUIDO =
// 0, drops sales of an unstored or excluded event.
TDashboardDataSet* NewIngressosDataSet(QObject* pParent)
{
  // ING_PASSAPORTE is NULL when no ticket joins, 'Sim' for 1 and 'Não' otherwise; every branch is
  // cast to VARCHAR(5), the field's size, so all branches share one type. VEN_QTDE_ING is the
  // constant 1, so a sum of it over any group equals the group's row count. VEN_CHECKIN is
  // 'Concluído' only for 1 and 'Pendente' for anything else, including null.
  static const QString lSql = QStringLiteral(
      "SELECT VENDA.VEN_ID, PONTO_VENDA.POV_DESCRICAO, PONTO_VENDA.POV_SITUACAO,\n"
      "  INGRESSO.ING_DESCRICAO, INGRESSO.ING_TIPO,\n"
      "  CASE WHEN INGRESSO.ING_ID IS NULL THEN CAST(NULL AS VARCHAR(5)) WHEN INGRESSO.ING_PASSAPORTE = 1 "
      "THEN CAST('Sim' AS VARCHAR(5)) ELSE CAST('Não' AS VARCHAR(5)) END AS ING_PASSAPORTE,\n"
      "  INGRESSO.ING_VIAS, EVENTO.EVE_NOME, EVENTO.EVE_LOCAL, EVENTO.EVE_CIDADE, EVENTO.EVE_UF, "
      "EVENTO.EVE_SITUACAO,\n"
      "  VENDA.VEN_VALOR, VENDA.VEN_TIPO, VENDA.VEN_DTHR, VENDA.VEN_ORIGEM, VENDA.VEN_QTDE_LIDA,\n"
      "  1 AS VEN_QTDE_ING,\n"
      "  CASE WHEN VENDA.VEN_CHECKIN = 1 THEN CAST('Concluído' AS VARCHAR(10)) ELSE CAST('Pendente' AS "
      "VARCHAR(10)) END AS VEN_CHECKIN\n"
      "FROM VENDA\n"
      "LEFT JOIN PONTO_VENDA ON (VENDA.VEN_POV_ID = PONTO_VENDA.POV_ID)\n"
      "LEFT JOIN INGRESSO ON (VENDA.VEN_ING_ID = INGRESSO.ING_ID)\n"
      "INNER JOIN EVENTO ON (VENDA.VEN_EVE_ID = EVENTO.EVE_ID)\n"
      "WHERE (VENDA.VEN_DTHR BETWEEN :INICIAL AND :FINAL) AND (EVENTO.EVE_EXCLUIDO = 0)\n"
      "ORDER BY VENDA.VEN_DTHR");
  // clang-format off
  auto* lDataSet = new TDashboardDataSet(QStringLiteral("Ingressos"), lSql,
                                         {F("VEN_ID", "Identificador", K::fkInteger),
                                          F("POV_DESCRICAO", "PDV Descrição", K::fkText, 100),
                                          F("POV_SITUACAO", "PDV Situação", K::fkText, 10),
                                          F("ING_DESCRICAO", "Ingresso", K::fkText, 100),
                                          F("ING_TIPO", "Tipo", K::fkText, 50),
                                          F("ING_PASSAPORTE", "Passaporte", K::fkText, 5),
                                          F("ING_VIAS", "Vias", K::fkInteger),
                                          F("EVE_NOME", "Evento", K::fkText, 200),
                                          F("EVE_LOCAL", "Local", K::fkText, 100),
                                          F("EVE_CIDADE", "Cidade", K::fkText, 100),
                                          F("EVE_UF", "UF", K::fkText, 2),
                                          F("EVE_SITUACAO", "Situação", K::fkText, 15),
                                          F("VEN_VALOR", "R$ Valor", K::fkMoney),
                                          F("VEN_TIPO", "Venda", K::fkText, 10),
                                          F("VEN_DTHR", "Data/Hora", K::fkDateTime),
                                          F("VEN_ORIGEM", "Origem", K::fkText, 20),
                                          F("VEN_QTDE_LIDA", "Qtde. Lida", K::fkInteger),
                                          F("VEN_QTDE_ING", "Qtde. Ingresso", K::fkInteger),
                                          F("VEN_CHECKIN", "Checkin", K::fkText, 10)},
                                         pParent);
  // clang-format on
  // The statement tells what the rows are; they are read by the sale table
  // alone with the catalogue in memory, which is several times faster.
  lDataSet->SetFetch(&FetchIngressos);
  return lDataSet;
}

// Chip sales in the period. The sale has no direct event key: the event comes from the chip, or
// from the cash session when the chip has no event or is not joined, through COALESCE. The INNER
// JOIN on that event with EVE_EXCLUIDO = 0 drops sales that have neither event or whose event is
// excluded.
TDashboardDataSet* NewFichasDataSet(QObject* pParent)
{
  static const QString lSql = QStringLiteral(
      "SELECT FICHA_VENDA.FVE_ID, FICHA.FIC_NUMERO, FICHA.FIC_DESCRICAO,\n"
      "  EVENTO.EVE_NOME, EVENTO.EVE_LOCAL, EVENTO.EVE_CIDADE, EVENTO.EVE_UF,\n"
      "  EQUIPAMENTO.EQP_NOME, EQUIPAMENTO.EQP_DESCRICAO, EQUIPAMENTO.EQP_CAIXA_SITUACAO,\n"
      "  EQUIPAMENTO_CAIXA.EQC_DTHR_ABERTURA, EQUIPAMENTO_CAIXA.EQC_DTHR_FECHAMENTO,\n"
      "  FICHA_VENDA.FVE_VALOR, FICHA_VENDA.FVE_DTHR, 1 AS FVE_QTDE\n"
      "FROM FICHA_VENDA\n"
      "LEFT JOIN FICHA ON (FICHA_VENDA.FVE_FIC_ID = FICHA.FIC_ID)\n"
      "LEFT JOIN EQUIPAMENTO ON (FICHA_VENDA.FVE_EQP_ID = EQUIPAMENTO.EQP_ID)\n"
      "LEFT JOIN EQUIPAMENTO_CAIXA ON (FICHA_VENDA.FVE_EQC_ID = EQUIPAMENTO_CAIXA.EQC_ID)\n"
      "INNER JOIN EVENTO ON (EVENTO.EVE_ID = COALESCE(FICHA.FIC_EVE_ID, EQUIPAMENTO_CAIXA.EQC_EVE_ID))\n"
      "WHERE (FICHA_VENDA.FVE_DTHR BETWEEN :INICIAL AND :FINAL) AND (EVENTO.EVE_EXCLUIDO = 0)\n"
      "ORDER BY FICHA_VENDA.FVE_DTHR");
  // EQC_ABERTURA_FECHAMENTO appears in no select list. It is marked Calculated and listed last,
  // and FetchFichas only ever fills it with nulls.
  TDashboardField lCalculated = F("EQC_ABERTURA_FECHAMENTO", "Equip. Abertura/Fechamento", K::fkText, 100);
  lCalculated.Calculated = true;
  // clang-format off
  auto* lDataSet = new TDashboardDataSet(QStringLiteral("Fichas"), lSql,
                                         {F("FVE_ID", "Identificador", K::fkInteger),
                                          F("FIC_NUMERO", "Número", K::fkInteger),
                                          F("FIC_DESCRICAO", "Descrição", K::fkText, 100),
                                          F("EVE_NOME", "Evento", K::fkText, 200),
                                          F("EVE_LOCAL", "Local", K::fkText, 100),
                                          F("EVE_CIDADE", "Cidade", K::fkText, 100),
                                          F("EVE_UF", "UF", K::fkText, 2),
                                          F("EQP_NOME", "Equip. Nome", K::fkText, 100),
                                          F("EQP_DESCRICAO", "Equip. Descrição", K::fkText, 100),
                                          F("EQP_CAIXA_SITUACAO", "Equip. Situação", K::fkText, 15),
                                          F("EQC_DTHR_ABERTURA", "Equip. Abertura", K::fkDateTime),
                                          F("EQC_DTHR_FECHAMENTO", "Equip. Fechamento", K::fkDateTime),
                                          F("FVE_VALOR", "R$ Valor", K::fkMoney),
                                          F("FVE_DTHR", "Data/Hora", K::fkDateTime),
                                          F("FVE_QTDE", "Qtde.", K::fkInteger),
                                          lCalculated},
                                         pParent);
  // clang-format on
  lDataSet->SetFetch(&FetchFichas);
  return lDataSet;
}

// One row per stored equipment, with no period parameter and no fetch. EQP_CORTESIA is 'Sim' for 1
// and 'Não' otherwise, including null, which is why the field size is 3.
TDashboardDataSet* NewEquipamentosDataSet(QObject* pParent)
{
  static const QString lSql =
      QStringLiteral("SELECT EQUIPAMENTO.EQP_ID, EQUIPAMENTO.EQP_NOME, EQUIPAMENTO.EQP_DESCRICAO,\n"
                     "  CASE WHEN EQUIPAMENTO.EQP_CORTESIA = 1 THEN 'Sim' ELSE 'Não' END AS EQP_CORTESIA,\n"
                     "  EQUIPAMENTO.EQP_CAIXA_SITUACAO\n"
                     "FROM EQUIPAMENTO");
  // clang-format off
  return new TDashboardDataSet(QStringLiteral("Equipamentos"), lSql,
                               {F("EQP_ID", "Identificador", K::fkInteger),
                                F("EQP_NOME", "Nome", K::fkText, 100),
                                F("EQP_DESCRICAO", "Descrição", K::fkText, 100),
                                F("EQP_CORTESIA", "Cortesia", K::fkText, 3),
                                F("EQP_CAIXA_SITUACAO", "Situação", K::fkText, 15)},
                               pParent);
  // clang-format on
}

// A session overlaps the period when it opened at or before :FINAL and is either still open or
// closed at or after :INICIAL. For a period of 1 to 31 March, a session opened on 28 February and
// closed on 2 March counts, while one closed on 27 February does not. The subquery sums only sales
// inside the period, and COALESCE makes a session with no sales show 0 rather than null.
TDashboardDataSet* NewCaixasDataSet(QObject* pParent)
{
  static const QString lSql = QStringLiteral(
      "SELECT EQUIPAMENTO_CAIXA.EQC_ID, EQUIPAMENTO_CAIXA.EQC_EQP_ID, EQUIPAMENTO_CAIXA.EQC_EVE_ID,\n"
      "  EVENTO.EVE_NOME, EQUIPAMENTO_CAIXA.EQC_DTHR_ABERTURA, EQUIPAMENTO_CAIXA.EQC_DTHR_FECHAMENTO,\n"
      "  (SELECT COALESCE(SUM(FICHA_VENDA.FVE_VALOR),0) FROM FICHA_VENDA\n"
      "    WHERE (FICHA_VENDA.FVE_EQC_ID = EQUIPAMENTO_CAIXA.EQC_ID)\n"
      "      AND (FICHA_VENDA.FVE_DTHR BETWEEN :INICIAL AND :FINAL)) AS FVE_VALOR\n"
      "FROM EQUIPAMENTO_CAIXA\n"
      "INNER JOIN EVENTO ON (EQUIPAMENTO_CAIXA.EQC_EVE_ID = EVENTO.EVE_ID)\n"
      "WHERE (EQUIPAMENTO_CAIXA.EQC_DTHR_ABERTURA <= :FINAL)\n"
      "  AND ((EQUIPAMENTO_CAIXA.EQC_DTHR_FECHAMENTO IS NULL) OR (EQUIPAMENTO_CAIXA.EQC_DTHR_FECHAMENTO >= "
      ":INICIAL))\n"
      "ORDER BY EQUIPAMENTO_CAIXA.EQC_DTHR_ABERTURA, EQUIPAMENTO_CAIXA.EQC_DTHR_FECHAMENTO");
  // clang-format off
  return new TDashboardDataSet(QStringLiteral("Caixas"), lSql,
                               {F("EQC_ID", "Identificador", K::fkInteger),
                                F("EQC_EQP_ID", "Equipamento", K::fkInteger),
                                F("EQC_EVE_ID", "Evento", K::fkInteger),
                                F("EVE_NOME", "Evento", K::fkText, 200),
                                F("EQC_DTHR_ABERTURA", "Data/Hora Abertura", K::fkDateTime),
                                F("EQC_DTHR_FECHAMENTO", "Data/Hora Fechamento", K::fkDateTime),
                                F("FVE_VALOR", "R$ Total de Vendas", K::fkMoney)},
                               pParent);
  // clang-format on
}
