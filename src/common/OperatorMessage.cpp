/*
 * Turns low-level failure texts into a Portuguese sentence for the operator. OperatorMessage first
 * looks for a disk-full message that names a file. Failing that, it scans KnownCauses in order for
 * the first marker contained in the text. Anything else goes through WithoutRepeatedLead, which
 * rewrites only the web system's internal-error wording and returns every other text as it came.
 */
#include "common/OperatorMessage.h"

#include "common/DiskSpace.h"

#include <QRegularExpression>
#include <QStringList>

namespace
{
// One recognised cause: markers matched as substrings, and the fixed sentence shown in their
// place.
struct TKnownCause
{
  // Any of these, without regard to case, marks the cause.
  QStringList Marks;
  QString Text;
};

// The first cause that matches wins: more particular causes come first (a
// Firebird lock failure names the engine instance in its last line).
const std::vector<TKnownCause>& KnownCauses()
{
  // Built once, on the first call. The order decides which cause wins when a text holds markers of
  // several entries: a Firebird lock failure holds both "I/O error during" and "opened with engine
  // instance" and must hit the first entry. The loose markers "SSL" and "certificate" come last,
  // so any earlier cause in the same text takes precedence.
  static const std::vector<TKnownCause> lCauses{
      {{QStringLiteral("opened with engine instance")},
       QStringLiteral("O banco de dados já está aberto por outro programa (um terminal ou outra cópia do "
                      "sistema) sem o servidor Firebird. Feche o outro programa, ou configure o acesso pelo "
                      "servidor Firebird em Server.Database, e tente novamente.")},
      {{QStringLiteral("lock conflict"), QStringLiteral("deadlock"), QStringLiteral("update conflicts")},
       QStringLiteral("Outro programa (um terminal) está gravando os mesmos dados neste momento. Aguarde "
                      "alguns instantes e tente novamente.")},
      {{QStringLiteral("I/O error during")},
       QStringLiteral("O arquivo do banco de dados não pôde ser aberto ou está bloqueado. Confira o caminho "
                      "em Server.Database, as permissões do arquivo e se outro programa o mantém aberto.")},
      {{QStringLiteral("is not a valid database")},
       QStringLiteral("O arquivo informado não é um banco de dados Firebird. Escolha o arquivo do banco de "
                      "dados do servidor local (VADUSERVER.FDB).")},
      {{QStringLiteral("user name and password are not defined")},
       QStringLiteral("O usuário ou a senha do banco de dados não foram aceitos. Confira Server.DatabaseUser "
                      "e Server.DatabasePassword em VaduServer.properties.")},
      {{QStringLiteral("Unable to complete network request")},
       QStringLiteral("O servidor Firebird não respondeu. Confira se o serviço do Firebird está em execução "
                      "e o endereço em Server.Database.")},
      {{QStringLiteral("Empty reply from server")},
       QStringLiteral("O sistema web fechou a conexão sem responder. Ele pode estar reiniciando ou "
                      "sobrecarregado: tente novamente em alguns minutos.")},
      {{QStringLiteral("resolve host"), QStringLiteral("resolve proxy")},
       QStringLiteral("O endereço do sistema web não foi encontrado. Confira a conexão com a internet e "
                      "Web.Host em VaduWeb.properties.")},
      {{QStringLiteral("Couldn't connect to server"), QStringLiteral("Connection refused")},
       QStringLiteral("O sistema web não aceitou a conexão: está fora do ar ou o endereço e a porta estão "
                      "errados. Confira Web.Host e Web.Port em VaduWeb.properties e tente mais tarde.")},
      {{QStringLiteral("timed out"), QStringLiteral("Timeout was reached")},
       QStringLiteral("O sistema web demorou demais para responder. A internet pode estar lenta: tente "
                      "novamente mais tarde.")},
      {{QStringLiteral("Connection reset"), QStringLiteral("Recv failure"), QStringLiteral("Send failure"),
        QStringLiteral("transfer closed"), QStringLiteral("partial file")},
       QStringLiteral("A conexão com o sistema web caiu no meio da transferência. Tente novamente; o que "
                      "ainda não foi aceito continua pendente.")},
      {{QStringLiteral("SSL"), QStringLiteral("certificate")},
       QStringLiteral("A conexão segura com o sistema web foi recusada (certificado não confiável ou data e "
                      "hora deste computador erradas). Confira a data e a hora e, se persistir, avise o "
                      "suporte.")},
  };
  return lCauses;
}
} // namespace

namespace
{
// The web system's own text of a 500 often begins with what the program's
// sentence already says ("Erro interno do servidor web! Erro: Erro interno:
// NullPointerException"): the cause is told once, after whatever names the
// step ("Evento 41 (Festival) upload: ").
QString WithoutRepeatedLead(const QString& pMessage)
{
  static const QString lLead = QStringLiteral("Erro interno do servidor web! Erro: ");
  static const QString lRepeated = QStringLiteral("Erro interno");
  // Only the first occurrence of the lead counts; everything before it, such as the step name, is
  // kept.
  const qsizetype lAt = pMessage.indexOf(lLead);
  if (lAt < 0)
    return pMessage;
  QString lCause = pMessage.mid(lAt + lLead.size()).trimmed();
  // When what follows the lead is not itself "Erro interno", the message comes back unchanged.
  if (!lCause.startsWith(lRepeated, Qt::CaseInsensitive))
    return pMessage;
  // Peels every repeated "Erro interno" along with the ':', '!', '.' and spaces after it. "Evento
  // 41 (Festival) upload: Erro interno do servidor web! Erro: Erro interno: NullPointerException"
  // becomes "Evento 41 (Festival) upload: Erro interno do servidor web: NullPointerException".
  while (lCause.startsWith(lRepeated, Qt::CaseInsensitive))
  {
    lCause = lCause.mid(lRepeated.size());
    while (!lCause.isEmpty() &&
           (lCause[0] == u':' || lCause[0] == u'!' || lCause[0] == u'.' || lCause[0].isSpace()))
      lCause.remove(0, 1);
  }
  // When nothing is left after the repeats, the bare "Erro interno do servidor web!" is used.
  return pMessage.left(lAt) + (lCause.isEmpty() ? QStringLiteral("Erro interno do servidor web!")
                                                : QStringLiteral("Erro interno do servidor web: ") + lCause);
}
} // namespace

QString OperatorMessage(const QString& pMessage)
{
  // A full disk shows as an I/O error too: it says which file could not grow.
  if (IsDiskFullMessage(pMessage))
  {
    // Captures the text between the quotes after `for file`, such as the database path in
    // Firebird's I/O error.
    static const QRegularExpression CFile(QStringLiteral("for file \"([^\"]+)\""));
    const QString lFile = CFile.match(pMessage).captured(1);
    // Without a file name, the disk-full text falls through to the known causes, where "I/O error
    // during" may match it.
    if (!lFile.isEmpty())
      return DiskFullText(lFile, DatabaseGrowthRoom(lFile));
  }
  for (const TKnownCause& lCause : KnownCauses())
    for (const QString& lMark : lCause.Marks)
      if (pMessage.contains(lMark, Qt::CaseInsensitive))
        return lCause.Text;
  // Reached only after every marker has been checked, so a 500 text that also contains "timed out"
  // gets the time-out sentence instead.
  return WithoutRepeatedLead(pMessage);
}
