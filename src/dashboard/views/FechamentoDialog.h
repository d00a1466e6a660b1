#pragma once

#include <QDateTime>
#include <QDialog>

#include <functional>

class QComboBox;

// Asks for the event of a closing report ("Fechamento"): the events of the
// database, newest first, the first one chosen.
class TFechamentoDialog : public QDialog
{
  Q_OBJECT

public:
  explicit TFechamentoDialog(QWidget* pParent = nullptr);

  // The chosen event; 0 when there is none.
  qint64 EventoId() const;

  QComboBox* CbxEvento = nullptr;
};

// The "Fechamento" button of the dashboard: asks for the event and opens the
// print preview of its closing report over the period from pInicial to
// pFinal (all of the event's when they are invalid), from which it prints or
// goes to a PDF file. Says so when the database holds no event.
void ShowFechamento(QWidget* pParent, const QDateTime& pInicial, const QDateTime& pFinal);
