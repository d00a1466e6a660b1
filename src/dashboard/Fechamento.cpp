#include "dashboard/Fechamento.h"

#include "common/Clock.h"
#include "common/Conversions.h"
#include "db/ConnectionAdapter.h"
#include "db/ServerSincronizacao.h"

#include <functional>
#include <memory>

namespace
{
// The cash movement kinds as the points of sale record them.
QString TipoCaixaText(qint64 pTipo)
{
  switch (pTipo)
  {
  case 1:
    return QStringLiteral("Suprimento");
  case 2:
    return QStringLiteral("Sangria");
  default:
    break;
  }
  return QStringLiteral("Tipo %1").arg(pTipo);
}

// Reads the statement's rows (DESCRICAO, QTDE and, with pValor, VALOR) as the
// part's lines, with a total line when pTotal; binds the event and the period.
class TFechamentoReader
{
public:
  TFechamentoReader(TConnectionAdapter& pConnection, qint64 pEventoId, const QDateTime& pInicial,
                    const QDateTime& pFinal)
      : FConnection(pConnection), FEventoId(pEventoId), FInicial(pInicial), FFinal(pFinal)
  {
  }

  // pSql holds "%1" where the period's condition on pDtHrField goes.
  TIteratorDataSetPtr Rows(const QString& pSql, const QString& pDtHrField)
  {
    const bool lPeriod = FInicial.isValid() && FFinal.isValid();
    TStatement lStatement = FConnection.Statement();
    lStatement.Build(pSql.arg(
        lPeriod ? QStringLiteral(" AND (%1 BETWEEN :INICIAL AND :FINAL)").arg(pDtHrField) : QString()));
    lStatement.Bind(QStringLiteral("EVE_ID"), FEventoId);
    if (lPeriod)
      lStatement.Bind(QStringLiteral("INICIAL"), FInicial).Bind(QStringLiteral("FINAL"), FFinal);
    return lStatement.AsIterator();
  }

  TFechamentoParte Parte(const QString& pTitulo, const QString& pSql, const QString& pDtHrField,
                         const std::function<QString(TField)>& pDescricao, bool pTotal = true)
  {
    TFechamentoParte lParte{pTitulo, {}};
    qint64 lQuantidade = 0;
    qint64 lValor = 0;
    TIteratorDataSetPtr lRows = Rows(pSql, pDtHrField);
    while (lRows->HasNext())
    {
      const qint64 lRowQuantidade = lRows->FieldByName(QStringLiteral("QTDE")).AsLargeInt();
      const qint64 lRowValor = lRows->FieldByName(QStringLiteral("VALOR")).AsMoney().Cents();
      lParte.Linhas.push_back(
          {pDescricao(lRows->FieldByName(QStringLiteral("DESCRICAO"))), lRowQuantidade, lRowValor});
      lQuantidade += lRowQuantidade;
      lValor += lRowValor;
    }
    if (lParte.Linhas.empty())
      lParte.Linhas.push_back({QStringLiteral("Nenhum movimento"), QVariant(), QVariant()});
    else if (pTotal)
      lParte.Linhas.push_back({QStringLiteral("Total"), lQuantidade, lValor});
    return lParte;
  }

private:
  TConnectionAdapter& FConnection;
  qint64 FEventoId;
  QDateTime FInicial;
  QDateTime FFinal;
};

QString Texto(TField pField)
{
  const QString lText = pField.AsString().trimmed();
  return lText.isEmpty() ? QStringLiteral("(sem descrição)") : lText;
}

TFechamentoParte CheckinParte(TFechamentoReader& pReader)
{
  qint64 lConcluidos = 0;
  qint64 lPendentes = 0;
  TIteratorDataSetPtr lRows =
      pReader.Rows(QStringLiteral("SELECT VEN_CHECKIN AS DESCRICAO, COUNT(*) AS QTDE FROM VENDA "
                                  "WHERE (VEN_EVE_ID = :EVE_ID)%1 GROUP BY VEN_CHECKIN"),
                   QStringLiteral("VEN_DTHR"));
  while (lRows->HasNext())
    (lRows->FieldByName(QStringLiteral("DESCRICAO")).AsLargeInt() == 1 ? lConcluidos : lPendentes) +=
        lRows->FieldByName(QStringLiteral("QTDE")).AsLargeInt();
  return {QStringLiteral("Check-in dos ingressos"),
          {{QStringLiteral("Concluídos"), lConcluidos, QVariant()},
           {QStringLiteral("Pendentes"), lPendentes, QVariant()}}};
}

TFechamentoParte PendenciasParte(TConnectionAdapter& pConnection, qint64 pEventoId)
{
  const TEventoPendencias lPendencias = FindPendenciasEvento(pConnection, pEventoId);
  TFechamentoParte lParte{QStringLiteral("Pendentes de envio ao sistema web"), {}};
  for (std::size_t i = 0; i < CUploadTipos.size(); ++i)
    lParte.Linhas.push_back({PendenciaCaption(CUploadTipos[i]), lPendencias.Offline[i], QVariant()});
  lParte.Linhas.push_back({QStringLiteral("Total"), lPendencias.TotalOffline(), QVariant()});
  lParte.Linhas.push_back({QStringLiteral("Último envio completo: ") +
                               (lPendencias.UltimoUpload.isValid() ? DateTimeToText(lPendencias.UltimoUpload)
                                                                   : QStringLiteral("nunca")),
                           QVariant(), QVariant()});
  return lParte;
}
} // namespace

TFechamento LoadFechamento(TConnectionAdapter& pConnection, qint64 pEventoId, const QDateTime& pInicial,
                           const QDateTime& pFinal)
{
  TIteratorDataSetPtr lEvento =
      pConnection.Statement()
          .Build(QStringLiteral("SELECT EVE_NOME FROM EVENTO WHERE EVE_ID = :EVE_ID"))
          .Bind(QStringLiteral("EVE_ID"), pEventoId)
          .AsIterator();
  if (!lEvento->HasNext())
    throw EFechamentoEventoDesconhecido(
        QStringLiteral("O evento %1 não existe no banco de dados!").arg(pEventoId));

  TFechamento lFechamento;
  lFechamento.EventoId = pEventoId;
  lFechamento.EventoNome = lEvento->FieldByName(QStringLiteral("EVE_NOME")).AsString();
  if (pInicial.isValid() && pFinal.isValid())
  {
    lFechamento.Inicial = pInicial;
    lFechamento.Final = pFinal;
  }
  lFechamento.Impresso = Now();

  TFechamentoReader lReader(pConnection, pEventoId, lFechamento.Inicial, lFechamento.Final);
  const QString lVendas = QStringLiteral("VEN_DTHR");
  lFechamento.Partes.push_back(lReader.Parte(
      QStringLiteral("Vendas de ingressos por origem"),
      QStringLiteral("SELECT VEN_ORIGEM AS DESCRICAO, COUNT(*) AS QTDE, SUM(VEN_VALOR) AS VALOR FROM VENDA "
                     "WHERE (VEN_EVE_ID = :EVE_ID)%1 GROUP BY VEN_ORIGEM ORDER BY VEN_ORIGEM"),
      lVendas, &Texto));
  lFechamento.Partes.push_back(lReader.Parte(
      QStringLiteral("Vendas de ingressos por ponto de venda"),
      QStringLiteral(
          "SELECT PONTO_VENDA.POV_DESCRICAO AS DESCRICAO, COUNT(*) AS QTDE, SUM(VEN_VALOR) AS VALOR "
          "FROM VENDA INNER JOIN PONTO_VENDA ON (VENDA.VEN_POV_ID = PONTO_VENDA.POV_ID) "
          "WHERE (VEN_EVE_ID = :EVE_ID)%1 GROUP BY PONTO_VENDA.POV_ID, PONTO_VENDA.POV_DESCRICAO "
          "ORDER BY PONTO_VENDA.POV_DESCRICAO"),
      lVendas, &Texto));
  lFechamento.Partes.push_back(lReader.Parte(
      QStringLiteral("Vendas de fichas por equipamento"),
      QStringLiteral("SELECT EQUIPAMENTO.EQP_NOME AS DESCRICAO, COUNT(*) AS QTDE, SUM(FVE_VALOR) AS VALOR "
                     "FROM FICHA_VENDA INNER JOIN FICHA ON (FICHA_VENDA.FVE_FIC_ID = FICHA.FIC_ID) "
                     "LEFT JOIN EQUIPAMENTO ON (FICHA_VENDA.FVE_EQP_ID = EQUIPAMENTO.EQP_ID) "
                     "WHERE (FICHA.FIC_EVE_ID = :EVE_ID)%1 GROUP BY EQUIPAMENTO.EQP_ID, EQUIPAMENTO.EQP_NOME "
                     "ORDER BY EQUIPAMENTO.EQP_NOME"),
      QStringLiteral("FICHA_VENDA.FVE_DTHR"), &Texto));
  lFechamento.Partes.push_back(lReader.Parte(
      QStringLiteral("Movimentos de caixa por tipo"),
      QStringLiteral("SELECT CAX_TIPO AS DESCRICAO, COUNT(*) AS QTDE, SUM(CAX_VALOR) AS VALOR FROM CAIXA "
                     "WHERE (CAX_EVE_ID = :EVE_ID)%1 GROUP BY CAX_TIPO ORDER BY CAX_TIPO"),
      QStringLiteral("CAX_DTHR"), [](TField pField) { return TipoCaixaText(pField.AsLargeInt()); },
      // Sangria and suprimento go opposite ways: they are not added up.
      false));
  lFechamento.Partes.push_back(CheckinParte(lReader));
  lFechamento.Partes.push_back(PendenciasParte(pConnection, pEventoId));
  return lFechamento;
}

QList<QPair<qint64, QString>> FechamentoEventos(TConnectionAdapter& pConnection)
{
  QList<QPair<qint64, QString>> lEventos;
  TIteratorDataSetPtr lRows =
      pConnection.Statement()
          .Build(QStringLiteral(
              "SELECT EVE_ID, EVE_NOME FROM EVENTO WHERE EVE_EXCLUIDO = 0 ORDER BY EVE_ID DESC"))
          .AsIterator();
  while (lRows->HasNext())
    lEventos.append({lRows->FieldByName(QStringLiteral("EVE_ID")).AsLargeInt(),
                     lRows->FieldByName(QStringLiteral("EVE_NOME")).AsString()});
  return lEventos;
}

namespace
{
QString PeriodoText(const TFechamento& pFechamento)
{
  return pFechamento.Inicial.isValid() ? DateTimeToText(pFechamento.Inicial) + QStringLiteral(" até ") +
                                             DateTimeToText(pFechamento.Final)
                                       : QStringLiteral("todas as vendas do evento");
}
} // namespace

QString FechamentoHeading(const TFechamento& pFechamento)
{
  return QStringList{QStringLiteral("Fechamento"), pFechamento.EventoNome, PeriodoText(pFechamento)}.join(
      QStringLiteral(" • "));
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
  auto lLines = std::make_shared<std::vector<TSheetLine>>();
  auto lGroup = [&](const QString& pText) {
    TSheetLine lLine;
    lLine.Kind = TSheetLineKind::lkGroup;
    lLine.Columns = lShared.get();
    lLine.Text = pText;
    lLines->push_back(lLine);
  };
  lGroup(
      QStringLiteral("Evento: %1 (%2)").arg(pFechamento.EventoNome, QString::number(pFechamento.EventoId)));
  lGroup(QStringLiteral("Período: ") + PeriodoText(pFechamento));
  lGroup(QStringLiteral("Impresso em: ") + DateTimeToText(pFechamento.Impresso));
  TSheetLine lCaption;
  lCaption.Kind = TSheetLineKind::lkCaption;
  lCaption.Columns = lShared.get();
  for (const TSheetColumn& lColumn : lColumns)
    lCaption.Texts.append(lColumn.Label);
  lLines->push_back(lCaption);
  for (const TFechamentoParte& lParte : pFechamento.Partes)
  {
    lGroup(lParte.Titulo);
    for (const TFechamentoLinha& lLinha : lParte.Linhas)
    {
      TSheetLine lRow;
      lRow.Level = 1;
      lRow.Columns = lShared.get();
      lRow.Values = {lLinha.Descricao, lLinha.Quantidade, lLinha.Valor};
      lLines->push_back(lRow);
    }
  }
  TDashboardSheet lSheet(QStringLiteral("Fechamento"), std::move(lColumns),
                         [lShared, lLines](const TDashboardSheet::TVisitor& pVisitor) {
                           for (const TSheetLine& lLine : *lLines)
                             pVisitor(lLine);
                         });
  lSheet.SetHeading(FechamentoHeading(pFechamento));
  return lSheet;
}
