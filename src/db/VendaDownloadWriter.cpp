#include "db/VendaDownloadWriter.h"

#include "db/ConnectionAdapter.h"
#include "db/DatabaseException.h"
#include "db/firebird/SyncTransaction.h"
#include "db/MovementTables.h"

#include <QHash>
#include <QStringList>

namespace
{
// Sizes of the text columns of VENDA, as its declaration gives them.
const int CEanSize = VendaTable().Column(QStringLiteral("VEN_EAN")).Size;
const int CTipoSize = VendaTable().Column(QStringLiteral("VEN_TIPO")).Size;
const int COrigemSize = VendaTable().Column(QStringLiteral("VEN_ORIGEM")).Size;

// The SQL text pSql with those sizes in place of @EAN@, @TIPO@ and @ORIGEM@.
QString WithTextSizes(const char* pSql)
{
  return QString::fromLatin1(pSql)
      .replace(QStringLiteral("@EAN@"), QString::number(CEanSize))
      .replace(QStringLiteral("@TIPO@"), QString::number(CTipoSize))
      .replace(QStringLiteral("@ORIGEM@"), QString::number(COrigemSize));
}

// Values bound per sale, in the order of CSaleParameters.
constexpr int CValuesPerSale = 10;

// One sale's markers; %1 numbers them. The bar code is compared as the column
// holds it (bytes of the database's single-byte text), so the index on VEN_EAN
// serves the look-up.
const char* const CSaleParameters =
    "EAN%1 VARCHAR(@EAN@) CHARACTER SET NONE = ?, POV%1 BIGINT = ?, ING%1 BIGINT = ?, EVE%1 BIGINT = ?, "
    "VALOR%1 NUMERIC(18,2) = ?, TIPO%1 VARCHAR(@TIPO@) CHARACTER SET WIN1252 = ?, QTDE%1 BIGINT = ?, "
    "DTHR%1 TIMESTAMP = ?, CHECKIN%1 SMALLINT = ?, ORIGEM%1 VARCHAR(@ORIGEM@) CHARACTER SET WIN1252 = ?";

// One sale's call of the block's function %2; %1 numbers the sale.
const char* const CSaleCall =
    "  R = R || %2(:EAN%1, :POV%1, :ING%1, :EVE%1, :VALOR%1, :TIPO%1, :QTDE%1, :DTHR%1, :AGORA, "
    ":CHECKIN%1, :ORIGEM%1);\n";

// Whether the row holds the web system's version, compared at the precision
// the web system holds it: a moment to the whole second (the upload sends no
// fraction of it) and a missing reading count as 0 (sent as 0).
const char* const CSameSale =
    "VEN_POV_ID IS NOT DISTINCT FROM :POV AND VEN_ING_ID IS NOT DISTINCT FROM :ING "
    "AND VEN_EVE_ID IS NOT DISTINCT FROM :EVE AND VEN_VALOR IS NOT DISTINCT FROM :VALOR "
    "AND VEN_TIPO IS NOT DISTINCT FROM :TIPO AND COALESCE(VEN_QTDE_LIDA, 0) = :QTDE "
    "AND (:DTHR IS NULL OR VEN_DTHR >= :DTHR AND VEN_DTHR < DATEADD(1 SECOND TO :DTHR)) "
    "AND VEN_CHECKIN IS NOT DISTINCT FROM :CHECKIN AND VEN_ORIGEM IS NOT DISTINCT FROM :ORIGEM";

// The head of a function %1 over one sale answering one character, which
// finds the sale's row: of the rows with the bar code (one, but for a
// mistake) the highest check-in, then the oldest, without a sort; IGUAL tells
// whether it holds the web system's version (%2).
const char* const CFindRow = R"(
DECLARE FUNCTION %1 (EAN VARCHAR(@EAN@) CHARACTER SET NONE, POV BIGINT, ING BIGINT, EVE BIGINT,
  VALOR NUMERIC(18,2), TIPO VARCHAR(@TIPO@) CHARACTER SET WIN1252, QTDE BIGINT, DTHR TIMESTAMP, AGORA TIMESTAMP,
  CHECKIN SMALLINT, ORIGEM VARCHAR(@ORIGEM@) CHARACTER SET WIN1252) RETURNS CHAR(1) AS
DECLARE ID BIGINT;
DECLARE LOCAL_CHECKIN SMALLINT;
DECLARE LOCAL_ONLINE SMALLINT;
DECLARE IGUAL BOOLEAN;
DECLARE CAND_ID BIGINT;
DECLARE CAND_CHECKIN SMALLINT;
DECLARE CAND_ONLINE SMALLINT;
DECLARE CAND_IGUAL BOOLEAN;
BEGIN
  IF (EAN IS NULL) THEN
    RETURN ' ';
  BEGIN
    FOR SELECT VEN_ID, VEN_CHECKIN, VEN_ONLINE, (%2) FROM VENDA WHERE VEN_EAN = :EAN
      INTO CAND_ID, CAND_CHECKIN, CAND_ONLINE, CAND_IGUAL DO
      IF (ID IS NULL OR CAND_CHECKIN > LOCAL_CHECKIN OR CAND_CHECKIN = LOCAL_CHECKIN AND CAND_ID < ID) THEN
      BEGIN
        ID = CAND_ID;
        LOCAL_CHECKIN = CAND_CHECKIN;
        LOCAL_ONLINE = CAND_ONLINE;
        IGUAL = CAND_IGUAL;
      END
)";

// Stores the sale and answers the digit of its TVendaGravacao. A row equal to
// the web system's version (%1) is not written; one that differs gets the web
// system's values, keeping its own moment and count where they are equal. A
// row a terminal holds undoes this sale's change alone.
const char* const CStoreBody = R"(
    IF (ID IS NULL) THEN
    BEGIN
      INSERT INTO VENDA (VEN_ID, VEN_POV_ID, VEN_ING_ID, VEN_EVE_ID, VEN_EAN, VEN_VALOR, VEN_TIPO, VEN_QTDE_LIDA,
        VEN_DTHR, VEN_CHECKIN, VEN_ORIGEM, VEN_ONLINE)
      VALUES (NEXT VALUE FOR SEQ_VEN_ID, :POV, :ING, :EVE, :EAN, :VALOR, :TIPO, :QTDE, COALESCE(:DTHR, :AGORA),
        :CHECKIN, :ORIGEM, 1);
      RETURN '0';
    END
    IF (LOCAL_CHECKIN = 1 OR LOCAL_ONLINE = 0) THEN
      RETURN '2';
    IF (IGUAL IS TRUE) THEN
      RETURN '1';
    UPDATE VENDA SET VEN_POV_ID = :POV, VEN_ING_ID = :ING, VEN_EVE_ID = :EVE, VEN_VALOR = :VALOR,
      VEN_TIPO = :TIPO, VEN_QTDE_LIDA = IIF(COALESCE(VEN_QTDE_LIDA, 0) = :QTDE, VEN_QTDE_LIDA, :QTDE),
      VEN_DTHR = IIF(:DTHR IS NULL OR VEN_DTHR >= :DTHR AND VEN_DTHR < DATEADD(1 SECOND TO :DTHR), VEN_DTHR, :DTHR),
      VEN_CHECKIN = :CHECKIN, VEN_ORIGEM = :ORIGEM, VEN_ONLINE = 1
    WHERE VEN_ID = :ID AND VEN_CHECKIN = 0 AND VEN_ONLINE = 1 AND NOT (%1);
    RETURN IIF(ROW_COUNT > 0, '0', '1');
    WHEN GDSCODE lock_conflict, GDSCODE lock_timeout, GDSCODE deadlock, GDSCODE update_conflict DO
      RETURN '3';
  END
END
)";

// Only looks: the digit of a sale that needs no write (unchanged, or kept),
// CEscrever for one that does.
constexpr char CEscrever = 'W';
const char* const CLookBody = R"(
    IF (ID IS NULL) THEN
      RETURN 'W';
    IF (LOCAL_CHECKIN = 1 OR LOCAL_ONLINE = 0) THEN
      RETURN '2';
    RETURN IIF(IGUAL IS TRUE, '1', 'W');
  END
END
)";

// The block handing CVendasPorBloco sales to the function pFunction (the
// head CFindRow followed by pBody): the moment for new sales without one,
// then each sale's values; it answers with one character per sale.
QString BlockSql(const QString& pFunction, const QString& pBody)
{
  QStringList lParameters{QStringLiteral("AGORA TIMESTAMP = ?")};
  QString lCalls;
  for (qsizetype i = 1; i <= TVendaDownloadWriter::CVendasPorBloco; ++i)
  {
    lParameters.append(WithTextSizes(CSaleParameters).arg(i));
    lCalls += QString::fromLatin1(CSaleCall).arg(i).arg(pFunction);
  }
  const QString lSame = QString::fromLatin1(CSameSale);
  return QStringLiteral(
             "EXECUTE BLOCK (%1)\nRETURNS (R VARCHAR(%2)) AS%3%4BEGIN\n  R = '';\n%5  SUSPEND;\nEND")
      .arg(lParameters.join(QStringLiteral(",\n")))
      .arg(TVendaDownloadWriter::CVendasPorBloco)
      .arg(WithTextSizes(CFindRow).arg(pFunction, lSame), pBody, lCalls);
}

void AppendValues(QVariantList& pValues, const TVendaBaixada& pVenda)
{
  pValues << pVenda.Ean.left(CEanSize) << pVenda.PontoVendaId << pVenda.IngressoId << pVenda.EventoId
          << pVenda.Valor.ToDouble() << pVenda.Tipo.left(CTipoSize) << pVenda.QtdeLida
          << (pVenda.DtHr.isValid() ? QVariant(pVenda.DtHr) : QVariant()) << (pVenda.Checkin ? 1 : 0)
          << pVenda.Origem.left(COrigemSize);
}

// Runs pStatement over pVendas, a block at a time, and answers the
// characters of their sales in order.
QString RunBlocks(TSyncStatement& pStatement, TSyncTransaction& pTransaction,
                  const QList<TVendaBaixada>& pVendas, const QDateTime& pAgora)
{
  QString lAnswer;
  for (qsizetype lStart = 0; lStart < pVendas.size(); lStart += TVendaDownloadWriter::CVendasPorBloco)
  {
    const qsizetype lCount = std::min(TVendaDownloadWriter::CVendasPorBloco, pVendas.size() - lStart);
    constexpr qsizetype CValues = 1 + TVendaDownloadWriter::CVendasPorBloco * CValuesPerSale;
    QVariantList lValues;
    lValues.reserve(CValues);
    lValues << pAgora;
    for (qsizetype i = 0; i < lCount; ++i)
      AppendValues(lValues, pVendas.at(lStart + i));
    // The places left empty store nothing.
    while (lValues.size() < CValues)
      lValues << QVariant();
    const QString lBlock = pStatement.Execute(pTransaction, lValues).value(0).toString();
    if (lBlock.size() < lCount)
      throw EDatabaseError(QStringLiteral("O armazenamento das vendas respondeu %1 de %2 resultados!")
                               .arg(lBlock.size())
                               .arg(lCount));
    lAnswer += lBlock.left(lCount);
  }
  return lAnswer;
}

// Whether the bar code of each sale occurs again among pVendas.
QList<bool> RepeatedEans(const QList<TVendaBaixada>& pVendas)
{
  QHash<QString, int> lCount;
  for (const TVendaBaixada& lVenda : pVendas)
    ++lCount[lVenda.Ean.left(CEanSize)];
  QList<bool> lRepeated;
  lRepeated.reserve(pVendas.size());
  for (const TVendaBaixada& lVenda : pVendas)
    lRepeated.append(lCount.value(lVenda.Ean.left(CEanSize)) > 1);
  return lRepeated;
}
} // namespace

TVendaDownloadWriter::TVendaDownloadWriter(TConnectionAdapter& pConnection) : FConnection(pConnection) {}

TVendaDownloadWriter::~TVendaDownloadWriter() = default;

void TVendaDownloadWriter::Begin()
{
  FTransaction.reset();
  FParteAberta = true;
  if (!FLookTransaction)
    FLookTransaction = std::make_unique<TSyncTransaction>(FConnection, TSyncAccess::saReadOnly);
  if (!FLookStatement)
    FLookStatement = std::make_unique<TSyncStatement>(
        *FLookTransaction, BlockSql(QStringLiteral("OLHA"), QString::fromLatin1(CLookBody)));
}

QList<TVendaGravacao> TVendaDownloadWriter::Store(const QList<TVendaBaixada>& pVendas,
                                                  const QDateTime& pAgora)
{
  if (!FParteAberta)
    throw EDatabaseError(QStringLiteral("Nenhuma transação de download foi iniciada!"));
  QList<TVendaGravacao> lResults(pVendas.size(), TVendaGravacao::vgStored);
  QList<TVendaBaixada> lToWrite;
  QList<qsizetype> lWhere;
  if (FTransaction)
  {
    lToWrite = pVendas;
    for (qsizetype i = 0; i < pVendas.size(); ++i)
      lWhere.append(i);
  }
  else
  {
    // Nothing written in this part yet: look first, read-only, so that a part
    // with nothing to write commits nothing. A bar code that comes again
    // goes to the writing whatever it looks like: its first sale may change
    // the row the second one is compared with.
    const QString lLook = RunBlocks(*FLookStatement, *FLookTransaction, pVendas, pAgora);
    const QList<bool> lRepeated = RepeatedEans(pVendas);
    for (qsizetype i = 0; i < pVendas.size(); ++i)
      if (lLook.at(i) == QLatin1Char(CEscrever) || lRepeated.at(i))
      {
        lToWrite.append(pVendas.at(i));
        lWhere.append(i);
      }
      else
        lResults[i] = TVendaGravacao(lLook.at(i).digitValue());
    if (lToWrite.isEmpty())
      return lResults;
    FTransaction = std::make_unique<TSyncTransaction>(FConnection);
  }
  if (!FStatement)
    FStatement = std::make_unique<TSyncStatement>(
        *FTransaction, BlockSql(QStringLiteral("GRAVA"),
                                QString::fromLatin1(CStoreBody).arg(QString::fromLatin1(CSameSale))));
  const QString lStored = RunBlocks(*FStatement, *FTransaction, lToWrite, pAgora);
  for (qsizetype i = 0; i < lWhere.size(); ++i)
    lResults[lWhere.at(i)] = TVendaGravacao(lStored.at(i).digitValue());
  return lResults;
}

void TVendaDownloadWriter::Commit()
{
  if (FTransaction)
    FTransaction->Commit();
  FTransaction.reset();
  FParteAberta = false;
}

void TVendaDownloadWriter::Rollback()
{
  FTransaction.reset();
  FParteAberta = false;
}
