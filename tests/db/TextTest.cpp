/*
 * Tests that text travels as single-byte Windows-1252 through the DAOs and free statements.
 * Accented text round-trips, characters outside the code page become ?, and rows that isql inserts
 * with WIN1252 read back correctly. Long blob text keeps its characters, and text that contains
 * SQL syntax is bound rather than spliced. RoundTrip writes with one DAO in an inner scope and
 * reads with another, so the value read comes back from the database.
 */
#include "DbRows.h"
#include "DbTest.h"

#include "db/ServerCategoriaDAO.h"
#include "db/ServerDatabase.h"
#include "db/ServerEquipamentoDAO.h"
#include "db/ServerEventoDAO.h"
#include "db/Statement.h"

#include <QProcess>

namespace
{
class TextTest : public TDbTest
{
protected:
  // Stores pText as a category through the DAO and reads it back with a fresh one.
  QString RoundTrip(const QString& pText)
  {
    {
      TServerCategoriaDAO lDao;
      lDao.OpenEmpty(QStringLiteral("Categoria"));
      lDao.Categoria().Append();
      lDao.Categoria().FieldByName(QStringLiteral("CAT_ID")).SetAsInteger(1);
      lDao.Categoria().FieldByName(QStringLiteral("CAT_DESCRICAO")).SetAsString(pText);
      lDao.Categoria().Post();
    }
    TServerCategoriaDAO lDao;
    lDao.FilterById(QStringLiteral("Categoria"), 1);
    return lDao.Categoria().FieldByName(QStringLiteral("CAT_DESCRICAO")).AsString();
  }
};
} // namespace

TEST_F(TextTest, AccentedTextIsStoredAsSingleByteWindows1252)
{
  EXPECT_EQ(RoundTrip(QStringLiteral("São João, Pará")), QStringLiteral("São João, Pará"));
  // The text has 14 characters and the column holds 14 bytes, so each accented character takes a
  // single byte.
  EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT OCTET_LENGTH(CAT_DESCRICAO) FROM CATEGORIA")).toInt(), 14);
  const QByteArray lExpected("S\xe3o Jo\xe3o, Par\xe1");
  EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT CAST(CAT_DESCRICAO AS BLOB SUB_TYPE 0) FROM CATEGORIA"))
                .toByteArray(),
            lExpected);
}

TEST_F(TextTest, CharacterOutsideWindows1252IsStoredAsQuestionMark)
{
  // ç, ã and € exist in Windows-1252 and are kept; 中 has no byte there and is stored as ?.
  EXPECT_EQ(RoundTrip(QStringLiteral("Ação € 中")), QStringLiteral("Ação € ?"));
}

TEST_F(TextTest, RowWrittenByIsqlInWindows1252ReadsBack)
{
  const QString lScript = Db().Folder().WriteFile(
      QStringLiteral("insert.sql"),
      QByteArray("INSERT INTO EVENTO (EVE_ID, EVE_NOME, EVE_CIDADE, EVE_UF, EVE_SITUACAO, EVE_EXCLUIDO) "
                 "VALUES (9, 'S\xe3o Jo\xe3o, Par\xe1', 'Bel\xe9m', 'PA', 'Aberto', 0);\nCOMMIT;\n"));
  Db().CloseSideConnection();
  QProcess lIsql;
  // -ch WIN1252 makes isql send the script's bytes as Windows-1252, so the INSERT's accented bytes
  // arrive as those characters.
  QStringList lArguments{QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("WIN1252"),
                         QStringLiteral("-user"), QStringLiteral("SYSDBA")};
  if (!TTempDatabase::Password().isEmpty())
    lArguments << QStringLiteral("-password") << TTempDatabase::Password();
  lArguments << Db().DatabasePath() << QStringLiteral("-i") << lScript;
  lIsql.start(QStringLiteral("isql-fb"), lArguments);
  // The test allows isql up to 60 seconds; a timeout or a nonzero exit fails it, with isql's
  // output attached.
  ASSERT_TRUE(lIsql.waitForFinished(60000));
  ASSERT_EQ(lIsql.exitCode(), 0) << lIsql.readAllStandardError().constData()
                                 << lIsql.readAllStandardOutput().constData();

  TServerEventoDAO lDao;
  lDao.FilterById(QStringLiteral("Evento"), 9);
  EXPECT_EQ(lDao.Evento().FieldByName(QStringLiteral("EVE_NOME")).AsString(),
            QStringLiteral("São João, Pará"));
  EXPECT_EQ(lDao.Evento().FieldByName(QStringLiteral("EVE_UF")).AsString(), QStringLiteral("PA"));
  // A free statement's text columns are converted as well.
  TIteratorDataSetPtr lEventos = lDao.FindAllEventos();
  ASSERT_TRUE(lEventos->HasNext());
  EXPECT_EQ(lEventos->FieldByName(QStringLiteral("EVE_CIDADE")).AsString(), QStringLiteral("Belém"));
  // The bound accented parameter must match the stored Windows-1252 bytes, or the WHERE finds no
  // row.
  EXPECT_EQ(TStatement(ServerConnection())
                .Build(QStringLiteral("SELECT EVE_NOME FROM EVENTO WHERE EVE_CIDADE = :CIDADE"))
                .Bind(QStringLiteral("CIDADE"), QStringLiteral("Belém"))
                .AsString(),
            QStringLiteral("São João, Pará"));
}

TEST_F(TextTest, LongTextInABlobKeepsItsCharacters)
{
  // Each repetition is 18 characters, so the text is 1800 characters long. An OCTET_LENGTH of 1800
  // shows that the blob stores one byte per character, en dash included.
  const QString lDescricao = QStringLiteral("Descrição longa – ").repeated(100);
  {
    TServerEventoDAO lDao;
    lDao.OpenEmpty(QStringLiteral("Evento"));
    lDao.Evento().Append();
    lDao.Evento().FieldByName(QStringLiteral("EVE_ID")).SetAsInteger(3);
    lDao.Evento().FieldByName(QStringLiteral("EVE_NOME")).SetAsString(QStringLiteral("Festa"));
    lDao.Evento().FieldByName(QStringLiteral("EVE_DESCRICAO")).SetAsString(lDescricao);
    lDao.Evento().Post();
  }
  EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT OCTET_LENGTH(EVE_DESCRICAO) FROM EVENTO")).toInt(),
            lDescricao.size());
  TServerEventoDAO lDao;
  lDao.FilterById(QStringLiteral("Evento"), 3);
  EXPECT_EQ(lDao.Evento().FieldByName(QStringLiteral("EVE_DESCRICAO")).AsString(), lDescricao);
}

TEST_F(TextTest, TextFromOutsideIsBoundNeverSpliced)
{
  // The key holds a quote, a semicolon and a comment marker. If it were pasted into SQL text, the
  // statement would change and could run the DELETE.
  const QString lKey = QStringLiteral("chave'ã; DELETE FROM EQUIPAMENTO --");
  DbRows::Equipamento(Db(), 1, QStringLiteral("outra"));
  {
    TServerEquipamentoDAO lDao;
    lDao.OpenEmpty(QStringLiteral("Equipamento"));
    lDao.Equipamento().Append();
    lDao.Equipamento().FieldByName(QStringLiteral("EQP_ID")).SetAsInteger(2);
    lDao.Equipamento().FieldByName(QStringLiteral("EQP_NOME")).SetAsString(QStringLiteral("Caixa 2"));
    // left(32) keeps the text up to "EQUIPAMENTO", quote and semicolon included, and the search
    // uses the same 32 characters.
    lDao.Equipamento().FieldByName(QStringLiteral("EQP_APIKEY")).SetAsString(lKey.left(32));
    lDao.Equipamento().Post();
  }
  TServerEquipamentoDAO lDao;
  lDao.FilterEquipamentoByApiKey(lKey.left(32));
  ASSERT_EQ(lDao.Equipamento().RecordCount(), 1);
  EXPECT_EQ(lDao.Equipamento().FieldByName(QStringLiteral("EQP_ID")).AsInteger(), 2);
  // The test never sets this column, so this checks the value the new row gets, read back with its
  // accent.
  EXPECT_EQ(lDao.Equipamento().FieldByName(QStringLiteral("EQP_CAIXA_SITUACAO")).AsString(),
            QStringLiteral("Disponível"));
  // Row 1 from DbRows plus row 2 makes two, which shows that the DELETE in the key never ran.
  EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT COUNT(*) FROM EQUIPAMENTO")).toInt(), 2);
}
