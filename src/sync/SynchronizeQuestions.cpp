/*
 * Builds the Portuguese questions and reports that the synchronisation windows show, from the
 * events' offline counts. Small helpers format numbers in the default locale and make "registro"
 * agree with its count. PerKind names each upload kind that has rows offline. The functions here
 * only format text and read no database.
 */
#include "sync/SynchronizeQuestions.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>

namespace
{
QString Number(qint64 pValue)
{
  // QLocale() is the default locale, so a number may come out with that locale's group separator.
  return QLocale().toString(pValue);
}

QString Registros(qint64 pCount)
{
  // Only exactly 1 is singular; 0 gives "0 registros".
  return pCount == 1 ? QStringLiteral("1 registro") : Number(pCount) + QStringLiteral(" registros");
}

// "1 registro pendente", "3 registros pendentes".
QString Registros(qint64 pCount, const QString& pAdjective)
{
  return Registros(pCount) + u' ' + pAdjective + (pCount == 1 ? QString() : QStringLiteral("s"));
}

// "Vendas 2, Fichas 1": the kinds that have rows offline.
QString PerKind(const TEventoPendencias& pEvento)
{
  QStringList lKinds;
  // Offline is read at the same index as CUploadTipos, so position i of both is one kind. An event
  // with nothing offline gives an empty string.
  for (std::size_t i = 0; i < CUploadTipos.size(); ++i)
    if (pEvento.Offline[i] > 0)
      lKinds.append(PendenciaCaption(CUploadTipos[i]) + u' ' + Number(pEvento.Offline[i]));
  return lKinds.join(QStringLiteral(", "));
}
} // namespace

QString UploadQuestionText(const TEventoPendencias& pEvento)
{
  QString lText = QStringLiteral("ATENÇÃO! Tem certeza que deseja fazer o upload do evento \"%1\"?\n\n")
                      .arg(pEvento.EventoNome);
  const qint64 lTotal = pEvento.TotalOffline();
  // An upload with nothing pending still asks the question, adding a line that there is nothing to
  // send.
  if (lTotal == 0)
    return lText + QStringLiteral("Nenhum registro pendente neste computador.");
  return lText +
         QStringLiteral("Registros pendentes a enviar: %1 (%2).").arg(Number(lTotal), PerKind(pEvento));
}

QString DownloadQuestionText(const QString& pEventoNome)
{
  return QStringLiteral("ATENÇÃO! Tem certeza que deseja fazer o download das vendas do evento \"%1\"?")
      .arg(pEventoNome);
}

QString SynchronizeAllQuestionText(const QList<TEventoPendencias>& pEventos)
{
  // For example, three events with one closed give "os 3 eventos (1 não aberto: só o envio dos
  // pendentes)", and a single open event gives "o evento aberto".
  const auto lFechados =
      std::count_if(pEventos.begin(), pEventos.end(),
                    [](const TEventoPendencias& pEvento) { return !pEvento.EventoAberto(); });
  QString lEventos = pEventos.size() == 1 ? QStringLiteral("o evento")
                                          : QStringLiteral("os %1 eventos").arg(pEventos.size());
  if (lFechados == 0)
    lEventos += pEventos.size() == 1 ? QStringLiteral(" aberto") : QStringLiteral(" abertos");
  else
    lEventos += lFechados == 1 ? QStringLiteral(" (1 não aberto: só o envio dos pendentes)")
                               : QStringLiteral(" (%1 não abertos: só o envio dos pendentes)").arg(lFechados);
  return QStringLiteral("ATENÇÃO! Tem certeza que deseja sincronizar agora %1?\n\n"
                        "Registros pendentes a enviar: %2. As vendas de cada evento são baixadas em seguida.")
      .arg(lEventos, Number(TotalOffline(pEventos)));
}

QString UploadDoneText(const QString& pSuccessText, const TEventoPendencias& pAntes,
                       const TEventoPendencias& pDepois)
{
  // Clamped because rows added offline meanwhile can make the later total larger. 5 before and 2
  // after give "3 registros enviados; pendentes agora: 2".
  const qint64 lEnviados = std::max<qint64>(0, pAntes.TotalOffline() - pDepois.TotalOffline());
  return pSuccessText + QStringLiteral("\n\nEvento \"%1\": %2; pendentes agora: %3.")
                            .arg(pAntes.EventoNome, Registros(lEnviados, QStringLiteral("enviado")),
                                 Number(pDepois.TotalOffline()));
}

QString DownloadDoneText(const QString& pSuccessText, const QString& pEventoNome)
{
  return pSuccessText + QStringLiteral("\n\nEvento \"%1\".").arg(pEventoNome);
}

QString NadaAEnviarText(const QString& pEventoNome)
{
  return QStringLiteral("Evento \"%1\": nenhum registro pendente neste computador; nada foi enviado.")
      .arg(pEventoNome);
}

QString InitialSynchronizeQuestionText(qint64 pPendentes)
{
  QString lText =
      QStringLiteral("ATENÇÃO! Deseja baixar agora do sistema web os pontos de venda e os eventos, "
                     "e abrir a janela de sincronização?\n\nNada é enviado ao sistema web nesta "
                     "etapa");
  // For example, 2 gives ": 2 registros pendentes ficam à espera ..."; 0 or less ends the sentence
  // with a full stop.
  if (pPendentes > 0)
    return lText + QStringLiteral(": %1 %2 à espera do \"Upload\" ou do \"Sincronizar tudo agora\" da "
                                  "janela.")
                       .arg(Registros(pPendentes, QStringLiteral("pendente")),
                            pPendentes == 1 ? QStringLiteral("fica") : QStringLiteral("ficam"));
  return lText + u'.';
}

QString InitialSynchronizeDoneText()
{
  return QStringLiteral("Pontos de venda e eventos baixados do sistema web. Nada foi enviado: use \"Upload\" "
                        "ou \"Sincronizar tudo agora\" para enviar os registros pendentes.");
}

QString ClosePendentesText(const QList<TEventoPendencias>& pEventos)
{
  QStringList lLines;
  // Only events with offline rows get a line, while the total, the verb and the pronoun "lo"/"los"
  // all follow the sum over all events.
  for (const TEventoPendencias& lEvento : pEventos)
    if (lEvento.TotalOffline() > 0)
      lLines.append(QStringLiteral("Evento \"%1\": %2 (%3)")
                        .arg(lEvento.EventoNome, Registros(lEvento.TotalOffline()), PerKind(lEvento)));
  return QStringLiteral("ATENÇÃO! %1 ainda não %2 ao sistema web:\n%3\n\nDeseja enviá-%4 antes de fechar?")
      .arg(Registros(TotalOffline(pEventos)),
           TotalOffline(pEventos) == 1 ? QStringLiteral("chegou") : QStringLiteral("chegaram"),
           lLines.join(u'\n'), TotalOffline(pEventos) == 1 ? QStringLiteral("lo") : QStringLiteral("los"));
}
