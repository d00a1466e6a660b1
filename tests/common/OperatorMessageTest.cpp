/*
 * Checks OperatorMessage, which turns a raw failure text into the Portuguese sentence an operator
 * sees: what went wrong and what to do next. Each case pairs a text, as the network or database
 * client reports it, with the expected sentence, and the test only compares the two. Texts that
 * already read as the program's own sentences pass through unchanged. The exception is a repeated
 * internal-error lead from the web system, which is folded into one.
 */
#include "common/OperatorMessage.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <ostream>

namespace
{
// One case: a name for the run's label, the text as reported, and the sentence the operator should
// see.
struct TMessageCase
{
  const char* Name;
  // Some reported texts span several lines, and each further line starts with a dash, as the
  // database client words them.
  const char* Original;
  // Compared exactly after reading as UTF-8, accents and punctuation included.
  const char* Shown;
};

// Lets gtest print a failing parameter by its name instead of by the bytes of the struct.
void PrintTo(const TMessageCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

// Parameterised by TMessageCase; the cases are instantiated below, with TCaseName naming each run.
class OperatorMessageTest : public testing::TestWithParam<TMessageCase>
{
};

// The reported texts carry varying parts, such as an address, a wait in milliseconds, a byte count
// or a file path, and the expected sentences drop most of them. The disk-full sentence is the
// exception: it names the disk, the file and a free-space figure that the reported text does not
// contain.
TEST_P(OperatorMessageTest, TellsTheCauseAndWhatToDoInPortuguese)
{
  // For web-system texts the last three cases set the rule. If the part after "Erro:" starts again
  // with "Erro interno: ", the lead ends in a colon and only the rest follows. If that part is
  // just "Erro interno!", only the lead is kept. A step name before the lead stays as it was. A
  // text without the repeat, as in ProgramSentence, comes back unchanged.
  EXPECT_EQ(OperatorMessage(QString::fromUtf8(GetParam().Original)), QString::fromUtf8(GetParam().Shown));
}

// The texts as libcurl and the Firebird client word them.
INSTANTIATE_TEST_SUITE_P(
    Failures, OperatorMessageTest,
    testing::Values(
        TMessageCase{"EmptyReply", "Empty reply from server",
                     "O sistema web fechou a conexão sem responder. Ele pode estar reiniciando ou "
                     "sobrecarregado: tente novamente em alguns minutos."},
        TMessageCase{"ConnectionRefused",
                     "Failed to connect to 127.0.0.1 port 1 after 0 ms: Couldn't connect to server",
                     "O sistema web não aceitou a conexão: está fora do ar ou o endereço e a porta estão "
                     "errados. Confira Web.Host e Web.Port em VaduWeb.properties e tente mais tarde."},
        TMessageCase{"UnknownHost", "Could not resolve host: vadu.invalid",
                     "O endereço do sistema web não foi encontrado. Confira a conexão com a internet e "
                     "Web.Host em VaduWeb.properties."},
        TMessageCase{"Timeout", "Operation timed out after 30001 milliseconds with 0 bytes received",
                     "O sistema web demorou demais para responder. A internet pode estar lenta: tente "
                     "novamente mais tarde."},
        TMessageCase{"CutShort", "transfer closed with 120 bytes remaining to read",
                     "A conexão com o sistema web caiu no meio da transferência. Tente novamente; o que "
                     "ainda não foi aceito continua pendente."},
        TMessageCase{"Certificate", "SSL certificate problem: self-signed certificate",
                     "A conexão segura com o sistema web foi recusada (certificado não confiável ou data e "
                     "hora deste computador erradas). Confira a data e a hora e, se persistir, avise o "
                     "suporte."},
        TMessageCase{"EngineInstance",
                     "I/O error during \"lock\" operation for file \"/dados/VADUSERVER.FDB\"\n"
                     "-Database already opened with engine instance, incompatible with current",
                     "O banco de dados já está aberto por outro programa (um terminal ou outra cópia do "
                     "sistema) sem o servidor Firebird. Feche o outro programa, ou configure o acesso pelo "
                     "servidor Firebird em Server.Database, e tente novamente."},
        TMessageCase{"FileMissing",
                     "I/O error during \"open\" operation for file \"/dados/VADUSERVER.FDB\"\n"
                     "-Error while trying to open file\n-No such file or directory",
                     "O arquivo do banco de dados não pôde ser aberto ou está bloqueado. Confira o caminho "
                     "em Server.Database, as permissões do arquivo e se outro programa o mantém aberto."},
        // /proc is a disk without room on every Linux machine.
        TMessageCase{"DiskFull",
                     "I/O error during \"write\" operation for file \"/proc/VADUSERVER.FDB\"\n"
                     "-Error while trying to write to file\n-No space left on device",
                     "O disco /proc está cheio (ao gravar /proc/VADUSERVER.FDB): restam 0 MB livres. Libere "
                     "pelo menos 64 MB nesse disco e tente novamente; nada do que já estava gravado foi "
                     "perdido."},
        TMessageCase{"LockConflict", "lock conflict on no wait transaction\n-deadlock",
                     "Outro programa (um terminal) está gravando os mesmos dados neste momento. Aguarde "
                     "alguns instantes e tente novamente."},
        TMessageCase{"WrongPassword",
                     "Your user name and password are not defined. Ask your database administrator to set "
                     "up a Firebird login.",
                     "O usuário ou a senha do banco de dados não foram aceitos. Confira Server.DatabaseUser "
                     "e Server.DatabasePassword em VaduServer.properties."},
        TMessageCase{"NoServer", "Unable to complete network request to host \"localhost\".",
                     "O servidor Firebird não respondeu. Confira se o serviço do Firebird está em execução "
                     "e o endereço em Server.Database."},
        TMessageCase{"ProgramSentence", "Erro interno do servidor web! Erro: caixa recusado",
                     "Erro interno do servidor web! Erro: caixa recusado"},
        TMessageCase{"WebSystemRepeatsTheLead",
                     "Erro interno do servidor web! Erro: Erro interno: NullPointerException em VendaService",
                     "Erro interno do servidor web: NullPointerException em VendaService"},
        TMessageCase{"WebSystemSaysNothingMore", "Erro interno do servidor web! Erro: Erro interno!",
                     "Erro interno do servidor web!"},
        TMessageCase{
            "RepeatAfterTheStepsName",
            "Evento 41 (Festival) upload: Erro interno do servidor web! Erro: Erro interno: recusado",
            "Evento 41 (Festival) upload: Erro interno do servidor web: recusado"}),
    TCaseName());
} // namespace
