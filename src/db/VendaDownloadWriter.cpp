#include "db/VendaDownloadWriter.h"

#include "db/ConnectionAdapter.h"
#include "db/DatabaseException.h"
#include "db/SyncTransaction.h"

namespace
{
// Sizes of the text columns of VENDA.
constexpr int CEanSize = 128;
constexpr int CTipoSize = 10;
constexpr int COrigemSize = 20;

// The block answers in TVendaGravacao order (0 stored, 1 unchanged, 2 kept).
// The columns are compared at the precision the web system holds them: a
// moment to the whole second (the upload sends no fraction of it) and a
// missing reading count as 0 (sent as 0). A row equal at that precision is
// not written; one that differs gets the web system's values, keeping its own
// moment and count where they are equal.
// The bar code is compared as the column holds it (bytes of the database's
// single-byte text), so the index on VEN_EAN serves the look-up.
const char* const CStoreSql = R"(EXECUTE BLOCK (
  EAN VARCHAR(128) CHARACTER SET NONE = ?, POV BIGINT = ?, ING BIGINT = ?, EVE BIGINT = ?,
  VALOR NUMERIC(18,2) = ?, TIPO VARCHAR(10) CHARACTER SET WIN1252 = ?, QTDE BIGINT = ?, DTHR TIMESTAMP = ?,
  AGORA TIMESTAMP = ?, CHECKIN SMALLINT = ?, ORIGEM VARCHAR(20) CHARACTER SET WIN1252 = ?)
RETURNS (R INTEGER) AS
DECLARE ID BIGINT;
DECLARE LOCAL_CHECKIN SMALLINT;
DECLARE LOCAL_ONLINE SMALLINT;
BEGIN
  SELECT FIRST 1 VEN_ID, VEN_CHECKIN, VEN_ONLINE FROM VENDA WHERE VEN_EAN = :EAN
    ORDER BY VEN_CHECKIN DESC, VEN_ID INTO ID, LOCAL_CHECKIN, LOCAL_ONLINE;
  IF (ID IS NULL) THEN
  BEGIN
    INSERT INTO VENDA (VEN_ID, VEN_POV_ID, VEN_ING_ID, VEN_EVE_ID, VEN_EAN, VEN_VALOR, VEN_TIPO, VEN_QTDE_LIDA,
      VEN_DTHR, VEN_CHECKIN, VEN_ORIGEM, VEN_ONLINE)
    VALUES (NEXT VALUE FOR SEQ_VEN_ID, :POV, :ING, :EVE, :EAN, :VALOR, :TIPO, :QTDE, COALESCE(:DTHR, :AGORA),
      :CHECKIN, :ORIGEM, 1);
    R = 0;
  END
  ELSE IF (LOCAL_CHECKIN = 1 OR LOCAL_ONLINE = 0) THEN
    R = 2;
  ELSE
  BEGIN
    UPDATE VENDA SET VEN_POV_ID = :POV, VEN_ING_ID = :ING, VEN_EVE_ID = :EVE, VEN_VALOR = :VALOR,
      VEN_TIPO = :TIPO, VEN_QTDE_LIDA = IIF(COALESCE(VEN_QTDE_LIDA, 0) = :QTDE, VEN_QTDE_LIDA, :QTDE),
      VEN_DTHR = IIF(:DTHR IS NULL OR VEN_DTHR >= :DTHR AND VEN_DTHR < DATEADD(1 SECOND TO :DTHR), VEN_DTHR, :DTHR),
      VEN_CHECKIN = :CHECKIN, VEN_ORIGEM = :ORIGEM, VEN_ONLINE = 1
    WHERE VEN_ID = :ID AND VEN_CHECKIN = 0 AND VEN_ONLINE = 1
      AND NOT (VEN_POV_ID IS NOT DISTINCT FROM :POV AND VEN_ING_ID IS NOT DISTINCT FROM :ING
        AND VEN_EVE_ID IS NOT DISTINCT FROM :EVE AND VEN_VALOR IS NOT DISTINCT FROM :VALOR
        AND VEN_TIPO IS NOT DISTINCT FROM :TIPO AND COALESCE(VEN_QTDE_LIDA, 0) = :QTDE
        AND (:DTHR IS NULL OR VEN_DTHR >= :DTHR AND VEN_DTHR < DATEADD(1 SECOND TO :DTHR))
        AND VEN_CHECKIN IS NOT DISTINCT FROM :CHECKIN AND VEN_ORIGEM IS NOT DISTINCT FROM :ORIGEM);
    R = IIF(ROW_COUNT > 0, 0, 1);
  END
  SUSPEND;
END)";
} // namespace

TVendaDownloadWriter::TVendaDownloadWriter(TConnectionAdapter& pConnection) : FConnection(pConnection) {}

TVendaDownloadWriter::~TVendaDownloadWriter() = default;

void TVendaDownloadWriter::Begin()
{
  FTransaction = std::make_unique<TSyncTransaction>(FConnection);
  if (!FStatement)
    FStatement = std::make_unique<TSyncStatement>(*FTransaction, QString::fromUtf8(CStoreSql));
}

TVendaGravacao TVendaDownloadWriter::Store(const TVendaBaixada& pVenda, const QDateTime& pAgora)
{
  if (!FTransaction)
    throw EDatabaseError(QStringLiteral("Nenhuma transação de download foi iniciada!"));
  const QVariantList lValues{pVenda.Ean.left(CEanSize),
                             pVenda.PontoVendaId,
                             pVenda.IngressoId,
                             pVenda.EventoId,
                             pVenda.Valor.ToDouble(),
                             pVenda.Tipo.left(CTipoSize),
                             pVenda.QtdeLida,
                             pVenda.DtHr.isValid() ? QVariant(pVenda.DtHr) : QVariant(),
                             pAgora,
                             pVenda.Checkin ? 1 : 0,
                             pVenda.Origem.left(COrigemSize)};
  try
  {
    return TVendaGravacao(FStatement->Execute(*FTransaction, lValues).value(0).toInt());
  }
  catch (const ERegistroOcupado&)
  {
    return TVendaGravacao::vgBusy;
  }
}

void TVendaDownloadWriter::Commit()
{
  if (FTransaction)
    FTransaction->Commit();
  FTransaction.reset();
}

void TVendaDownloadWriter::Rollback()
{
  FTransaction.reset();
}
