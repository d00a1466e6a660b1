// The catalogue download into a real base database: points of sale, this
// server with its equipment, events with categories, organisers, tickets and
// chips; what the web system stops listing is marked excluded, what comes back
// is restored, and a failed download leaves the database as it was.
#include "SyncFixture.h"

#include "common/Exception.h"
#include "support/Failure.h"
#include "sync/ServerEventoBC.h"
#include "sync/ServerPontoVendaBC.h"
#include "sync/ServerServidorBC.h"
#include "sync/Synchronize.h"
#include "web/WebExceptions.h"

#include <QDate>
#include <QTime>

namespace
{
// The server key in these paths matches the apikey inside the Servidor record.
const QString CPontosVendaPath = QStringLiteral("/rest/ponto-venda/all");
const QString CServidorPath = QStringLiteral("/rest/servidor/SERVERKEY0001");
const QString CEventosPath = QStringLiteral("/rest/eventos/servidor/SERVERKEY0001");

// Builds one point of sale with the id in its description, serial and key. For example,
// PontoVenda(2) gives 'Ponto 2', 'SER2' and 'PDVKEY2', as the expected PONTO_VENDA row shows.
QByteArray PontoVenda(int pId)
{
  return QStringLiteral(
             "{'id':%1,'descricao':'Ponto %1','situacao':'Ativo','responsavel':'Ana','email':'a@b.c',"
             "'fone':'6199','cep':'70000','endereco':'Rua A','complemento':'Sala 2','endnro':'12',"
             "'bairro':'Centro','cidade':'Brasilia','uf':'DF','serial':'SER%1','apikey':'PDVKEY%1',"
             "'bilheteria':true,'promoter':false,'caixaObrigatorio':true}")
      .arg(pId)
      .toLatin1();
}

// The outer id is the link record (pId + 100) and the inner one is the equipment. For example,
// Equipamento(7, false) gives link 107 and equipment 7 named 'POS 7', described 'Caixa 7', with
// key 'EQPKEY7'.
QByteArray Equipamento(int pId, bool pCortesia)
{
  return QStringLiteral(
             "{'id':%1,'equipamento':{'id':%2,'nome':'POS %2','serial':'SN%2','apikey':'EQPKEY%2'},"
             "'descricao':'Caixa %2','cortesia':%3}")
      .arg(pId + 100)
      .arg(pId)
      .arg(pCortesia ? QStringLiteral("true") : QStringLiteral("false"))
      .toLatin1();
}

// The record id defaults to 3, and the equipment entries are joined with commas into its list.
QByteArray Servidor(const QList<QByteArray>& pEquipamentos, int pId = 3)
{
  return "{'id':" + QByteArray::number(pId) +
         ",'descricao':'Servidor do festival','serial':'SN-3','apikey':'SERVERKEY0001','equipamentos':[" +
         pEquipamentos.join(',') + "]}";
}

// Event 10: category 5, organiser 6 with header and logo, tickets 100 (no
// copies, prices 0.1 + 0.2 as a double gives) and 101 (three copies), chip 1000
// with three copies and an image.
const QByteArray CFicha1000 =
    "{'id':1000,'numero':1,'descricao':'Cerveja','vlr':8.5,'img':'AQID','vias':["
    "{'id':11,'numero':1,'descricao':'Via A','valor':8.5},{'id':12,'numero':2,'descricao':'Via B',"
    "'valor':8.5},{'id':13,'numero':3,'descricao':'Via C','valor':8.5}],'categoria':{'id':0,"
    "'descricao':''},'cortesia':false}";

// pTicket101 and pFichas let a later download drop ticket 101 or swap the chips while the rest of
// event 10 stays the same.
QByteArray Evento10(const QByteArray& pNome = "Festival de Verao", bool pTicket101 = true,
                    const QByteArray& pFichas = CFicha1000)
{
  // This vlrNormal is stored as 30 cents. The empty vias list is stored as ING_VIAS 1, per the
  // expected row.
  QByteArray lIngressos =
      "{'id':100,'descricao':'Pista','tipo':'Inteira','vlrNormal':0.30000000000000004,'vlrMeia':15.5,"
      "'vlrOutro':0,'situacao':'Ativo','dtInicio':'01/02/2024','dtFim':'10/02/2024','hrInicio':'08:00:00',"
      "'hrFim':'23:59:59','bilheteria':true,'qtde':500,'vias':[],'passaporte':false}";
  // Ticket 101 has three copies, stored as ING_VIAS 3, and empty dates and times, stored as NULL.
  if (pTicket101)
    lIngressos += ",{'id':101,'descricao':'Camarote','tipo':'VIP','vlrNormal':120,'vlrMeia':60,'vlrOutro':0,"
                  "'situacao':'Ativo','dtInicio':'','dtFim':'','hrInicio':'','hrFim':'','bilheteria':false,"
                  "'qtde':50,'vias':[{'id':1,'numero':1,'descricao':'Via 1','valor':0},"
                  "{'id':2,'numero':2,'descricao':'Via 2','valor':0},{'id':3,'numero':3,'descricao':'Via 3',"
                  "'valor':0}],'passaporte':true}";
  return "{'id':10,'categoria':{'id':5,'descricao':'Shows'},'organizador':{'id':6,'nome':'Produtora X',"
         "'cpfCnpj':'12.345.678/0001-90','responsavel':'Bruno','email':'x@y.z','fone':'6133',"
         "'impCabecalho':'PRODUTORA X','impLogomarca':'iVBORw0KGgo=','fichaComCategoria':false},"
         "'nome':'" +
         pNome +
         "','descricao':'Tres dias','dtInicio':'01/02/2024','dtFim':'03/02/2024','hrInicio':'18:00:00',"
         "'hrFim':'04:00:00','local':'Estadio','cep':'70000-000','endereco':'Eixo Monumental',"
         "'bairro':'Asa Norte','complemento':'Portao 3','cidade':'Brasilia','endnro':'s/n','uf':'DF',"
         "'situacao':'Aberto','mapa':'m','senha':'s','ingressos':[" +
         lIngressos + "],'fichas':[" + pFichas + "],'camarotes':[]}";
}

// Event 20: no category (id 0), no organiser object, one ticket, no chip.
QByteArray Evento20()
{
  return "{'id':20,'categoria':{'id':0,'descricao':''},'organizador':null,'nome':'Feira','descricao':'',"
         "'dtInicio':'05/03/2024','dtFim':'','hrInicio':'','hrFim':'','local':'Parque','situacao':'Aberto',"
         "'ingressos':[{'id':200,'descricao':'Entrada','tipo':'Inteira','vlrNormal':10,'vlrMeia':5,"
         "'vlrOutro':0,'situacao':'Ativo','bilheteria':true,'qtde':10,'vias':[],'passaporte':false}],"
         "'fichas':[]}";
}

} // namespace

class TCatalogueTest : public TSyncTest
{
protected:
  // The three fixtures one synchronisation reads: points of sale, this server's record and its
  // events.
  void SetCatalogue(const QList<QByteArray>& pPontosVenda, const QList<QByteArray>& pEquipamentos,
                    const QList<QByteArray>& pEventos)
  {
    Web().SetJson(CPontosVendaPath, Json(List(pPontosVenda)));
    Web().SetJson(CServidorPath, Json(Servidor(pEquipamentos)));
    Web().SetJson(CEventosPath, Json(List(pEventos)));
  }

  // The main window's server step, then "Sincronizar Dados".
  void Synchronize()
  {
    // Download without a key reads the key stored by the earlier server download or by
    // SeedServidor.
    ServerServidorBC().Download();
    DownloadPontosVenda();
    DownloadEventos();
  }

  // For example, ("EVENTO", "EVE", 20) gives SELECT EVE_EXCLUIDO FROM EVENTO WHERE EVE_ID = 20.
  // The first arg fills %1 and %2, and the second fills %3.
  QVariant Excluido(const QString& pTable, const QString& pPrefix, int pId)
  {
    return Scalar(
        QStringLiteral("SELECT %2_EXCLUIDO FROM %1 WHERE %2_ID = %3").arg(pTable, pPrefix).arg(pId));
  }
};

TEST_F(TCatalogueTest, FirstDownloadFillsAnEmptyBaseDatabase)
{
  SetCatalogue({PontoVenda(1), PontoVenda(2)}, {Equipamento(7, false), Equipamento(8, true)},
               {Evento10(), Evento20()});

  // The key is passed explicitly because no server row is seeded in this test.
  ServerServidorBC().Download(QString::fromLatin1(CServerKey));
  DownloadPontosVenda();
  DownloadEventos();

  EXPECT_EQ(Rows("SELECT SER_ID, SER_DESCRICAO, SER_SERIAL, SER_APIKEY FROM SERVIDOR"),
            Expect({{3, "Servidor do festival", "SN-3", "SERVERKEY0001"}}));
  // New equipment starts with cash state "Disponível", and cortesia true becomes 1.
  EXPECT_EQ(
      Rows("SELECT EQP_ID, EQP_NOME, EQP_DESCRICAO, EQP_CORTESIA, EQP_SERIAL, EQP_APIKEY, EQP_EXCLUIDO, "
           "EQP_CAIXA_SITUACAO FROM EQUIPAMENTO ORDER BY EQP_ID"),
      Expect({{7, "POS 7", "Caixa 7", 0, "SN7", "EQPKEY7", 0, "Disponível"},
              {8, "POS 8", "Caixa 8", 1, "SN8", "EQPKEY8", 0, "Disponível"}}));
  EXPECT_EQ(Rows("SELECT POV_ID, POV_DESCRICAO, POV_SITUACAO, POV_RESPONSAVEL, POV_EMAIL, POV_FONE, POV_CEP, "
                 "POV_ENDERECO, POV_COMPLEMENTO, POV_ENDNRO, POV_BAIRRO, POV_CIDADE, POV_UF, POV_SERIAL, "
                 "POV_APIKEY, POV_BILHETERIA, POV_EXCLUIDO FROM PONTO_VENDA WHERE POV_ID = 2"),
            Expect({{2, "Ponto 2", "Ativo", "Ana", "a@b.c", "6199", "70000", "Rua A", "Sala 2", "12",
                     "Centro", "Brasilia", "DF", "SER2", "PDVKEY2", 1, 0}}));

  // dd/mm/yyyy dates and hh:mm:ss times are parsed into DATE and TIME columns.
  EXPECT_EQ(
      Rows("SELECT EVE_ID, EVE_CAT_ID, EVE_ORG_ID, EVE_NOME, EVE_DESCRICAO, EVE_DT_INICIO, EVE_HR_INICIO, "
           "EVE_DT_FIM, EVE_HR_FIM, EVE_LOCAL, EVE_CEP, EVE_ENDERECO, EVE_COMPLEMENTO, EVE_BAIRRO, "
           "EVE_CIDADE, EVE_ENDNRO, EVE_UF, EVE_SITUACAO, EVE_EXCLUIDO FROM EVENTO WHERE EVE_ID = 10"),
      Expect({{10, 5, 6, "Festival de Verao", "Tres dias", QDate(2024, 2, 1), QTime(18, 0), QDate(2024, 2, 3),
               QTime(4, 0), "Estadio", "70000-000", "Eixo Monumental", "Portao 3", "Asa Norte", "Brasilia",
               "s/n", "DF", "Aberto", 0}}));
  // Event 20's category id 0 adds no category row.
  EXPECT_EQ(Rows("SELECT CAT_ID, CAT_DESCRICAO FROM CATEGORIA"), Expect({{5, "Shows"}}));
  // The base64 logo text is stored as its decoded bytes.
  EXPECT_EQ(Rows("SELECT ORG_ID, ORG_NOME, ORG_CPFCNPJ, ORG_RESPONSAVEL, ORG_EMAIL, ORG_FONE, ORG_CABECALHO, "
                 "ORG_LOGO_CABECALHO FROM ORGANIZADOR"),
            Expect({{6, "Produtora X", "12.345.678/0001-90", "Bruno", "x@y.z", "6133", "PRODUTORA X",
                     QByteArray::fromHex("89504e470d0a1a0a")}}));

  // Money goes in exactly to the cent: 0.1 + 0.2 as a double stores 0.30.
  EXPECT_EQ(
      Rows("SELECT ING_ID, ING_EVE_ID, ING_DESCRICAO, ING_TIPO, CAST(ING_VLR_NORMAL * 100 AS INTEGER), "
           "CAST(ING_VLR_MEIA * 100 AS INTEGER), ING_SITUACAO, ING_BILHETERIA, ING_PASSAPORTE, ING_QTDE, "
           "ING_EXCLUIDO, ING_VIAS, ING_HR_INICIO, ING_DT_INICIO, ING_DT_FIM, ING_HR_FIM FROM INGRESSO "
           "ORDER BY ING_ID"),
      Expect({{100, 10, "Pista", "Inteira", 30, 1550, "Ativo", 1, 0, 500, 0, 1, QTime(8, 0),
               QDate(2024, 2, 1), QDate(2024, 2, 10), QTime(23, 59, 59)},
              {101, 10, "Camarote", "VIP", 12000, 6000, "Ativo", 0, 1, 50, 0, 3, QVariant(), QVariant(),
               QVariant(), QVariant()},
              {200, 20, "Entrada", "Inteira", 1000, 500, "Ativo", 1, 0, 10, 0, 1, QVariant(), QVariant(),
               QVariant(), QVariant()}}));

  // The image 'AQID' is stored decoded as the bytes 01 02 03.
  EXPECT_EQ(
      Rows("SELECT FIC_ID, FIC_EVE_ID, FIC_NUMERO, FIC_DESCRICAO, CAST(FIC_VALOR * 100 AS INTEGER), FIC_IMG, "
           "FIC_EXCLUIDO FROM FICHA"),
      Expect({{1000, 10, 1, "Cerveja", 850, QByteArray::fromHex("010203"), 0}}));
  EXPECT_EQ(Rows("SELECT FIV_ID, FIV_FIC_ID, FIV_NUMERO, FIV_DESCRICAO, CAST(FIV_VALOR * 100 AS INTEGER) "
                 "FROM FICHA_VIA ORDER BY FIV_ID"),
            Expect({{11, 1000, 1, "Via A", 850}, {12, 1000, 2, "Via B", 850}, {13, 1000, 3, "Via C", 850}}));

  // Event 20 has neither category nor organiser, and an empty end date.
  EXPECT_EQ(Rows("SELECT EVE_CAT_ID, EVE_ORG_ID, EVE_DT_INICIO, EVE_DT_FIM FROM EVENTO WHERE EVE_ID = 20"),
            Expect({{QVariant(), QVariant(), QDate(2024, 3, 5), QVariant()}}));
}

TEST_F(TCatalogueTest, WhatDisappearsIsExcludedAndWhatComesBackIsRestored)
{
  SeedServidor();
  const QList<QByteArray> lPontosVenda{PontoVenda(1), PontoVenda(2)};
  const QList<QByteArray> lEquipamentos{Equipamento(7, false), Equipamento(8, true)};
  SetCatalogue(lPontosVenda, lEquipamentos, {Evento10(), Evento20()});
  Synchronize();

  // Event 20, ticket 101, point of sale 2, equipment 8 and chip 1000 disappear.
  const QByteArray lAgua = "{'id':1001,'numero':2,'descricao':'Agua','vlr':4,'vias':[]}";
  // Chip 1001 replaces chip 1000, and ticket 101 is left out.
  SetCatalogue({PontoVenda(1)}, {Equipamento(7, false)}, {Evento10("Festival de Verao", false, lAgua)});
  Synchronize();

  EXPECT_EQ(Excluido("EVENTO", "EVE", 10), 0);
  EXPECT_EQ(Excluido("EVENTO", "EVE", 20), 1);
  EXPECT_EQ(Excluido("INGRESSO", "ING", 100), 0);
  EXPECT_EQ(Excluido("INGRESSO", "ING", 101), 1);
  // Ticket 200 is excluded with its event 20.
  EXPECT_EQ(Excluido("INGRESSO", "ING", 200), 1);
  EXPECT_EQ(Excluido("PONTO_VENDA", "POV", 1), 0);
  EXPECT_EQ(Excluido("PONTO_VENDA", "POV", 2), 1);
  EXPECT_EQ(Excluido("EQUIPAMENTO", "EQP", 7), 0);
  EXPECT_EQ(Excluido("EQUIPAMENTO", "EQP", 8), 1);
  EXPECT_EQ(Excluido("FICHA", "FIC", 1000), 1);
  EXPECT_EQ(Excluido("FICHA", "FIC", 1001), 0);
  // Two rows: exclusion only sets the flag.
  EXPECT_EQ(Count("EVENTO"), 2) << "nothing is deleted";

  // Everything comes back.
  SetCatalogue(lPontosVenda, lEquipamentos, {Evento10(), Evento20()});
  Synchronize();

  EXPECT_EQ(Count("EVENTO", "EVE_EXCLUIDO = 1"), 0);
  EXPECT_EQ(Count("INGRESSO", "ING_EXCLUIDO = 1"), 0);
  EXPECT_EQ(Count("PONTO_VENDA", "POV_EXCLUIDO = 1"), 0);
  EXPECT_EQ(Count("EQUIPAMENTO", "EQP_EXCLUIDO = 1"), 0);
  EXPECT_EQ(Excluido("FICHA", "FIC", 1000), 0) << "a chip the web system lists again is offered again";
  // Chip 1001 is now missing from the list, so it is excluded in turn.
  EXPECT_EQ(Excluido("FICHA", "FIC", 1001), 1);
}

TEST_F(TCatalogueTest, SecondDownloadUpdatesRowsInPlace)
{
  SeedServidor();
  SetCatalogue({PontoVenda(1)}, {Equipamento(7, false)}, {Evento10()});
  Synchronize();
  // A local change that the next download must not overwrite.
  Exec("UPDATE EQUIPAMENTO SET EQP_CAIXA_SITUACAO = 'Aberto' WHERE EQP_ID = 7");

  QByteArray lEvento10 = Evento10("Festival de Inverno");
  lEvento10.replace("'categoria':{'id':5,'descricao':'Shows'}", "'categoria':{'id':0,'descricao':''}");
  lEvento10.replace("'impCabecalho':'PRODUTORA X'", "'impCabecalho':null");
  lEvento10.replace("'impLogomarca':'iVBORw0KGgo='", "'impLogomarca':''");
  lEvento10.replace("'dtFim':'03/02/2024'", "'dtFim':''");
  // Removes vias 11 and 12, leaving only via 13 listed for chip 1000.
  lEvento10.replace(
      "{'id':11,'numero':1,'descricao':'Via A','valor':8.5},{'id':12,'numero':2,'descricao':'Via B',"
      "'valor':8.5},",
      "");
  SetCatalogue({PontoVenda(1)}, {Equipamento(7, false)}, {lEvento10});
  Synchronize();

  // The empty end date becomes NULL, and category id 0 keeps category 5.
  EXPECT_EQ(Rows("SELECT EVE_NOME, EVE_CAT_ID, EVE_DT_FIM FROM EVENTO"),
            Expect({{"Festival de Inverno", 5, QVariant()}}))
      << "a category id 0 keeps the stored category";
  // A null header and an empty logo both clear their stored values.
  EXPECT_EQ(Rows("SELECT ORG_CABECALHO, ORG_LOGO_CABECALHO FROM ORGANIZADOR"),
            Expect({{QVariant(), QVariant()}}));
  // Vias the web system stops listing are deleted, not flagged.
  EXPECT_EQ(Rows("SELECT FIV_ID, FIV_FIC_ID FROM FICHA_VIA"), Expect({{13, 1000}}));
  EXPECT_EQ(Count("INGRESSO"), 2);
  EXPECT_EQ(Scalar("SELECT EQP_CAIXA_SITUACAO FROM EQUIPAMENTO WHERE EQP_ID = 7"), "Aberto")
      << "the cash state belongs to the equipment";
}

TEST_F(TCatalogueTest, FailureAtTheTenthEventLeavesNothingOfTheDownload)
{
  SeedServidor();
  SetCatalogue({PontoVenda(1)}, {}, {Evento10("Original")});
  Synchronize();

  QList<QByteArray> lEventos;
  // Events 11 to 19 each bring a category and a ticket (ids 1111 to 1919). Their absence
  // afterwards shows that they were rolled back.
  for (int lId = 11; lId <= 19; ++lId)
    lEventos.append(
        QStringLiteral("{'id':%1,'categoria':{'id':%1,'descricao':'C%1'},'nome':'E%1',"
                       "'situacao':'Aberto','ingressos':[{'id':%1%1,'descricao':'I','situacao':'A',"
                       "'vlrNormal':1,'vlrMeia':1,'vlrOutro':1,'bilheteria':true,'passaporte':false,"
                       "'vias':[]}]}")
            .arg(lId)
            .toLatin1());
  lEventos.prepend(Evento10("Renomeado"));
  // Event 30 comes after ten valid events. Its date 31/02/2024 does not exist and fails the
  // download.
  lEventos.append("{'id':30,'nome':'Data errada','dtInicio':'31/02/2024','situacao':'Aberto'}");
  Web().SetJson(CEventosPath, Json(List(lEventos)));

  const QString lFailure = FailureOf([] { DownloadEventos(); });
  EXPECT_TRUE(lFailure.startsWith(QStringLiteral("EServerEventoBCException: ")) &&
              lFailure.contains(QStringLiteral("31/02/2024")))
      << lFailure.toStdString();
  // Event 10 keeps "Original", so the rename before the failure did not stay.
  EXPECT_EQ(Rows("SELECT EVE_ID, EVE_NOME, EVE_EXCLUIDO FROM EVENTO"), Expect({{10, "Original", 0}}));
  EXPECT_EQ(Count("INGRESSO"), 2);
  EXPECT_EQ(Count("INGRESSO", "ING_EXCLUIDO = 1"), 0);
  EXPECT_EQ(Count("CATEGORIA"), 1);
  EXPECT_EQ(Count("FICHA_VIA"), 3);
}

TEST_F(TCatalogueTest, NoEventForTheServerExcludesEveryEventAndTicket)
{
  SeedServidor();
  SetCatalogue({PontoVenda(1)}, {}, {Evento10(), Evento20()});
  Synchronize();
  // A 404 still excludes every stored event and ticket before the failure is raised.
  Web().SetResponse(CEventosPath, 404);

  EXPECT_EQ(FailureOf([] { DownloadEventos(); }),
            QStringLiteral("EServerEventoBCException: Nenhum evento foi localizado para sincronizar!"));
  EXPECT_EQ(Count("EVENTO", "EVE_EXCLUIDO = 0"), 0);
  EXPECT_EQ(Count("INGRESSO", "ING_EXCLUIDO = 0"), 0);
}

TEST_F(TCatalogueTest, NoPointOfSaleExcludesEveryPointOfSale)
{
  SetCatalogue({PontoVenda(1), PontoVenda(2)}, {}, {});
  DownloadPontosVenda();
  Web().SetResponse(CPontosVendaPath, 404);

  EXPECT_EQ(
      FailureOf([] { DownloadPontosVenda(); }),
      QStringLiteral("EServerPontoVendaBCException: Nenhum ponto de venda foi localizado para sincronizar!"));
  EXPECT_EQ(Count("PONTO_VENDA", "POV_EXCLUIDO = 0"), 0);
  // The points of sale are flagged, not deleted.
  EXPECT_EQ(Count("PONTO_VENDA"), 2);
}

TEST_F(TCatalogueTest, UnknownServerKeyWritesNothing)
{
  EXPECT_EQ(FailureOf([] { ServerServidorBC().Download(QStringLiteral("DESCONHECIDA")); }),
            QStringLiteral("EServerServidorBCException: Nenhum servidor foi localizado!"));
  EXPECT_EQ(Count("SERVIDOR"), 0);
  // The request is made once, and its failure writes no server row.
  EXPECT_EQ(RequestsTo(QStringLiteral("/rest/servidor/DESCONHECIDA")).size(), 1);
}

TEST_F(TCatalogueTest, EventDownloadWithoutServerKeyFailsWithTheWebMessage)
{
  EXPECT_EQ(FailureOf([] { DownloadEventos(); }),
            QStringLiteral("EVaduWebException: A ApiKey do servidor não foi localizada!"));
  // Without a stored server key, the download fails before any request.
  EXPECT_TRUE(Web().Requests().isEmpty());
}

TEST_F(TCatalogueTest, ServerRecordKeepsOneRowAndTheEquipmentItDoesNotList)
{
  Web().SetJson(CServidorPath, Json(Servidor({Equipamento(7, false), Equipamento(8, false)})));
  ServerServidorBC().Download(QString::fromLatin1(CServerKey));
  Exec("UPDATE EQUIPAMENTO SET EQP_EXCLUIDO = 1 WHERE EQP_ID = 8");

  // A new record id overwrites the one row; no equipment leaves the rows alone.
  Web().SetJson(CServidorPath, Json(Servidor({}, 4)));
  // Record id 4 replaces the one server row. An empty equipment list leaves 7 and 8 as they were,
  // including 8's local exclusion.
  ServerServidorBC().Download();
  EXPECT_EQ(Rows("SELECT SER_ID, SER_APIKEY FROM SERVIDOR"), Expect({{4, "SERVERKEY0001"}}));
  EXPECT_EQ(Rows("SELECT EQP_ID, EQP_EXCLUIDO FROM EQUIPAMENTO ORDER BY EQP_ID"), Expect({{7, 0}, {8, 1}}));

  // An entry with equipment id 0 writes no row; the others are saved.
  Web().SetJson(CServidorPath, Json(Servidor({Equipamento(0, false), Equipamento(9, false)})));
  // Equipment 7 is not listed here, so it is excluded. Equipment 8 stays excluded, and equipment 9
  // is added.
  ServerServidorBC().Download();
  EXPECT_EQ(Rows("SELECT EQP_ID, EQP_EXCLUIDO FROM EQUIPAMENTO ORDER BY EQP_ID"),
            Expect({{7, 1}, {8, 1}, {9, 0}}));
}

TEST_F(TCatalogueTest, FailedServerDownloadIsRolledBackAndCanBeRepeated)
{
  SeedServidor();
  ServerServidorBC();
  Exec("CREATE EXCEPTION E_TESTE 'equipamento recusado'");
  // The trigger fails the insert of equipment 99, after equipment 7 in the same download.
  Exec("CREATE TRIGGER T_TESTE FOR EQUIPAMENTO BEFORE INSERT AS BEGIN IF (NEW.EQP_ID = 99) THEN EXCEPTION "
       "E_TESTE; "
       "END");
  Web().SetJson(CServidorPath, Json(Servidor({Equipamento(7, false), Equipamento(99, false)}, 9)));

  const QString lFailure = FailureOf([] { ServerServidorBC().Download(); });
  EXPECT_TRUE(lFailure.startsWith(QStringLiteral("EServerServidorBCException: ")) &&
              lFailure.contains(QStringLiteral("equipamento recusado")))
      << lFailure.toStdString();
  // Server id 3 and no equipment show that the whole download, equipment 7 included, was rolled
  // back.
  EXPECT_EQ(Rows("SELECT SER_ID FROM SERVIDOR"), Expect({{3}}));
  EXPECT_EQ(Count("EQUIPAMENTO"), 0);

  Web().SetJson(CServidorPath, Json(Servidor({Equipamento(7, false)}, 9)));
  // The same download without equipment 99 then succeeds, writing id 9 and one equipment row.
  ServerServidorBC().Download();
  EXPECT_EQ(Rows("SELECT SER_ID FROM SERVIDOR"), Expect({{9}}));
  EXPECT_EQ(Count("EQUIPAMENTO"), 1);
}
