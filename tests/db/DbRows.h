/*
 * Inline helpers that each insert one row into one table through the temporary database's Execute.
 * Columns the tests don't vary get fixed values, and names, descriptions and bar codes are built
 * from the id, so a test only states ids, links and the flags it checks. Nothing here checks that
 * a referenced id exists: some tests insert sales and cash sessions for ticket kinds or events
 * stored nowhere.
 */
#pragma once

#include "support/db/TempDatabase.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

// Rows written through the test's side connection, as the web download or the
// sales equipment would have left them.
namespace DbRows
{
// The name is "Evento <id>", which the synchronisation tests compare against. Category and
// organiser default to invalid QVariants, which Qt binds as SQL NULL.
inline void Evento(const TTempDatabase& pDb, qint64 pId, const QString& pSituacao = QStringLiteral("Aberto"),
                   int pExcluido = 0, const QVariant& pCatId = QVariant(),
                   const QVariant& pOrgId = QVariant())
{
  pDb.Execute(QStringLiteral(
                  "INSERT INTO EVENTO (EVE_ID, EVE_NOME, EVE_SITUACAO, EVE_EXCLUIDO, EVE_CAT_ID, EVE_ORG_ID) "
                  "VALUES (?, ?, ?, ?, ?, ?)"),
              {pId, QStringLiteral("Evento %1").arg(pId), pSituacao, pExcluido, pCatId, pOrgId});
}

inline void Organizador(const TTempDatabase& pDb, qint64 pId)
{
  pDb.Execute(QStringLiteral("INSERT INTO ORGANIZADOR (ORG_ID, ORG_NOME, ORG_CABECALHO) VALUES (?, ?, ?)"),
              {pId, QStringLiteral("Org %1").arg(pId), QStringLiteral("Cab %1").arg(pId)});
}

// Prices are fixed at 10, 5 and 0, with state 'Ativo', quantity 100 and not deleted, so only the
// event link varies between ticket kinds.
inline void Ingresso(const TTempDatabase& pDb, qint64 pId, qint64 pEventoId)
{
  pDb.Execute(
      QStringLiteral("INSERT INTO INGRESSO (ING_ID, ING_EVE_ID, ING_DESCRICAO, ING_VLR_NORMAL, ING_VLR_MEIA, "
                     "ING_VLR_OUTRO, ING_SITUACAO, ING_BILHETERIA, ING_QTDE, ING_EXCLUIDO, ING_VIAS) "
                     "VALUES (?, ?, ?, 10, 5, 0, 'Ativo', 0, 100, 0, 1)"),
      {pId, pEventoId, QStringLiteral("Ingresso %1").arg(pId)});
}

// pExcluido lets a test store a point of sale that is already marked deleted.
inline void PontoVenda(const TTempDatabase& pDb, qint64 pId, int pExcluido = 0)
{
  pDb.Execute(QStringLiteral("INSERT INTO PONTO_VENDA (POV_ID, POV_DESCRICAO, POV_SITUACAO, POV_EXCLUIDO) "
                             "VALUES (?, ?, 'Ativo', ?)"),
              {pId, QStringLiteral("PDV %1").arg(pId), pExcluido});
}

// The chip's number reuses its id, so chips of one event get distinct numbers without another
// parameter.
inline void Ficha(const TTempDatabase& pDb, qint64 pId, qint64 pEventoId, int pExcluido = 0)
{
  pDb.Execute(
      QStringLiteral(
          "INSERT INTO FICHA (FIC_ID, FIC_EVE_ID, FIC_NUMERO, FIC_DESCRICAO, FIC_VALOR, FIC_EXCLUIDO) "
          "VALUES (?, ?, ?, ?, 2.5, ?)"),
      {pId, pEventoId, pId, QStringLiteral("Ficha %1").arg(pId), pExcluido});
}

inline void Equipamento(const TTempDatabase& pDb, qint64 pId, const QString& pApiKey = QString())
{
  pDb.Execute(QStringLiteral(
                  "INSERT INTO EQUIPAMENTO (EQP_ID, EQP_NOME, EQP_APIKEY, EQP_EXCLUIDO, EQP_CAIXA_SITUACAO) "
                  "VALUES (?, ?, ?, 0, 'Aberto')"),
              {pId, QStringLiteral("Equip %1").arg(pId), pApiKey.isNull() ? QVariant() : QVariant(pApiKey)});
}

// The session opens at 10:00. When pClosed is set it closes at 22:00 the same day; otherwise the
// closing time stays NULL. pOnline 1 marks the row as already uploaded.
inline void CaixaEquipamento(const TTempDatabase& pDb, qint64 pId, qint64 pEquipId, qint64 pEventoId,
                             bool pClosed, int pOnline = 0)
{
  pDb.Execute(
      QStringLiteral("INSERT INTO EQUIPAMENTO_CAIXA (EQC_ID, EQC_EQP_ID, EQC_EVE_ID, EQC_DTHR_ABERTURA, "
                     "EQC_DTHR_FECHAMENTO, EQC_ONLINE) VALUES (?, ?, ?, ?, ?, ?)"),
      {pId, pEquipId, pEventoId, QDateTime(QDate(2026, 5, 1), QTime(10, 0)),
       pClosed ? QVariant(QDateTime(QDate(2026, 5, 1), QTime(22, 0))) : QVariant(), pOnline});
}

// The value is sent as text and cast to NUMERIC(15,2) by the server, so "2.50" is stored as
// exactly 2.50 with no floating point in between. The bar code is "F" followed by the id.
inline void FichaVenda(const TTempDatabase& pDb, qint64 pId, qint64 pFichaId, qint64 pEquipId,
                       qint64 pCaixaId, int pOnline = 0, int pImpressa = 0,
                       const QString& pValor = QStringLiteral("2.50"))
{
  pDb.Execute(
      QStringLiteral(
          "INSERT INTO FICHA_VENDA (FVE_ID, FVE_FIC_ID, FVE_VALOR, FVE_DTHR, FVE_EAN, FVE_ONLINE, "
          "FVE_IMPRESSA, FVE_EQP_ID, FVE_EQC_ID) VALUES (?, ?, CAST(? AS NUMERIC(15,2)), ?, ?, ?, ?, ?, ?)"),
      {pId, pFichaId, pValor, QDateTime(QDate(2026, 5, 1), QTime(12, 0)), QStringLiteral("F%1").arg(pId),
       pOnline, pImpressa, pEquipId, pCaixaId});
}

// The value is 10, the type 'Normal' and the origin 'PDV', with nothing checked in or read. The
// bar code is a parameter because tests look sales up by it and store one code twice.
inline void Venda(const TTempDatabase& pDb, qint64 pId, qint64 pIngressoId, qint64 pEventoId, qint64 pPdvId,
                  const QString& pEan, int pOnline = 0)
{
  pDb.Execute(
      QStringLiteral(
          "INSERT INTO VENDA (VEN_ID, VEN_POV_ID, VEN_ING_ID, VEN_EVE_ID, VEN_EAN, VEN_VALOR, VEN_TIPO, "
          "VEN_DTHR, VEN_ORIGEM, VEN_ONLINE, VEN_CHECKIN, VEN_QTDE_LIDA) "
          "VALUES (?, ?, ?, ?, ?, 10, 'Normal', ?, 'PDV', ?, 0, 0)"),
      {pId, pPdvId, pIngressoId, pEventoId, pEan, QDateTime(QDate(2026, 5, 1), QTime(12, 0)), pOnline});
}
} // namespace DbRows
