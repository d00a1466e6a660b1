#!/usr/bin/env python3
"""Demo data for scripts/run.sh.

Writes, for tools/websim, the web system's side of a small festival season
(this server with its equipment, the points of sale, three events with their
tickets and chips, the ticket sales of the last weeks), and an SQL script with
what the terminals recorded locally while offline (chip sales with their cash
sessions, a few ticket sales and cash movements) for the local database.

Usage: demo_data.py FIXTURES_DIR SQL_FILE SERVER_KEY [APP_PATH]
"""

import datetime
import json
import os
import random
import sys

random.seed(20261212)

PONTOS_VENDA = [
    (1, "Bilheteria Principal", "Centro"),
    (2, "Quiosque Praia", "Orla"),
    (3, "Loja Parceira", "Shopping Norte"),
]
EQUIPAMENTOS = [(11, "Caixa Bar 1"), (12, "Caixa Bar 2"), (13, "Caixa Praça de Alimentação")]
EVENTOS = [
    # id, nome, local, cidade, uf, categoria, organizador, situacao, dias a partir de hoje
    (301, "Festival de Verão", "Arena Beira-Mar", "Florianópolis", "SC", (1, "Música"), 1, "Aberto", 10),
    (302, "Noite do Samba", "Clube Atlético", "Porto Alegre", "RS", (1, "Música"), 2, "Aberto", 24),
    (303, "Feira Gastronômica", "Parque da Cidade", "Curitiba", "PR", (2, "Gastronomia"), 1, "Aberto", 40),
    (299, "Réveillon Passado", "Praça Central", "Florianópolis", "SC", (1, "Música"), 1, "Finalizado", -330),
]
ORGANIZADORES = {
    1: {"id": 1, "nome": "Vadu Eventos Ltda", "cpfCnpj": "12.345.678/0001-90", "responsavel": "Ana Souza",
        "email": "contato@vadu.example", "fone": "(48) 3333-0000", "impCabecalho": "", "impLogomarca": "",
        "fichaComCategoria": False},
    2: {"id": 2, "nome": "Samba & Cia", "cpfCnpj": "98.765.432/0001-10", "responsavel": "Carlos Lima",
        "email": "samba@exemplo.example", "fone": "(51) 3222-1111", "impCabecalho": "", "impLogomarca": "",
        "fichaComCategoria": False},
}
TODAY = datetime.date.today()


def date_text(pDate):
    return pDate.strftime("%d/%m/%Y")


def datetime_text(pMoment):
    return pMoment.strftime("%d/%m/%Y %H:%M:%S")


def write_json(pRoot, pPath, pData):
    lFile = os.path.join(pRoot, pPath.lstrip("/") + ".json")
    os.makedirs(os.path.dirname(lFile), exist_ok=True)
    with open(lFile, "w", encoding="utf-8") as lOut:
        json.dump(pData, lOut, ensure_ascii=False, indent=1)


def ingressos(pEventoId):
    lBase = (pEventoId - 300) * 10
    return [
        {"id": pEventoId * 10 + 1, "descricao": "Pista", "tipo": "Inteira", "vlrNormal": 80.0 + lBase,
         "vlrMeia": 40.0 + lBase / 2, "vlrOutro": 60.0 + lBase, "situacao": "Ativo", "dtInicio": "",
         "dtFim": "", "hrInicio": "", "hrFim": "", "bilheteria": True, "qtde": 2000, "vias": [],
         "passaporte": False},
        {"id": pEventoId * 10 + 2, "descricao": "Camarote", "tipo": "Inteira", "vlrNormal": 220.0 + lBase,
         "vlrMeia": 110.0 + lBase / 2, "vlrOutro": 180.0 + lBase, "situacao": "Ativo", "dtInicio": "",
         "dtFim": "", "hrInicio": "", "hrFim": "", "bilheteria": True, "qtde": 300, "vias": [],
         "passaporte": False},
    ]


def fichas(pEventoId):
    lItems = [("Cerveja", 12.0), ("Refrigerante", 7.0), ("Água", 5.0), ("Espetinho", 15.0)]
    return [{"id": pEventoId * 100 + lNumber, "numero": lNumber, "descricao": lName, "vlr": lValue, "img": "",
             "vias": [], "categoria": {"id": 1, "descricao": "Bar"}, "cortesia": False}
            for lNumber, (lName, lValue) in enumerate(lItems, start=1)]


def evento(pRow):
    lId, lNome, lLocal, lCidade, lUf, lCategoria, lOrganizador, lSituacao, lDays = pRow
    lInicio = TODAY + datetime.timedelta(days=lDays)
    return {"id": lId, "categoria": {"id": lCategoria[0], "descricao": lCategoria[1]},
            "organizador": ORGANIZADORES[lOrganizador], "nome": lNome,
            "descricao": "Evento de demonstração do Servidor Local.", "dtInicio": date_text(lInicio),
            "dtFim": date_text(lInicio + datetime.timedelta(days=2)), "hrInicio": "18:00:00", "hrFim": "02:00:00",
            "local": lLocal, "cep": "88000-000", "endereco": "Avenida Principal", "bairro": "Centro",
            "complemento": "", "cidade": lCidade, "endnro": "100", "uf": lUf, "situacao": lSituacao, "mapa": "",
            "senha": "", "ingressos": ingressos(lId), "fichas": fichas(lId), "camarotes": []}


def random_moment(pDaysBack):
    lDay = TODAY - datetime.timedelta(days=random.randint(0, pDaysBack))
    return datetime.datetime.combine(lDay, datetime.time(random.randint(9, 22), random.randint(0, 59),
                                                          random.randint(0, 59)))


def vendas(pEventoId, pCount):
    lRows = []
    for lIndex in range(pCount):
        lIngresso = random.choice(ingressos(pEventoId))
        lTipo = random.choice(["Inteira", "Inteira", "Meia"])
        lValor = lIngresso["vlrNormal"] if lTipo == "Inteira" else lIngresso["vlrMeia"]
        lRows.append({"eventoId": pEventoId, "ingressoId": lIngresso["id"],
                      "pontoVendaId": random.choice(PONTOS_VENDA)[0], "ean": "78%03d%07d" % (pEventoId, lIndex),
                      "valor": lValor, "tipo": lTipo, "dtHr": datetime_text(random_moment(21)), "checkin": False,
                      "origem": random.choice(["Bilheteria", "Site"]), "qtdeEntrada": 0, "promoterCpf": "",
                      "promoterNome": "", "promoterFone": "", "promoterEmail": ""})
    return lRows


def write_fixtures(pRoot, pKey, pAppPath):
    lPrefix = pAppPath.rstrip("/")
    write_json(pRoot, lPrefix + "/rest/servidor/" + pKey, {
        "id": 7, "descricao": "Servidor Local de Demonstração", "serial": "DEMO-0001", "apikey": pKey,
        "equipamentos": [{"id": lId, "equipamento": {"id": lId, "nome": lNome, "serial": "EQP-%d" % lId,
                                                      "apikey": "eqp%029d" % lId},
                          "descricao": lNome, "cortesia": False} for lId, lNome in EQUIPAMENTOS]})
    write_json(pRoot, lPrefix + "/rest/ponto-venda/all", [
        {"id": lId, "descricao": lNome, "situacao": "Ativo", "responsavel": "Equipe " + lBairro,
         "email": "pdv%d@vadu.example" % lId, "fone": "(48) 3000-000%d" % lId, "cep": "88000-000",
         "endereco": "Rua das Flores", "complemento": "", "endnro": str(lId * 10), "bairro": lBairro,
         "cidade": "Florianópolis", "uf": "SC", "serial": "PDV-%d" % lId, "apikey": "pdv%029d" % lId,
         "bilheteria": True, "promoter": False, "caixaObrigatorio": False} for lId, lNome, lBairro in PONTOS_VENDA])
    write_json(pRoot, lPrefix + "/rest/eventos/servidor/" + pKey, [evento(lRow) for lRow in EVENTOS])
    for lRow in EVENTOS:
        if lRow[7] == "Aberto":
            write_json(pRoot, lPrefix + "/rest/venda/evento/%d" % lRow[0], vendas(lRow[0], 60))


def sql_text(pText):
    return "'" + pText.replace("'", "''") + "'"


def sql_moment(pMoment):
    return "'" + pMoment.strftime("%Y-%m-%d %H:%M:%S") + "'"


def write_sql(pFile):
    lLines = ["SET AUTODDL OFF;", "SET NAMES WIN1252;"]
    lCaixa = 0
    for lEventoId in (301, 302):
        for lEquipamentoId, _ in EQUIPAMENTOS:
            for lWeek in range(3):
                lCaixa += 1
                lAbertura = datetime.datetime.combine(TODAY - datetime.timedelta(days=7 * lWeek + 1),
                                                      datetime.time(17, 0))
                lLines.append(
                    "INSERT INTO EQUIPAMENTO_CAIXA (EQC_ID, EQC_EQP_ID, EQC_EVE_ID, EQC_DTHR_ABERTURA, "
                    "EQC_DTHR_FECHAMENTO, EQC_ONLINE) VALUES (NEXT VALUE FOR SEQ_EQC_ID, %d, %d, %s, %s, 0);"
                    % (lEquipamentoId, lEventoId, sql_moment(lAbertura),
                       sql_moment(lAbertura + datetime.timedelta(hours=8))))
                for lSale in range(random.randint(15, 30)):
                    lFicha = random.choice(fichas(lEventoId))
                    lMoment = lAbertura + datetime.timedelta(minutes=random.randint(0, 479))
                    lLines.append(
                        "INSERT INTO FICHA_VENDA (FVE_ID, FVE_FIC_ID, FVE_VALOR, FVE_DTHR, FVE_EAN, FVE_ONLINE, "
                        "FVE_IMPRESSA, FVE_EQP_ID, FVE_EQC_ID) VALUES (NEXT VALUE FOR SEQ_FVE_ID, %d, %.2f, %s, "
                        "'F%d%02d%03d', 0, 1, %d, GEN_ID(SEQ_EQC_ID, 0));"
                        % (lFicha["id"], lFicha["vlr"], sql_moment(lMoment), lEventoId, lCaixa, lSale,
                           lEquipamentoId))
        for lIndex in range(12):
            lIngresso = random.choice(ingressos(lEventoId))
            lLines.append(
                "INSERT INTO VENDA (VEN_ID, VEN_POV_ID, VEN_ING_ID, VEN_EVE_ID, VEN_EAN, VEN_VALOR, VEN_TIPO, "
                "VEN_DTHR, VEN_ORIGEM, VEN_ONLINE, VEN_CHECKIN) VALUES (NEXT VALUE FOR SEQ_VEN_ID, 1, %d, %d, "
                "'LOCAL%d%04d', %.2f, 'Inteira', %s, 'Bilheteria', 0, 0);"
                % (lIngresso["id"], lEventoId, lEventoId, lIndex, lIngresso["vlrNormal"],
                   sql_moment(random_moment(6))))
        for lIndex in range(3):
            lLines.append(
                "INSERT INTO CAIXA (CAX_ID, CAX_POV_ID, CAX_EVE_ID, CAX_DTHR, CAX_TIPO, CAX_VALOR, CAX_HISTORICO, "
                "CAX_ONLINE) VALUES (NEXT VALUE FOR SEQ_CAX_ID, 1, %d, %s, 1, %.2f, %s, 0);"
                % (lEventoId, sql_moment(random_moment(6)), 100.0 * (lIndex + 1), sql_text("Suprimento de caixa")))
    lLines.append("COMMIT;")
    with open(pFile, "w", encoding="cp1252") as lOut:
        lOut.write("\n".join(lLines) + "\n")


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    write_fixtures(sys.argv[1], sys.argv[3], sys.argv[4] if len(sys.argv) > 4 else "")
    write_sql(sys.argv[2])


if __name__ == "__main__":
    main()
