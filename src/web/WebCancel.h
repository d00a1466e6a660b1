#pragma once

#include <curl/curl.h>

// What a cancel of the calling thread's work (WorkCancelled: the operation's
// "Cancelar", a stop signal) does to the transfers of one handle.
struct TTransferCancel
{
  CURL* Handle = nullptr;
  // A transfer whose answer began to arrive is read to its end.
  bool KeepStartedAnswer = false;
};

// Lets a cancel end a transfer of pCancel.Handle within about a second, also
// while it waits for an answer: curl_easy_perform then returns
// CURLE_ABORTED_BY_CALLBACK. An answer that arrived whole is kept. pCancel
// must outlive the handle's transfers.
CURLcode EndTransferOnCancel(TTransferCancel& pCancel);
