/*
 * Writes the command line's messages and questions to standard error, with a Portuguese severity
 * prefix.
 */
#include "cli/StdErrAppender.h"

#include <QTextStream>

#include <cstdio>

void TStdErrAppender::Append(IMessage& pMessage)
{
  QTextStream lErr(stderr);
  switch (pMessage.Severity())
  {
  case TSeverity::svInfo:
    // Info messages carry no prefix.
    break;
  case TSeverity::svWarn:
    lErr << "Aviso: ";
    break;
  case TSeverity::svError:
  case TSeverity::svFatal:
    lErr << "Erro: ";
    break;
  }
  lErr << pMessage.Text() << "\n";
}

void TStdErrAppender::Append(IQuestion& pQuestion)
{
  // The answer is set before printing, and the echoed word matches it: "Sim" only for a default of
  // reYes.
  pQuestion.SetResponse(pQuestion.DefaultFocus());
  QTextStream lErr(stderr);
  lErr << pQuestion.Text() << " " << (pQuestion.DefaultFocus() == TResponse::reYes ? "Sim" : "Não") << "\n";
}
