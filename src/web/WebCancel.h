#pragma once

#include <QString>

#include <curl/curl.h>

#include <functional>

// What a cancel of the calling thread's work (WorkCancelled: the operation's
// "Cancelar", a stop signal) does to the transfers of one handle, and what
// they tell that work's progress.
struct TTransferCancel
{
  CURL* Handle = nullptr;
  // A transfer whose answer began to arrive is read to its end.
  bool KeepStartedAnswer = false;
  // The bytes of the answer last reported; 0 before each transfer.
  qint64 Reported = 0;
  // Called at each look at the transfer with the bytes announced (0 while
  // unknown) and received; false ends it like a cancel. Empty for none.
  std::function<bool(qint64 pTotal, qint64 pReceived)> OnProgress;
};

// The step a long answer reports while it arrives: bytes received of the
// announced size (0 when none was announced).
extern const QString CMsgRecebendoDados;

// Lets a cancel end a transfer of pCancel.Handle within about a second, also
// while it waits for an answer: curl_easy_perform then returns
// CURLE_ABORTED_BY_CALLBACK. An answer that arrived whole is kept. An answer
// of more than a few hundred kilobytes reports its bytes to the calling
// thread's progress (CurrentProgress) as they arrive. pCancel must outlive
// the handle's transfers. TWebHandle sets every handle up so.
CURLcode EndTransferOnCancel(TTransferCancel& pCancel);
