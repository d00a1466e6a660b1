/*
 * Builds an event's closing report and lays it out as a sheet. LoadFechamento resolves the event
 * and scope names and fixes the period. It then builds a TFechamentoReader over the report being
 * filled and asks it for each part in a fixed order. The reader adds the period and scope
 * conditions to each part's SQL, binds them and turns rows of DESCRICAO, QTDE and VALOR into lines
 * with a total. The check-in, pending, other-events and backup parts come from their own
 * functions, and FechamentoSheet flattens the report into group, caption and value lines.
 */
#include "dashboard/Fechamento.h"

#include "common/Clock.h"
#include "common/Conversions.h"
#include "db/ConnectionAdapter.h"
#include "db/DatabaseBackup.h"
#include "db/ServerSincronizacao.h"
#include "db/Statement.h"

#include <functional>
#include <memory>

namespace
{
// The cash movement kinds as the points of sale record them: money put into
// the drawer and money taken out of it.
constexpr qint64 CTipoSuprimento = 1;
constexpr qint64 CTipoSangria = 2;

QString TipoCaixaText(qint64 pTipo)
{
  switch (pTipo)
  {
  case CTipoSuprimento:
    return QStringLiteral("Suprimento");
  case CTipoSangria:
    return QStringLiteral("Sangria");
  default:
    break;
  }
  // Any other kind shows its number, as "Tipo 3".
  return QStringLiteral("Tipo %1").arg(pTipo);
}

// The columns of one part's statement that the period and the scope bound;
// empty where the part has none.
struct TParteCampos
{
  // DtHr is the moment column the period bounds; PontoVenda and Equipamento are the scope columns,
  // and an empty one tells Covers the part has no such column.
  QString DtHr;
  QString PontoVenda;
  QString Equipamento;
};

// Reads the statements of the parts of one report: binds the event, the
// period and the scope.
class TFechamentoReader
{
public:
  // Keeps references only: the report must outlive the reader, and each call sees whatever period
  // and scope the report holds then.
  TFechamentoReader(TConnectionAdapter& pConnection, const TFechamento& pFechamento)
      : FConnection(pConnection), FFechamento(pFechamento)
  {
  }

  // Whether a part with these columns belongs to the report: one of a point
  // of sale has no chip sales, one of a bar nothing but its chip sales.
  bool Covers(const TParteCampos& pCampos) const
  {
    // With no scope both sides hold; a point of sale scope needs a PontoVenda column and a bar
    // scope an Equipamento column.
    return (FFechamento.Escopo.PontoVendaId <= 0 || !pCampos.PontoVenda.isEmpty()) &&
           (FFechamento.Escopo.EquipamentoId <= 0 || !pCampos.Equipamento.isEmpty());
  }

  // pSql holds "%1" where the conditions of the period and the scope go.
  TIteratorDataSetPtr Rows(const QString& pSql, const TParteCampos& pCampos)
  {
    // Only Inicial is checked; LoadFechamento sets Inicial and Final together or leaves both
    // invalid.
    const bool lPeriod = FFechamento.Inicial.isValid();
    // A point of sale id wins over a bar id when both are set.
    const qint64 lScope = FFechamento.Escopo.PontoVendaId > 0 ? FFechamento.Escopo.PontoVendaId
                                                              : FFechamento.Escopo.EquipamentoId;
    const QString& lScopeField =
        FFechamento.Escopo.PontoVendaId > 0 ? pCampos.PontoVenda : pCampos.Equipamento;
    QString lConditions;
    // Column names come from the fixed TParteCampos values and the values are bound. Point of sale
    // 3 with a period turns "%1" into " AND (VEN_DTHR BETWEEN :INICIAL AND :FINAL) AND (VEN_POV_ID
    // = :ESCOPO)".
    if (lPeriod)
      lConditions += QStringLiteral(" AND (%1 BETWEEN :INICIAL AND :FINAL)").arg(pCampos.DtHr);
    if (lScope > 0)
      lConditions += QStringLiteral(" AND (%1 = :ESCOPO)").arg(lScopeField);
    TStatement lStatement(FConnection);
    lStatement.Build(pSql.arg(lConditions));
    // EVE_ID is bound on every statement, so each part's SQL must use :EVE_ID.
    lStatement.Bind(QStringLiteral("EVE_ID"), FFechamento.EventoId);
    if (lPeriod)
      lStatement.Bind(QStringLiteral("INICIAL"), FFechamento.Inicial)
          .Bind(QStringLiteral("FINAL"), FFechamento.Final);
    if (lScope > 0)
      lStatement.Bind(QStringLiteral("ESCOPO"), lScope);
    return lStatement.AsIterator();
  }

  // The rows (DESCRICAO, QTDE, VALOR) as the part's lines, with a total line
  // when pTotal. Adds nothing when the part is outside the scope.
  void Parte(std::vector<TFechamentoParte>& pPartes, const QString& pTitulo, const QString& pSql,
             const TParteCampos& pCampos, const std::function<QString(TField)>& pDescricao,
             bool pTotal = true)
  {
    if (!Covers(pCampos))
      return;
    TFechamentoParte lParte{pTitulo, {}};
    qint64 lQuantidade = 0;
    qint64 lValor = 0;
    TIteratorDataSetPtr lRows = Rows(pSql, pCampos);
    while (lRows->HasNext())
    {
      const qint64 lRowQuantidade = lRows->FieldByName(QStringLiteral("QTDE")).AsLargeInt();
      // Amounts are summed as integer cents, so the total carries no rounding.
      const qint64 lRowValor = lRows->FieldByName(QStringLiteral("VALOR")).AsMoney().Cents();
      lParte.Linhas.push_back(
          {pDescricao(lRows->FieldByName(QStringLiteral("DESCRICAO"))), lRowQuantidade, lRowValor});
      lQuantidade += lRowQuantidade;
      lValor += lRowValor;
    }
    // An empty part still shows one line with null quantity and amount and gets no total.
    if (lParte.Linhas.empty())
      lParte.Linhas.push_back({QStringLiteral("Nenhum movimento"), QVariant(), QVariant()});
    else if (pTotal)
      lParte.Linhas.push_back({QStringLiteral("Total"), lQuantidade, lValor});
    pPartes.push_back(lParte);
  }

private:
  TConnectionAdapter& FConnection;
  const TFechamento& FFechamento;
};

const TParteCampos CVendaCampos{QStringLiteral("VEN_DTHR"), QStringLiteral("VEN_POV_ID"), QString()};
const TParteCampos CCaixaCampos{QStringLiteral("CAX_DTHR"), QStringLiteral("CAX_POV_ID"), QString()};

QString Texto(TField pField)
{
  const QString lText = pField.AsString().trimmed();
  return lText.isEmpty() ? QStringLiteral("(sem descrição)") : lText;
}

void CheckinParte(std::vector<TFechamentoParte>& pPartes, TFechamentoReader& pReader)
{
  // Check-ins follow the ticket sales' scope, so a bar report leaves them out.
  if (!pReader.Covers(CVendaCampos))
    return;
  qint64 lConcluidos = 0;
  qint64 lPendentes = 0;
  TIteratorDataSetPtr lRows =
      pReader.Rows(QStringLiteral("SELECT VEN_CHECKIN AS DESCRICAO, COUNT(*) AS QTDE FROM VENDA "
                                  "WHERE (VEN_EVE_ID = :EVE_ID)%1 GROUP BY VEN_CHECKIN"),
                   CVendaCampos);
  while (lRows->HasNext())
    (lRows->FieldByName(QStringLiteral("DESCRICAO")).AsLargeInt() == 1 ? lConcluidos : lPendentes) +=
        lRows->FieldByName(QStringLiteral("QTDE")).AsLargeInt();
  // Both lines always appear, with 0 when nothing matched.
  pPartes.push_back({QStringLiteral("Check-in dos ingressos"),
                     {{QStringLiteral("Concluídos"), lConcluidos, QVariant()},
                      {QStringLiteral("Pendentes"), lPendentes, QVariant()}}});
}

TFechamentoParte PendenciasParte(TConnectionAdapter& pConnection, qint64 pEventoId)
{
  // Read without the reader, so neither the period nor the scope narrows it.
  const TEventoPendencias lPendencias = FindPendenciasEvento(pConnection, pEventoId);
  TFechamentoParte lParte{QStringLiteral("Pendentes de envio ao sistema web"), {}};
  // Offline is indexed like CUploadTipos, one line per upload type.
  for (std::size_t i = 0; i < CUploadTipos.size(); ++i)
    lParte.Linhas.push_back({PendenciaCaption(CUploadTipos[i]), lPendencias.Offline[i], QVariant()});
  lParte.Linhas.push_back({QStringLiteral("Total"), lPendencias.TotalOffline(), QVariant()});
  lParte.Linhas.push_back({QStringLiteral("Último envio completo: ") +
                               (lPendencias.UltimoUpload.isValid() ? DateTimeToText(lPendencias.UltimoUpload)
                                                                   : QStringLiteral("nunca")),
                           QVariant(), QVariant()});
  return lParte;
}

// Every other event that holds offline rows, whatever its state: whoever
// closes the night sees all that is still to reach the web system.
TFechamentoParte OutrosPendentesParte(TConnectionAdapter& pConnection, qint64 pEventoId)
{
  TFechamentoParte lParte{QStringLiteral("Pendentes de outros eventos"), {}};
  qint64 lTotal = 0;
  for (const TEventoPendencias& lEvento : FindPendenciasEventos(pConnection))
  {
    // The report's own event and events with nothing offline are skipped; the total line still
    // appears, as 0, when no event is listed.
    if (lEvento.EventoId == pEventoId || lEvento.TotalOffline() == 0)
      continue;
    QString lNome = QStringLiteral("Evento %1").arg(lEvento.EventoId);
    if (!lEvento.EventoNome.isEmpty())
      lNome += QStringLiteral(": ") + lEvento.EventoNome;
    // The web-system remark appears only inside the state's parentheses: "Evento 12: Nome
    // (Situação, fora do sistema web)".
    if (!lEvento.EventoSituacao.isEmpty())
      lNome += QStringLiteral(" (%1%2)").arg(lEvento.EventoSituacao,
                                             lEvento.EventoExcluido ? QStringLiteral(", fora do sistema web")
                                                                    : QString());
    lParte.Linhas.push_back({lNome, lEvento.TotalOffline(), QVariant()});
    lTotal += lEvento.TotalOffline();
  }
  lParte.Linhas.push_back({QStringLiteral("Total"), lTotal, QVariant()});
  return lParte;
}

// When the database was last copied whole: the night closes safer with a copy.
TFechamentoParte CopiaSegurancaParte()
{
  return {QStringLiteral("Cópia de segurança"),
          {{LastBackupText(LastBackup(ConfiguredBackupFolder())), QVariant(), QVariant()}}};
}

// The name of a row by its id; raises EFechamentoDesconhecido with pMissing
// (its "%1" the id) when there is none.
QString NomeOf(TConnectionAdapter& pConnection, const QString& pSql, qint64 pId, const QString& pMissing)
{
  // The name is the first column of the first row; no row raises with pMissing filled with pId, as
  // "O evento 7 não existe no banco de dados!".
  TIteratorDataSetPtr lRow = TStatement(pConnection).Build(pSql).Bind(QStringLiteral("ID"), pId).AsIterator();
  if (!lRow->HasNext())
    throw EFechamentoDesconhecido(pMissing.arg(pId));
  return lRow->Fields().Fields(0).AsString();
}
} // namespace

TFechamento LoadFechamento(TConnectionAdapter& pConnection, qint64 pEventoId, const QDateTime& pInicial,
                           const QDateTime& pFinal, const TFechamentoEscopo& pEscopo)
{
  TFechamento lFechamento;
  lFechamento.EventoId = pEventoId;
  // Names are read first, so an unknown event, point of sale or bar raises before any part is
  // read.
  lFechamento.EventoNome =
      NomeOf(pConnection, QStringLiteral("SELECT EVE_NOME FROM EVENTO WHERE EVE_ID = :ID"), pEventoId,
             QStringLiteral("O evento %1 não existe no banco de dados!"));
  lFechamento.Escopo = pEscopo;
  if (pEscopo.PontoVendaId > 0)
    lFechamento.EscopoNome =
        QStringLiteral("Ponto de venda: ") +
        NomeOf(pConnection, QStringLiteral("SELECT POV_DESCRICAO FROM PONTO_VENDA WHERE POV_ID = :ID"),
               pEscopo.PontoVendaId, QStringLiteral("O ponto de venda %1 não existe no banco de dados!"));
  else if (pEscopo.EquipamentoId > 0)
    lFechamento.EscopoNome =
        QStringLiteral("Bar: ") +
        NomeOf(pConnection, QStringLiteral("SELECT EQP_NOME FROM EQUIPAMENTO WHERE EQP_ID = :ID"),
               pEscopo.EquipamentoId, QStringLiteral("O equipamento %1 não existe no banco de dados!"));
  // A period with one invalid end is dropped whole, leaving the report over all of the event's
  // sales.
  if (pInicial.isValid() && pFinal.isValid())
  {
    lFechamento.Inicial = pInicial;
    lFechamento.Final = pFinal;
  }
  lFechamento.Impresso = Now();

  // Built only now, because the reader reads Inicial, Final and Escopo from lFechamento by
  // reference on every part.
  TFechamentoReader lReader(pConnection, lFechamento);
  std::vector<TFechamentoParte>& lPartes = lFechamento.Partes;
  lReader.Parte(
      lPartes, QStringLiteral("Vendas de ingressos por origem"),
      QStringLiteral("SELECT VEN_ORIGEM AS DESCRICAO, COUNT(*) AS QTDE, SUM(VEN_VALOR) AS VALOR FROM VENDA "
                     "WHERE (VEN_EVE_ID = :EVE_ID)%1 GROUP BY VEN_ORIGEM ORDER BY VEN_ORIGEM"),
      CVendaCampos, &Texto);
  // The inner join leaves out sales whose point of sale has no PONTO_VENDA row.
  lReader.Parte(
      lPartes, QStringLiteral("Vendas de ingressos por ponto de venda"),
      QStringLiteral(
          "SELECT PONTO_VENDA.POV_DESCRICAO AS DESCRICAO, COUNT(*) AS QTDE, SUM(VEN_VALOR) AS VALOR "
          "FROM VENDA INNER JOIN PONTO_VENDA ON (VENDA.VEN_POV_ID = PONTO_VENDA.POV_ID) "
          "WHERE (VEN_EVE_ID = :EVE_ID)%1 GROUP BY PONTO_VENDA.POV_ID, PONTO_VENDA.POV_DESCRICAO "
          "ORDER BY PONTO_VENDA.POV_DESCRICAO"),
      CVendaCampos, &Texto);
  // Period column FVE_DTHR and scope column FVE_EQP_ID; having no point of sale column, this part
  // is left out of point of sale reports. The LEFT JOIN keeps sales of equipment missing from
  // EQUIPAMENTO.
  lReader.Parte(
      lPartes, QStringLiteral("Vendas de fichas por equipamento"),
      QStringLiteral("SELECT EQUIPAMENTO.EQP_NOME AS DESCRICAO, COUNT(*) AS QTDE, SUM(FVE_VALOR) AS VALOR "
                     "FROM FICHA_VENDA INNER JOIN FICHA ON (FICHA_VENDA.FVE_FIC_ID = FICHA.FIC_ID) "
                     "LEFT JOIN EQUIPAMENTO ON (FICHA_VENDA.FVE_EQP_ID = EQUIPAMENTO.EQP_ID) "
                     "WHERE (FICHA.FIC_EVE_ID = :EVE_ID)%1 GROUP BY EQUIPAMENTO.EQP_ID, "
                     "EQUIPAMENTO.EQP_NOME ORDER BY EQUIPAMENTO.EQP_NOME"),
      {QStringLiteral("FICHA_VENDA.FVE_DTHR"), QString(), QStringLiteral("FICHA_VENDA.FVE_EQP_ID")}, &Texto);
  lReader.Parte(
      lPartes, QStringLiteral("Movimentos de caixa por tipo"),
      QStringLiteral("SELECT CAX_TIPO AS DESCRICAO, COUNT(*) AS QTDE, SUM(CAX_VALOR) AS VALOR FROM CAIXA "
                     "WHERE (CAX_EVE_ID = :EVE_ID)%1 GROUP BY CAX_TIPO ORDER BY CAX_TIPO"),
      CCaixaCampos, [](TField pField) { return TipoCaixaText(pField.AsLargeInt()); },
      // Sangria and suprimento go opposite ways: they are not added up.
      false);
  // Suprimentos count positive and sangrias negative, and other kinds are filtered out. The
  // three-argument .arg replaces %1, %2 and %3 in one pass; handing "%1" back for %1 keeps the
  // placeholder for Rows to fill with the conditions.
  lReader.Parte(
      lPartes, QStringLiteral("Saldo de caixa por ponto de venda (suprimentos - sangrias)"),
      QStringLiteral(
          "SELECT PONTO_VENDA.POV_DESCRICAO AS DESCRICAO, COUNT(*) AS QTDE, "
          "SUM(CASE CAIXA.CAX_TIPO WHEN %2 THEN CAIXA.CAX_VALOR ELSE -CAIXA.CAX_VALOR END) AS VALOR "
          "FROM CAIXA LEFT JOIN PONTO_VENDA ON (CAIXA.CAX_POV_ID = PONTO_VENDA.POV_ID) "
          "WHERE (CAX_EVE_ID = :EVE_ID) AND (CAIXA.CAX_TIPO IN (%2, %3))%1 "
          "GROUP BY CAIXA.CAX_POV_ID, PONTO_VENDA.POV_DESCRICAO ORDER BY PONTO_VENDA.POV_DESCRICAO")
          .arg(QStringLiteral("%1"), QString::number(CTipoSuprimento), QString::number(CTipoSangria)),
      CCaixaCampos, &Texto);
  CheckinParte(lPartes, lReader);
  // These parts are added whatever the period and scope.
  lPartes.push_back(PendenciasParte(pConnection, pEventoId));
  lPartes.push_back(OutrosPendentesParte(pConnection, pEventoId));
  lPartes.push_back(CopiaSegurancaParte());
  return lFechamento;
}

QList<QPair<qint64, QString>> FechamentoEventos(TConnectionAdapter& pConnection)
{
  QList<QPair<qint64, QString>> lEventos;
  TIteratorDataSetPtr lRows =
      TStatement(pConnection)
          .Build(QStringLiteral(
              "SELECT EVE_ID, EVE_NOME FROM EVENTO WHERE EVE_EXCLUIDO = 0 ORDER BY EVE_ID DESC"))
          .AsIterator();
  // Events marked excluded are left out.
  while (lRows->HasNext())
    lEventos.append({lRows->FieldByName(QStringLiteral("EVE_ID")).AsLargeInt(),
                     lRows->FieldByName(QStringLiteral("EVE_NOME")).AsString()});
  return lEventos;
}

namespace
{
QString PeriodoText(const TFechamento& pFechamento)
{
  // Only Inicial's validity decides, as in the reader.
  return pFechamento.Inicial.isValid() ? DateTimeToText(pFechamento.Inicial) + QStringLiteral(" até ") +
                                             DateTimeToText(pFechamento.Final)
                                       : QStringLiteral("todas as vendas do evento");
}
} // namespace

QString FechamentoHeading(const TFechamento& pFechamento)
{
  // The scope name sits between the event name and the period only in a scoped report.
  QStringList lParts{QStringLiteral("Fechamento"), pFechamento.EventoNome};
  if (!pFechamento.EscopoNome.isEmpty())
    lParts.append(pFechamento.EscopoNome);
  lParts.append(PeriodoText(pFechamento));
  return lParts.join(QStringLiteral(" • "));
}

TDashboardSheet FechamentoSheet(const TFechamento& pFechamento)
{
  // clang-format off
  TSheetColumns lColumns{
      {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), TFieldKind::fkText, 320},
      {QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), TFieldKind::fkInteger, 90},
      {QStringLiteral("VALOR"), QStringLiteral("R$ Valor"), TFieldKind::fkMoney, 120}};
  // clang-format on
  auto lShared = std::make_shared<const TSheetColumns>(lColumns);
  // lColumns is copied into lShared before being moved into the sheet, so each line's Columns
  // pointer refers to the shared copy.
  auto lLines = std::make_shared<std::vector<TSheetLine>>();
  auto lGroup = [&](const QString& pText) {
    TSheetLine lLine;
    lLine.Kind = TSheetLineKind::lkGroup;
    lLine.Columns = lShared.get();
    lLine.Text = pText;
    lLines->push_back(lLine);
  };
  // Heading groups come first: the event with its id, the scope when set, the period and the print
  // time.
  lGroup(
      QStringLiteral("Evento: %1 (%2)").arg(pFechamento.EventoNome, QString::number(pFechamento.EventoId)));
  if (!pFechamento.EscopoNome.isEmpty())
    lGroup(pFechamento.EscopoNome);
  lGroup(QStringLiteral("Período: ") + PeriodoText(pFechamento));
  lGroup(QStringLiteral("Impresso em: ") + DateTimeToText(pFechamento.Impresso));
  TSheetLine lCaption;
  lCaption.Kind = TSheetLineKind::lkCaption;
  lCaption.Columns = lShared.get();
  for (const TSheetColumn& lColumn : lColumns)
    lCaption.Texts.append(lColumn.Label);
  // One caption line of the column labels, ahead of every part.
  lLines->push_back(lCaption);
  for (const TFechamentoParte& lParte : pFechamento.Partes)
  {
    lGroup(lParte.Titulo);
    for (const TFechamentoLinha& lLinha : lParte.Linhas)
    {
      TSheetLine lRow;
      // Level 1 sets each line under its part's title; Quantidade and Valor stay null variants
      // where the part gave none.
      lRow.Level = 1;
      lRow.Columns = lShared.get();
      lRow.Values = {lLinha.Descricao, lLinha.Quantidade, lLinha.Valor};
      lLines->push_back(lRow);
    }
  }
  // The visitor captures lShared and lLines, so the lines and the columns their raw pointers refer
  // to live as long as the sheet keeps the visitor.
  TDashboardSheet lSheet(QStringLiteral("Fechamento"), std::move(lColumns),
                         [lShared, lLines](const TDashboardSheet::TVisitor& pVisitor) {
                           for (const TSheetLine& lLine : *lLines)
                             pVisitor(lLine);
                         });
  lSheet.SetHeading(FechamentoHeading(pFechamento));
  return lSheet;
}
