/*
 * Defines, as inline functions that return a fresh list on each call, the column layout of the
 * reference tables. Each entry gives the table-qualified column, its type, a size (the string
 * length, 0 for other types), a display caption, a boolean and the key or write flag. DAOs pass
 * these lists into their dataset designs, and ReimpressaoDesign picks a single column out of one
 * with FieldOf, so names and order must follow the database tables.
 */
#pragma once

#include "db/DataSet.h"
#include "db/MovementTables.h"

// Column definitions of the local tables, shared by the DAOs; not part of the
// layer's API. Each list holds every column of its table in table order,
// the first one flagged as key, the others written. The movement tables are
// declared in MovementTables.h.

// clang-format off
inline QList<TFieldDef> CategoriaFields()
{
  // CAT_ID is a plain integer key with no sequence attached here, unlike the reprint tables'
  // SEQ_IRE_ID and SEQ_FRE_ID.
  return {
    {QStringLiteral("CATEGORIA.CAT_ID"), TFieldType::ftInteger, 0, QStringLiteral("Identificador"), true, TFieldFlags::Key},
    {QStringLiteral("CATEGORIA.CAT_DESCRICAO"), TFieldType::ftString, 100, QStringLiteral("Descrição"), true, TFieldFlags::Write},
  };
}

// TServerOrganizadorDAO builds its whole "Organizador" dataset from this list, so every column
// here is read and written through it.
inline QList<TFieldDef> OrganizadorFields()
{
  // ORG_CPFCNPJ takes 18 characters, which fits a formatted CNPJ such as 00.000.000/0000-00. The
  // logo is a blob with size 0, like every non-string column.
  return {
    {QStringLiteral("ORGANIZADOR.ORG_ID"), TFieldType::ftInteger, 0, QStringLiteral("Identificador"), true, TFieldFlags::Key},
    {QStringLiteral("ORGANIZADOR.ORG_NOME"), TFieldType::ftString, 100, QStringLiteral("Nome"), true, TFieldFlags::Write},
    {QStringLiteral("ORGANIZADOR.ORG_CPFCNPJ"), TFieldType::ftString, 18, QStringLiteral("CPF/CNPJ"), false, TFieldFlags::Write},
    {QStringLiteral("ORGANIZADOR.ORG_RESPONSAVEL"), TFieldType::ftString, 100, QStringLiteral("Responsável"), false, TFieldFlags::Write},
    {QStringLiteral("ORGANIZADOR.ORG_EMAIL"), TFieldType::ftString, 100, QStringLiteral("E-mail"), false, TFieldFlags::Write},
    {QStringLiteral("ORGANIZADOR.ORG_FONE"), TFieldType::ftString, 20, QStringLiteral("Telefone"), false, TFieldFlags::Write},
    {QStringLiteral("ORGANIZADOR.ORG_CABECALHO"), TFieldType::ftString, 50, QStringLiteral("Cabeçalho"), false, TFieldFlags::Write},
    {QStringLiteral("ORGANIZADOR.ORG_LOGO_CABECALHO"), TFieldType::ftBlob, 0, QStringLiteral("Logomarca"), false, TFieldFlags::Write},
  };
}

// ReimpressaoDesign takes EVE_ID from this list as a read-only column, and its table prefix keeps
// the name unambiguous in the joined select. ServerSincronizacao reads EVE_NOME, EVE_SITUACAO and
// EVE_EXCLUIDO straight from EVENTO.
inline QList<TFieldDef> EventoFields()
{
  // EVE_SITUACAO is compared with "Aberto" in ServerSincronizacao, and its 15 characters hold
  // "Finalizado" (10). EVE_EXCLUIDO counts as excluded when nonzero. Start and end are each split
  // into a date and a time column. EVE_UF is a fixed two-character column.
  return {
    {QStringLiteral("EVENTO.EVE_ID"), TFieldType::ftInteger, 0, QStringLiteral("Identificador"), true, TFieldFlags::Key},
    {QStringLiteral("EVENTO.EVE_CAT_ID"), TFieldType::ftInteger, 0, QStringLiteral("Categoria"), false, TFieldFlags::Write},
    {QStringLiteral("EVENTO.EVE_ORG_ID"), TFieldType::ftInteger, 0, QStringLiteral("Organizador"), false, TFieldFlags::Write},
    {QStringLiteral("EVENTO.EVE_NOME"), TFieldType::ftString, 200, QStringLiteral("Nome"), true, TFieldFlags::Write},
    {QStringLiteral("EVENTO.EVE_DESCRICAO"), TFieldType::ftMemo, 0, QStringLiteral("Descrição"), false, TFieldFlags::Write},
    {QStringLiteral("EVENTO.EVE_DT_INICIO"), TFieldType::ftDate, 0, QStringLiteral("Data Início"), false, TFieldFlags::Write},
    {QStringLiteral("EVENTO.EVE_HR_INICIO"), TFieldType::ftTime, 0, QStringLiteral("Hora Início"), false, TFieldFlags::Write},
    {QStringLiteral("EVENTO.EVE_DT_FIM"), TFieldType::ftDate, 0, QStringLiteral("Data Fim"), false, TFieldFlags::Write},
    {QStringLiteral("EVENTO.EVE_HR_FIM"), TFieldType::ftTime, 0, QStringLiteral("Hora Fim"), false, TFieldFlags::Write},
    {QStringLiteral("EVENTO.EVE_LOCAL"), TFieldType::ftString, 100, QStringLiteral("Local"), false, TFieldFlags::Write},
    {QStringLiteral("EVENTO.EVE_CEP"), TFieldType::ftString, 15, QStringLiteral("CEP"), false, TFieldFlags::Write},
    {QStringLiteral("EVENTO.EVE_ENDERECO"), TFieldType::ftString, 200, QStringLiteral("Endereço"), false, TFieldFlags::Write},
    {QStringLiteral("EVENTO.EVE_BAIRRO"), TFieldType::ftString, 100, QStringLiteral("Bairro"), false, TFieldFlags::Write},
    {QStringLiteral("EVENTO.EVE_COMPLEMENTO"), TFieldType::ftString, 100, QStringLiteral("Complemento"), false, TFieldFlags::Write},
    {QStringLiteral("EVENTO.EVE_CIDADE"), TFieldType::ftString, 100, QStringLiteral("Cidade"), false, TFieldFlags::Write},
    {QStringLiteral("EVENTO.EVE_ENDNRO"), TFieldType::ftString, 20, QStringLiteral("End. Nº"), false, TFieldFlags::Write},
    {QStringLiteral("EVENTO.EVE_UF"), TFieldType::ftFixedChar, 2, QStringLiteral("UF"), false, TFieldFlags::Write},
    {QStringLiteral("EVENTO.EVE_SITUACAO"), TFieldType::ftString, 15, QStringLiteral("Situação"), false, TFieldFlags::Write},
    {QStringLiteral("EVENTO.EVE_EXCLUIDO"), TFieldType::ftSmallInt, 0, QStringLiteral("Excluído?"), true, TFieldFlags::Write},
  };
}

// ING_EVE_ID is the column through which ticket reprints are joined to EVENTO, both in the reprint
// dataset and in the offline counts.
inline QList<TFieldDef> IngressoFields()
{
  // Three money columns hold the normal, half and other price. ING_DESCRICAO becomes part of the
  // text of pending sales and ticket reprints in FindPendentes. ING_EXCLUIDO, ING_BILHETERIA and
  // the prices are flagged true in the boolean, while the dates and times are not.
  return {
    {QStringLiteral("INGRESSO.ING_ID"), TFieldType::ftInteger, 0, QStringLiteral("Identificador"), true, TFieldFlags::Key},
    {QStringLiteral("INGRESSO.ING_EVE_ID"), TFieldType::ftInteger, 0, QStringLiteral("Evento"), true, TFieldFlags::Write},
    {QStringLiteral("INGRESSO.ING_DESCRICAO"), TFieldType::ftString, 100, QStringLiteral("Descrição"), true, TFieldFlags::Write},
    {QStringLiteral("INGRESSO.ING_TIPO"), TFieldType::ftString, 50, QStringLiteral("Tipo"), false, TFieldFlags::Write},
    {QStringLiteral("INGRESSO.ING_VLR_NORMAL"), TFieldType::ftMoney, 0, QStringLiteral("R$ Normal"), true, TFieldFlags::Write},
    {QStringLiteral("INGRESSO.ING_VLR_MEIA"), TFieldType::ftMoney, 0, QStringLiteral("R$ Meia"), true, TFieldFlags::Write},
    {QStringLiteral("INGRESSO.ING_VLR_OUTRO"), TFieldType::ftMoney, 0, QStringLiteral("R$ Outro"), true, TFieldFlags::Write},
    {QStringLiteral("INGRESSO.ING_SITUACAO"), TFieldType::ftString, 10, QStringLiteral("Situação"), true, TFieldFlags::Write},
    {QStringLiteral("INGRESSO.ING_DT_INICIO"), TFieldType::ftDate, 0, QStringLiteral("Data Início"), false, TFieldFlags::Write},
    {QStringLiteral("INGRESSO.ING_HR_INICIO"), TFieldType::ftTime, 0, QStringLiteral("Hora Início"), false, TFieldFlags::Write},
    {QStringLiteral("INGRESSO.ING_DT_FIM"), TFieldType::ftDate, 0, QStringLiteral("Data Fim"), false, TFieldFlags::Write},
    {QStringLiteral("INGRESSO.ING_HR_FIM"), TFieldType::ftTime, 0, QStringLiteral("Hora Fim"), false, TFieldFlags::Write},
    {QStringLiteral("INGRESSO.ING_BILHETERIA"), TFieldType::ftSmallInt, 0, QStringLiteral("Bilheteria"), true, TFieldFlags::Write},
    {QStringLiteral("INGRESSO.ING_QTDE"), TFieldType::ftInteger, 0, QStringLiteral("Quantidade"), true, TFieldFlags::Write},
    {QStringLiteral("INGRESSO.ING_EXCLUIDO"), TFieldType::ftSmallInt, 0, QStringLiteral("Excluído?"), true, TFieldFlags::Write},
    {QStringLiteral("INGRESSO.ING_PASSAPORTE"), TFieldType::ftSmallInt, 0, QStringLiteral("Passaporte?"), false, TFieldFlags::Write},
    {QStringLiteral("INGRESSO.ING_VIAS"), TFieldType::ftInteger, 0, QStringLiteral("Vias"), false, TFieldFlags::Write},
  };
}

// TServerPontoVendaDAO builds its "PontoVenda" dataset from this list; its insert default and its
// bulk exclusion both write POV_EXCLUIDO.
inline QList<TFieldDef> PontoVendaFields()
{
  // POV_DESCRICAO is what FindPendentes shows as TERMINAL for pending sales, cash movements and
  // ticket reprints. POV_SERIAL and POV_APIKEY hold up to 32 characters, and POV_UF is a fixed
  // two-character column.
  return {
    {QStringLiteral("PONTO_VENDA.POV_ID"), TFieldType::ftInteger, 0, QStringLiteral("Identificador"), true, TFieldFlags::Key},
    {QStringLiteral("PONTO_VENDA.POV_DESCRICAO"), TFieldType::ftString, 100, QStringLiteral("Descrição"), true, TFieldFlags::Write},
    {QStringLiteral("PONTO_VENDA.POV_SITUACAO"), TFieldType::ftString, 10, QStringLiteral("Situação"), true, TFieldFlags::Write},
    {QStringLiteral("PONTO_VENDA.POV_RESPONSAVEL"), TFieldType::ftString, 100, QStringLiteral("Responsável"), false, TFieldFlags::Write},
    {QStringLiteral("PONTO_VENDA.POV_EMAIL"), TFieldType::ftString, 100, QStringLiteral("E-mail"), false, TFieldFlags::Write},
    {QStringLiteral("PONTO_VENDA.POV_FONE"), TFieldType::ftString, 20, QStringLiteral("Telefone"), false, TFieldFlags::Write},
    {QStringLiteral("PONTO_VENDA.POV_CEP"), TFieldType::ftString, 15, QStringLiteral("CEP"), false, TFieldFlags::Write},
    {QStringLiteral("PONTO_VENDA.POV_ENDERECO"), TFieldType::ftString, 200, QStringLiteral("Endereço"), false, TFieldFlags::Write},
    {QStringLiteral("PONTO_VENDA.POV_COMPLEMENTO"), TFieldType::ftString, 100, QStringLiteral("Complemento"), false, TFieldFlags::Write},
    {QStringLiteral("PONTO_VENDA.POV_ENDNRO"), TFieldType::ftString, 20, QStringLiteral("End. Nº"), false, TFieldFlags::Write},
    {QStringLiteral("PONTO_VENDA.POV_BAIRRO"), TFieldType::ftString, 100, QStringLiteral("Bairro"), false, TFieldFlags::Write},
    {QStringLiteral("PONTO_VENDA.POV_CIDADE"), TFieldType::ftString, 100, QStringLiteral("Cidade"), false, TFieldFlags::Write},
    {QStringLiteral("PONTO_VENDA.POV_UF"), TFieldType::ftFixedChar, 2, QStringLiteral("UF"), false, TFieldFlags::Write},
    {QStringLiteral("PONTO_VENDA.POV_SERIAL"), TFieldType::ftString, 32, QStringLiteral("Serial"), false, TFieldFlags::Write},
    {QStringLiteral("PONTO_VENDA.POV_APIKEY"), TFieldType::ftString, 32, QStringLiteral("ApiKey"), false, TFieldFlags::Write},
    {QStringLiteral("PONTO_VENDA.POV_BILHETERIA"), TFieldType::ftSmallInt, 0, QStringLiteral("Bilheteria?"), false, TFieldFlags::Write},
    {QStringLiteral("PONTO_VENDA.POV_EXCLUIDO"), TFieldType::ftSmallInt, 0, QStringLiteral("Excluído?"), true, TFieldFlags::Write},
  };
}

// FIC_EVE_ID is the column through which ficha sales and ficha reprints are tied to their event,
// both in the offline counts and in the reprint dataset's join.
inline QList<TFieldDef> FichaFields()
{
  // FIC_DESCRICAO is the text of pending ficha sales and follows "Ficha " in ficha reprints.
  // FIC_IMG is a blob of size 0.
  return {
    {QStringLiteral("FICHA.FIC_ID"), TFieldType::ftInteger, 0, QStringLiteral("Identificador"), true, TFieldFlags::Key},
    {QStringLiteral("FICHA.FIC_EVE_ID"), TFieldType::ftInteger, 0, QStringLiteral("Evento"), true, TFieldFlags::Write},
    {QStringLiteral("FICHA.FIC_NUMERO"), TFieldType::ftInteger, 0, QStringLiteral("Número"), true, TFieldFlags::Write},
    {QStringLiteral("FICHA.FIC_DESCRICAO"), TFieldType::ftString, 100, QStringLiteral("Descrição"), true, TFieldFlags::Write},
    {QStringLiteral("FICHA.FIC_VALOR"), TFieldType::ftMoney, 0, QStringLiteral("R$ Valor"), true, TFieldFlags::Write},
    {QStringLiteral("FICHA.FIC_IMG"), TFieldType::ftBlob, 0, QStringLiteral("Imagem"), false, TFieldFlags::Write},
    {QStringLiteral("FICHA.FIC_EXCLUIDO"), TFieldType::ftSmallInt, 0, QStringLiteral("Excluído?"), true, TFieldFlags::Write},
  };
}

// FICHA_VIA rows belong to a ficha through FIV_FIC_ID.
inline QList<TFieldDef> FichaViaFields()
{
  // Only the key and FIV_FIC_ID are flagged true in the boolean; number, description and value are
  // not.
  return {
    {QStringLiteral("FICHA_VIA.FIV_ID"), TFieldType::ftInteger, 0, QStringLiteral("Identificador"), true, TFieldFlags::Key},
    {QStringLiteral("FICHA_VIA.FIV_FIC_ID"), TFieldType::ftInteger, 0, QStringLiteral("Ficha"), true, TFieldFlags::Write},
    {QStringLiteral("FICHA_VIA.FIV_NUMERO"), TFieldType::ftInteger, 0, QStringLiteral("Número"), false, TFieldFlags::Write},
    {QStringLiteral("FICHA_VIA.FIV_DESCRICAO"), TFieldType::ftString, 100, QStringLiteral("Descrição"), false, TFieldFlags::Write},
    {QStringLiteral("FICHA_VIA.FIV_VALOR"), TFieldType::ftMoney, 0, QStringLiteral("R$ Valor"), false, TFieldFlags::Write},
  };
}

// EQP_NOME is what FindPendentes shows as TERMINAL for ficha sales, equipment cash registers and
// ficha reprints.
inline QList<TFieldDef> EquipamentoFields()
{
  // EQP_EXCLUIDO is flagged false in the boolean, unlike the exclusion flags of the other tables
  // here. EQP_CAIXA_SITUACAO takes 15 characters, and the serial and key take 32 each.
  return {
    {QStringLiteral("EQUIPAMENTO.EQP_ID"), TFieldType::ftInteger, 0, QStringLiteral("Identificador"), true, TFieldFlags::Key},
    {QStringLiteral("EQUIPAMENTO.EQP_NOME"), TFieldType::ftString, 100, QStringLiteral("Nome"), true, TFieldFlags::Write},
    {QStringLiteral("EQUIPAMENTO.EQP_DESCRICAO"), TFieldType::ftString, 100, QStringLiteral("Descrição"), false, TFieldFlags::Write},
    {QStringLiteral("EQUIPAMENTO.EQP_CORTESIA"), TFieldType::ftSmallInt, 0, QStringLiteral("Cortesia?"), false, TFieldFlags::Write},
    {QStringLiteral("EQUIPAMENTO.EQP_SERIAL"), TFieldType::ftString, 32, QStringLiteral("Serial"), false, TFieldFlags::Write},
    {QStringLiteral("EQUIPAMENTO.EQP_APIKEY"), TFieldType::ftString, 32, QStringLiteral("ApiKey"), false, TFieldFlags::Write},
    {QStringLiteral("EQUIPAMENTO.EQP_EXCLUIDO"), TFieldType::ftSmallInt, 0, QStringLiteral("Excluído?"), false, TFieldFlags::Write},
    {QStringLiteral("EQUIPAMENTO.EQP_CAIXA_SITUACAO"), TFieldType::ftString, 15, QStringLiteral("Caixa Situação"), true, TFieldFlags::Write},
  };
}

// TServerServidorDAO builds its "Servidor" dataset from this list.
inline QList<TFieldDef> ServidorFields()
{
  // Four columns: the key, a description of up to 100 characters, and a serial and key of up to 32
  // characters each.
  return {
    {QStringLiteral("SERVIDOR.SER_ID"), TFieldType::ftInteger, 0, QStringLiteral("Identificador"), true, TFieldFlags::Key},
    {QStringLiteral("SERVIDOR.SER_DESCRICAO"), TFieldType::ftString, 100, QStringLiteral("Descrição"), true, TFieldFlags::Write},
    {QStringLiteral("SERVIDOR.SER_SERIAL"), TFieldType::ftString, 32, QStringLiteral("Serial"), false, TFieldFlags::Write},
    {QStringLiteral("SERVIDOR.SER_APIKEY"), TFieldType::ftString, 32, QStringLiteral("ApiKey"), false, TFieldFlags::Write},
  };
}
// clang-format on
