#pragma once

#include "db/ServerSincronizacao.h"

#include <QList>
#include <QString>

// What the synchronisation window asks and says, naming the event and the
// rows, so an operator sees what an action moves before saying "Sim".

// The question of "Sincronizar Dados": what it downloads and that it sends
// nothing, with the rows waiting (pPendentes; negative when unknown).
QString InitialSynchronizeQuestionText(qint64 pPendentes);
// What "Sincronizar Dados" did, told inside the synchronisation window.
QString InitialSynchronizeDoneText();
// Closing the program with offline rows: the rows per event.
QString ClosePendentesText(const QList<TEventoPendencias>& pEventos);

// "ATENÇÃO! Tem certeza que deseja fazer o upload do evento "Festival"?" and
// the rows it sends per kind.
QString UploadQuestionText(const TEventoPendencias& pEvento);
// "ATENÇÃO! Tem certeza que deseja fazer o download das vendas do evento "Festival"?"
QString DownloadQuestionText(const QString& pEventoNome);
// The question of "Sincronizar tudo agora": how many events (and how many of
// them are no longer open, whose rows are only sent) and rows.
QString SynchronizeAllQuestionText(const QList<TEventoPendencias>& pEventos);

// The success of an upload: the action's text, the rows sent and those still
// offline now (a terminal may have recorded more meanwhile).
QString UploadDoneText(const QString& pSuccessText, const TEventoPendencias& pAntes,
                       const TEventoPendencias& pDepois);
// An upload of an event with no offline row: nothing is sent.
QString NadaAEnviarText(const QString& pEventoNome);
// The success of a download, naming the event.
QString DownloadDoneText(const QString& pSuccessText, const QString& pEventoNome);
